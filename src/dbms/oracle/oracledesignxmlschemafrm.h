#pragma once

// The designer of an Oracle XML schema: the schema document (highlighted as XML), the
// registration options of DBMS_XMLSCHEMA, and the save that deletes the registration and
// registers the edited document again, after asking, as the delete drops what was generated
// for the schema.

#include "dbms/oracle/oraclexmlschemainfo.h"
#include "shell/designer/designobjectfrm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;
class QTimer;
class TSQLPreviewFrame;
class TSynEditFrame;

class TOracleDesignXMLSchemaFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignXMLSchemaFrame(QWidget *AOwner = nullptr);
    ~TOracleDesignXMLSchemaFrame() override;

    QWidget *DefinitionTab = nullptr;
    TSynEditFrame *DefinitionFrame = nullptr;
    QWidget *AdvanceTab = nullptr;
    QScrollArea *AdvanceScrollBox = nullptr;
    QCheckBox *ObjectTypesCheckBox = nullptr;
    QCheckBox *JavaBeansCheckBox = nullptr;
    QCheckBox *DefaultTablesCheckBox = nullptr;
    QLabel *HierarchyLabel = nullptr;
    QComboBox *HierarchyComboBox = nullptr;
    QCheckBox *RegisterNodocidCheckBox = nullptr;
    QCheckBox *LocalCheckBox = nullptr;
    QCheckBox *ForceCheckBox = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The registration as last loaded (cleared for a new one): what a save compares with.
    TOracleXMLSchemaInfo LoadedInfo;

    bool Open() override;
    void UpdateStatus() override;
    void ShowContextHelp() override;
    // Asks before a save that deletes the registration first.
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    TOracleXMLSchemaInfo EditedInfo(const QString &Name) const;
    void IdleTimerTimer();
    void PageControlPageChanged();
    void SynEditChange();

protected:
    void ReloadObject() override;
    QString GetScriptDelimiter() const override;
    // The register block failed after the delete ran: the loaded registration is registered
    // again; when that fails too, the error says plainly that the schema is gone.
    bool RestoreAfterFailedSave(bool IsNew, bool SaveAs, int Executed) override;
    // Keeps the edits; only what the page compares with follows the server.
    void ReloadAfterFailedSave() override;

private:
    bool LoadDefinition();
    QString Document() const;
    bool FHasDocument = false;
};
