#pragma once

// The designer of a PostgreSQL procedural language: handler, validator, trust, comment and
// privileges.

#include "dbms/postgresql/postgresqllanguageinfo.h"
#include "shell/designer/designobjectfrm.h"

class QCheckBox;
class QComboBox;
class QTimer;
class TCommentFrame;
class TPrivilegesFrame;
class TSQLPreviewFrame;

class TPostgreSQLDesignLanguageFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TPostgreSQLDesignLanguageFrame(QWidget *AOwner = nullptr);
    ~TPostgreSQLDesignLanguageFrame() override;

    QWidget *GeneralTab = nullptr;
    QCheckBox *TrustedCheckBox = nullptr;
    QComboBox *HandlerSchemaComboBox = nullptr;
    QComboBox *HandlerComboBox = nullptr;
    QComboBox *ValidatorSchemaComboBox = nullptr;
    QComboBox *ValidatorComboBox = nullptr;
    QWidget *CommentTab = nullptr;
    TCommentFrame *ComFrm = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *LangPrivilegesFrame = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The language as last loaded (cleared for a new one): what a save compares with.
    TPostgreSQLLanguageInfo LoadedInfo;

    void SetModified(bool Value) override;
    bool GetModified() const override;
    void UpdateStatus() override;
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    void HandlerComboBoxChange();
    // Each lists the functions of the chosen schema (the frame's schema when empty).
    void HandlerSchemaComboBoxChange();
    void ValidatorSchemaComboBoxChange();
    void IdleTimerTimer();
    void PageControlPageChanged();

    bool LoadDefinition();
    TPostgreSQLLanguageInfo EditedInfo(const QString &Name) const;

protected:
    void ReloadObject() override;

private:
    void FillFunctions(QComboBox *SchemaBox, QComboBox *FunctionBox,
                       QString (*Statement)(const QString &));
};
