#pragma once

// The designer of an Oracle type: the attribute and method list and the body in two editors
// (their starting templates count as empty), the kind, invoker rights, super type, Java
// mapping, collection element and flags on the Advance tab, and the grants. The layout follows
// the kind: a VARRAY or nested table shows only its element on the Advance tab. Scripts run
// with the delimiter "!!".

#include "dbms/oracle/oracletypeinfo.h"
#include "shell/designer/designobjectfrm.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTimer;
class TPrivilegesFrame;
class TSQLPreviewFrame;
class TSynEditFrame;

class TOracleDesignTypeFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignTypeFrame(QWidget *AOwner = nullptr);
    ~TOracleDesignTypeFrame() override;

    QWidget *DefinitionTab = nullptr;
    TSynEditFrame *DefinitionFrame = nullptr;
    QWidget *BodyTab = nullptr;
    TSynEditFrame *BodyFrame = nullptr;
    QWidget *AdvanceTab = nullptr;
    QFormLayout *AdvanceLayout = nullptr;
    QLabel *AuthIDLabel = nullptr;
    QComboBox *AuthIDComboBox = nullptr;
    QLabel *TypeLabel = nullptr;
    QComboBox *TypeComboBox = nullptr;
    QCheckBox *SuperTypeCheckBox = nullptr;
    QGroupBox *SuperTypeGroupBox = nullptr;
    QLabel *SuperTypeSchemaLabel = nullptr;
    QComboBox *SuperTypeSchemaComboBox = nullptr;
    QLabel *SuperTypeNameLabel = nullptr;
    QComboBox *SuperTypeNameComboBox = nullptr;
    QCheckBox *JavaCheckBox = nullptr;
    QGroupBox *JavaGroupBox = nullptr;
    QLabel *JavaExternalNameLabel = nullptr;
    QLineEdit *JavaExternalNameEdit = nullptr;
    QLabel *JavaUsingLabel = nullptr;
    QComboBox *JavaUsingComboBox = nullptr;
    QLineEdit *ArraySizeEdit = nullptr;
    QComboBox *DataTypeComboBox = nullptr;
    QLineEdit *DataTypeSizeEdit = nullptr;
    QComboBox *DataTypeUnitComboBox = nullptr;
    QLineEdit *DataTypePrecisionEdit = nullptr;
    QLineEdit *DataTypeScaleEdit = nullptr;
    QComboBox *DataTypeObjectSchemaComboBox = nullptr;
    QComboBox *DataTypeObjectNameComboBox = nullptr;
    QCheckBox *FinalCheckBox = nullptr;
    QCheckBox *InstantiableCheckBox = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *TypePrivilegesFrame = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The type as last loaded (cleared for a new one): what a save compares with.
    TOracleTypeInfo LoadedInfo;

    void SetModified(bool Value) override;
    bool GetModified() const override;
    void UpdateStatus() override;
    // Fills the schema lists and the grantees, then loads the type; an error is shown and the
    // page does not open.
    bool Open() override;
    void ShowContextHelp() override;
    // A save that re-creates an existing collection says what it drops and asks first.
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    void TypeComboBoxChange();
    void DataTypeComboBoxChange();
    void SuperTypeCheckBoxChange();
    void SuperTypeSchemaComboBoxChange();
    void DataTypeObjectSchemaComboBoxChange();
    void JavaCheckBoxChange();
    // Lets digits, "." and the editing keys through; true when the key is dropped.
    bool ArraySizeEditKeyPress(QKeyEvent *Key);
    void SynEditChange();
    void AuthIDComboBoxChange();
    void PageControlPageChanged();
    void IdleTimerTimer();

    // The editors' texts without leading blank lines; empty while an editor holds its template.
    QString GetDefinitionText() const;
    QString GetBodyText() const;
    // Loads the type and shows it; false when the load failed (shown).
    bool LoadDefinition();
    TOracleTypeInfo EditedInfo(const QString &Name) const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void ReloadObject() override;
    QString GetScriptDelimiter() const override;
    // Keeps the edits; only what the page compares with follows the server.
    void ReloadAfterFailedSave() override;

private:
    // The types of Schema (complete ones) into Box; an error is shown and leaves it empty.
    void FillTypeNames(const QString &Schema, QComboBox *Box);
    bool IsCollectionKind() const;
    void SetRowShown(QWidget *Field, bool Shown);
    void Modify();
};
