#pragma once

// The pages of Sybase and SQL Server object kinds that have no working designer: a designer's
// tabs, loading, generating and saving nothing. Text typed into them still marks the page
// modified, so a close asks before dropping it.

#include "shell/designer/designobjectfrm.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class TPrivilegesFrame;
class TSQLPreviewFrame;
class TSynEditFrame;

class TPlaceholderDesignFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TPlaceholderDesignFrame(QWidget *AOwner = nullptr);

    QPlainTextEdit *CommentEdit = nullptr;
    TPrivilegesFrame *PrivilegesFrame = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QLabel *OnLabel = nullptr;
    QComboBox *OnTableComboBox = nullptr;
    QComboBox *TriggerTimeComboBox = nullptr;
    QComboBox *TriggerEventComboBox = nullptr;
    TSynEditFrame *DefinitionFrame = nullptr;

    bool SaveObject(bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

protected:
    // The tab layouts of the pages, each added after the ones before.
    QWidget *AddEmptyTab(const QString &Name, const QString &Caption);
    void AddCommentTab();
    void AddSecurityTab(const QString &FrameName);
    void AddPreviewTab(int Dialect);
    void AddTriggerDefinitionTab(int Dialect);
    // A table's ten tabs, opening on "Fields".
    void BuildTableTabs(int Dialect);
    // The notice; called last by each page's constructor.
    void Finish();

private:
    void Changed();
};
