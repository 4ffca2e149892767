/*
 * Turns the general SQL editor into a preview whose text comes from the OnGetSQL callback. The
 * constructor takes away the margins and the editing commands and puts a method box first on the
 * tool bar. A change of the box stores the choice through SetShowFull and then refills the text
 * through RefreshPreview. SetShowFull by itself neither moves the box nor refills the editor.
 */
#include "shell/designer/sqlpreviewfrm.h"

#include "controls/MSynEdit.h"
#include "controls/MToolBar.h"
#include "core/appconfig.h"
#include "resources/uistrings.h"

#include <QComboBox>
#include <QToolButton>

TSQLPreviewFrame::TSQLPreviewFrame(QWidget *AOwner) : TSynEditFrame(AOwner)
{
    setObjectName(QStringLiteral("TSQLPreviewFrame"));
    SynEdit->setReadOnly(true);
    for (int margin = 0; margin < SynEdit->margins(); ++margin)
        SynEdit->setMarginWidth(margin, 0);

    ShowFull = AppConfig && AppConfig->GetSQLPreviewShowFull();
    MethodComboBox = new QComboBox(SynEditToolBar);
    MethodComboBox->setObjectName(QStringLiteral("MethodComboBox"));
    MethodComboBox->setToolTip(UIStrings::PreviewMethodHint());
    MethodComboBox->addItems({UIStrings::PreviewModified(), UIStrings::PreviewCreateNew()});
    MethodComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    MethodComboBox->setMinimumWidth(100);
    MethodComboBox->setCurrentIndex(ShowFull ? 1 : 0);
    // Connected after the items and the index are set, so filling the box runs no handler.
    connect(MethodComboBox, &QComboBox::currentIndexChanged, this,
            [this] { MethodComboBoxChange(); });
    SynEditToolBar->insertWidget(SynEditToolBar->actions().value(0), MethodComboBox);

    // Commands that do not suit a read-only preview.
    ViewMenu->setVisible(false);
    DeleteSeparator->setVisible(false);
    for (QWidget *item : {CloseToolBarBtn, CutBtn, PasteBtn, UndoBtn, RedoBtn})
        SetToolBarItemVisible(item, false);
    UndoDivider->setVisible(false);
    // The method choice lives on the tool bar, which cannot be closed here.
    SynEditToolBar->setVisible(true);
    // The base constructor set the menu states while the editor was still editable; this sets them
    // again for read-only without waiting for the timer.
    SynEditIdleTimerTimer();
}

void TSQLPreviewFrame::RefreshPreview()
{
    if (!OnGetSQL)
        return;
    const std::optional<QStringList> statements = OnGetSQL(ShowFull);
    // The old text goes even when the callback gives no statements, so it is not taken for the
    // current ones. The callback runs first: if it throws, the old text stays.
    ClearPreview();
    if (statements) {
        const bool readOnly = SynEdit->isReadOnly();
        SynEdit->setReadOnly(false);
        SynEdit->setText(statements->join(QLatin1Char('\n')));
        SynEdit->setReadOnly(readOnly);
    }
}

void TSQLPreviewFrame::ClearPreview()
{
    // The text is the program's, not the user's: it is replaced whatever the read-only state.
    const bool readOnly = SynEdit->isReadOnly();
    SynEdit->setReadOnly(false);
    SynEdit->clear();
    SynEdit->setReadOnly(readOnly);
}

void TSQLPreviewFrame::SetShowFull(bool Value)
{
    if (Value == ShowFull)
        return;
    ShowFull = Value;
    if (AppConfig)
        AppConfig->SetSQLPreviewShowFull(Value);
}

void TSQLPreviewFrame::MethodComboBoxChange()
{
    SetShowFull(MethodComboBox->currentIndex() == 1);
    RefreshPreview();
}
