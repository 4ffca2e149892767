#pragma once

// The designer of an Oracle synonym: the database link, the schema, the kind and the name of
// its target, the lists read through the chosen link.

#include "dbms/oracle/oraclesynonyminfo.h"
#include "shell/designer/designobjectfrm.h"

class QComboBox;
class QTimer;
class TSQLPreviewFrame;

class TOracleDesignSynonymFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignSynonymFrame(QWidget *AOwner = nullptr);
    ~TOracleDesignSynonymFrame() override;

    QWidget *GeneralTab = nullptr;
    QComboBox *DatabaseLinkComboBox = nullptr;
    QComboBox *ObjectSchemaComboBox = nullptr;
    QComboBox *ObjectTypeComboBox = nullptr;
    QComboBox *ObjectComboBox = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The synonym as last loaded (cleared for a new one): what a save compares with.
    TOracleSynonymInfo LoadedInfo;
    // The item index of each list as its change handler last took it; -1 after Open.
    int LastDatabaseLinkIndex = -1;
    int LastTargetSchemaIndex = -1;
    int LastTargetTypeIndex = -1;

    // Fills the link list, then loads the synonym; an error is shown and the page does not open.
    bool Open() override;
    void UpdateStatus() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    TOracleSynonymInfo EditedInfo(const QString &Name) const;
    QString GetDatabaseLink() const;
    // "PUBLIC" when the list shows none.
    QString GetTargetSchema() const;
    QString GetTargetType() const;
    QString GetTargetName() const;
    // Each fill shows its error and leaves its list empty when the server refuses it.
    void FillTargetSchemas(const QString &Select);
    void FillTargetNames(const QString &Select);

    void DatabaseLinkComboBoxChange();
    void ObjectSchemaComboBoxChange();
    void ObjectTypeComboBoxChange();
    void ObjectComboBoxChange();
    void PageControlPageChanged();
    void IdleTimerTimer();

protected:
    void ReloadObject() override;

private:
    bool LoadDefinition();
    void FillDatabaseLinks();
    void FillList(QComboBox *Box, const QString &SQL, const QString &Select);
};
