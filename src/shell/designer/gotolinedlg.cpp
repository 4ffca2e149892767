/*
 * Turns the text prompt of TEnterTextDlg into a line number prompt whose modal result and text
 * become a single integer.
 */
#include "shell/designer/gotolinedlg.h"

#include "resources/uistrings.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

TGotoLineDialog::TGotoLineDialog(QWidget *AParent) : TEnterTextDlg(AParent)
{
    setObjectName(QStringLiteral("TGotoLineDialog"));
    setWindowTitle(UIStrings::GotoLine());
    SetPrompt(UIStrings::GotoLinePrompt());
    GotoLineEdit = TextEdit;
    GotoLineEdit->setObjectName(QStringLiteral("GotoLineEdit"));
    GotoLineEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this));
}

int TGotoLineDialog::LineNumber(int ModalResult) const
{
    if (ModalResult != QDialog::Accepted)
        return -1;
    bool ok = false;
    // The validator lets "." through, so "12" gives 12, while "1.5", "." and an empty text fail
    // the conversion and end up as 0.
    const int line = GotoLineEdit->text().trimmed().toInt(&ok);
    return ok ? line : 0;
}

int TGotoLineDialog::Execute()
{
    // No parent: the dialog is centred on the desktop.
    TGotoLineDialog dialog;
    return dialog.LineNumber(dialog.ShowModal());
}
