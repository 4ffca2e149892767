#pragma once

// The designer of one PostgreSQL schema: its name (edited on the page: the name edit is the
// page's object name, so a rename is typed there), owner, comment and privileges, and the
// statements a save would run.

#include "dbms/postgresql/postgresqlschemainfo.h"
#include "shell/designer/designobjectfrm.h"

class QComboBox;
class QLineEdit;
class QTimer;
class TCommentFrame;
class TPrivilegesFrame;
class TSQLPreviewFrame;

class TPostgreSQLDesignSchemaFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignSchemaFrame(QWidget *AOwner = nullptr);
    ~TPostgreSQLDesignSchemaFrame() override;

    QWidget *GeneralTab;
    QComboBox *OwnerComboBox;
    QLineEdit *NameEdit;
    QWidget *CommentTab;
    TCommentFrame *ComFrm;
    QWidget *SecurityTab;
    TPrivilegesFrame *SchemaPrivilegesFrame;
    QWidget *SQLPreviewTab;
    TSQLPreviewFrame *PreviewFrame;
    QTimer *IdleTimer;

    // The schema as last loaded (cleared for a new schema): saves compare with it.
    TPostgreSQLSchemaInfo LoadedInfo;

    void SetModified(bool Value) override;
    bool GetModified() const override;
    // The name edit's text, trimmed.
    QString GetObjectName() const override;
    void SetObjectName(const QString &Name) override;
    // "name@database (connection)".
    void UpdateCaption() override;
    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    // Shows the schema as loaded; false when the load failed (shown).
    bool LoadSchema();
    void PageControlPageChanged();
    void IdleTimerTimer();
    // The name edit, the owner and the comment mark the page modified.
    void NameEditChange();

protected:
    void ReloadObject() override;
};
