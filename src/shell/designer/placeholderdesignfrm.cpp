/*
 * Builds designer pages out of ready-made tabs for objects that can be shown but not saved. A page
 * calls the Add methods in the order its tabs should appear, since each one appends to
 * PageControl. Edits of the comment, the trigger text and the trigger's combo boxes all run into
 * Changed, which marks the page modified. SaveObject and UpdateCommandStates hand over to the
 * shared helpers that refuse a save and disable the commands for it.
 */
#include "shell/designer/placeholderdesignfrm.h"

#include "controls/MSynEdit.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/definitiononly.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TPlaceholderDesignFrame::TPlaceholderDesignFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner) {}

QWidget *TPlaceholderDesignFrame::AddEmptyTab(const QString &Name, const QString &Caption)
{
    auto *tab = new QWidget;
    tab->setObjectName(Name);
    // addTab takes ownership of the parentless widget, so the page is released with PageControl.
    // The caller gets the pointer only to put a layout on it.
    PageControl->addTab(tab, Caption);
    return tab;
}

void TPlaceholderDesignFrame::AddCommentTab()
{
    QWidget *tab = AddEmptyTab(QStringLiteral("CommentTab"), UIStrings::CommentTab());
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *comment = new TCommentFrame(tab);
    comment->setObjectName(QStringLiteral("ComFrm"));
    layout->addWidget(comment);
    // This is the edit inside the comment frame, not a second one; it lives as long as that frame
    // does.
    CommentEdit = comment->CommentEdit;
    connect(CommentEdit, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
}

void TPlaceholderDesignFrame::AddSecurityTab(const QString &FrameName)
{
    QWidget *tab = AddEmptyTab(QStringLiteral("SecurityTab"), UIStrings::SecurityTab());
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    PrivilegesFrame = new TPrivilegesFrame(tab);
    // The caller picks the object name, so that pages for different object kinds can tell their
    // frames apart; a table passes "TablePrivilegesFrame".
    PrivilegesFrame->setObjectName(FrameName);
    layout->addWidget(PrivilegesFrame);
}

void TPlaceholderDesignFrame::AddPreviewTab(int Dialect)
{
    QWidget *tab = AddEmptyTab(QStringLiteral("PreviewTab"), UIStrings::SQLPreviewTab());
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    PreviewFrame = CreatePreviewFrame(tab, QStringLiteral("PreviewFrame"), Dialect);
    layout->addWidget(PreviewFrame);
}

void TPlaceholderDesignFrame::AddTriggerDefinitionTab(int Dialect)
{
    QWidget *tab = AddEmptyTab(QStringLiteral("DefinitionTab"), UIStrings::DefinitionTab());
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget(tab);
    panel->setObjectName(QStringLiteral("TriggerPanel"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 4, 4, 4);
    OnLabel = new QLabel(UIStrings::TSQLOnLabel(), panel);
    OnLabel->setObjectName(QStringLiteral("OnLabel"));
    OnTableComboBox = new QComboBox(panel);
    OnTableComboBox->setObjectName(QStringLiteral("OnTableComboBox"));
    OnTableComboBox->setEditable(true);
    OnTableComboBox->setMinimumWidth(200);
    TriggerTimeComboBox = new QComboBox(panel);
    TriggerTimeComboBox->setObjectName(QStringLiteral("TriggerTimeComboBox"));
    TriggerTimeComboBox->addItems({QStringLiteral("BEFORE"), QStringLiteral("AFTER")});
    TriggerEventComboBox = new QComboBox(panel);
    TriggerEventComboBox->setObjectName(QStringLiteral("TriggerEventComboBox"));
    TriggerEventComboBox->addItems(
        {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")});
    row->addWidget(OnLabel);
    row->addWidget(OnTableComboBox);
    row->addWidget(TriggerTimeComboBox);
    row->addWidget(TriggerEventComboBox);
    row->addStretch();
    layout->addWidget(panel);
    DefinitionFrame = new TSynEditFrame(tab);
    DefinitionFrame->setObjectName(QStringLiteral("DefinitionFrame"));
    DefinitionFrame->SetSQLDialect(Dialect);
    // The stretch of 1 gives the editor all the height that the row of combo boxes does not need.
    layout->addWidget(DefinitionFrame, 1);
    // The signals are connected only after the combo boxes have their items, because addItems on
    // an empty box already changes its current index and would run into Changed.
    connect(DefinitionFrame->SynEdit, &QsciScintilla::textChanged, this, [this] { Changed(); });
    // The table box is editable, so its text is watched: that covers typed names as well as picked
    // ones. The other two boxes only offer fixed choices, and their index is enough.
    connect(OnTableComboBox, &QComboBox::editTextChanged, this, [this] { Changed(); });
    for (QComboBox *box : {TriggerTimeComboBox, TriggerEventComboBox})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
}

void TPlaceholderDesignFrame::BuildTableTabs(int Dialect)
{
    AddEmptyTab(QStringLiteral("FieldsTab"), UIStrings::FieldsTab());
    AddEmptyTab(QStringLiteral("IndexesTab"), UIStrings::IndexesTab());
    AddEmptyTab(QStringLiteral("ForeignKeysTab"), UIStrings::ForeignKeysTab());
    AddEmptyTab(QStringLiteral("UniquesTab"), UIStrings::UniquesTab());
    AddEmptyTab(QStringLiteral("ChecksTab"), UIStrings::ChecksTab());
    AddEmptyTab(QStringLiteral("StorageTab"), UIStrings::StorageTab());
    AddEmptyTab(QStringLiteral("OptionsTab"), UIStrings::OptionsTab());
    AddCommentTab();
    AddSecurityTab(QStringLiteral("TablePrivilegesFrame"));
    AddPreviewTab(Dialect);
    PageControl->setCurrentIndex(0);
}

void TPlaceholderDesignFrame::Finish()
{
    AddDefinitionOnlyNotice(this);
}

void TPlaceholderDesignFrame::Changed()
{
    // Until Ready is set, changes come from building the page and not from the user, so they must
    // not mark it modified.
    if (Ready)
        SetModified(true);
}

bool TPlaceholderDesignFrame::SaveObject(bool, bool)
{
    return RefuseSave(this);
}

void TPlaceholderDesignFrame::UpdateCommandStates()
{
    DisableSaving(this);
}
