#pragma once

// The designer of a PostgreSQL domain: underlying type with length and scale, default, one
// check, NOT NULL, owner and comment.

#include "dbms/postgresql/postgresqldomaininfo.h"
#include "shell/designer/designobjectfrm.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QTimer;
class TCommentFrame;
class TSQLPreviewFrame;

class TPostgreSQLDesignDomainFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignDomainFrame(QWidget *AOwner = nullptr);
    ~TPostgreSQLDesignDomainFrame() override;

    QWidget *GeneralTab = nullptr;
    QComboBox *UnderlyingTypeSchemaComboBox = nullptr;
    QComboBox *UnderlyingTypeComboBox = nullptr;
    QLineEdit *LengthEdit = nullptr;
    QLineEdit *ScaleEdit = nullptr;
    QLineEdit *DefaultEdit = nullptr;
    QLineEdit *CheckEdit = nullptr;
    QCheckBox *NotNullCheckBox = nullptr;
    QWidget *AdvanceTab = nullptr;
    QComboBox *OwnerComboBox = nullptr;
    QWidget *CommentTab = nullptr;
    TCommentFrame *ComFrm = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The domain as last loaded (cleared for a new one): what a save compares with.
    TPostgreSQLDomainInfo LoadedInfo;

    void UpdateStatus() override;
    // Fills the schema and owner lists, then loads the domain; an error is shown and the page
    // does not open.
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    // A length or scale that is not a number is refused before any statement is made.
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;
    // Also where the loaded domain now lives, when its schema was renamed under the page.
    void SetSchema(const QString &Name) override;

    void IdleTimerTimer();
    // Lets only digits, "." and the editing keys through; true when the key is dropped.
    bool LengthEditKeyPress(QKeyEvent *Key);
    void OwnerComboBoxChange();
    void PageControlPageChanged();
    void UnderlyingTypeComboBoxChange();
    void UnderlyingTypeSchemaComboBoxChange();

    bool LoadDefinition();
    TPostgreSQLDomainInfo EditedInfo(const QString &Name) const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void ReloadObject() override;

private:
    void SetUnderlyingTypeSchema(const QString &Value);
    void SetUnderlyingType(const QString &Value);
};
