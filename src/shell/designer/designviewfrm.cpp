/*
 * Builds and drives the view designer's frame: a definition page with an SQL editor and data pane,
 * plus optional privileges and SQL preview pages. The constructor makes the definition page, and a
 * derived designer adds the others through the Create methods, ending with CreatePreviewTab, which
 * starts the idle timer. Open then fills the lists and loads or clears the view, with Ready and
 * SetModified keeping that work from counting as edits. Edits reach SetModified through
 * SynEditChange, and UpdateCommandStates derives the save and run buttons from the modified state
 * and the definition text. Running the text is left to the data pane.
 */
#include "shell/designer/designviewfrm.h"

#include "controls/MListView.h"
#include "controls/MSynEdit.h"
#include "core/helpers.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/designer/viewdatapane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// The page has no parent yet; adding it to the tab control gives it one, which then owns it.
QWidget *Tab(const QString &Name)
{
    auto *tab = new QWidget;
    tab->setObjectName(Name);
    return tab;
}

QVBoxLayout *FullLayout(QWidget *Tab)
{
    // The layout installs itself on the page and belongs to it. CreateColumnsEdit relies on it
    // being a QVBoxLayout.
    auto *layout = new QVBoxLayout(Tab);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

TDesignViewFrame::TDesignViewFrame(int Dialect, QWidget *AOwner)
    : TDesignObjectFrame(AOwner), m_dialect(Dialect)
{
    SetObjectType(ItemType::View);

    DefinitionTab = Tab(QStringLiteral("DefinitionTab"));
    DefinitionFrame = new TSynEditFrame;
    DefinitionFrame->setObjectName(QStringLiteral("DefinitionFrame"));
    DefinitionFrame->SetSQLDialect(Dialect);
    DataPane = new TViewDataPane(DefinitionFrame, DefinitionTab);
    // Worked out at each call, so a page title that changes later is picked up. The object name
    // stands in when there is no parent or its title is empty.
    DataPane->OwnerCaption = [this] {
        const QWidget *page = parentWidget();
        return page && !page->windowTitle().isEmpty() ? page->windowTitle() : GetObjectName();
    };
    DataPane->OnFinished = [this] { UpdateCommandStates(); };
    DataPane->AddRunButtons(DesignToolBar);
    // These are the pane's own buttons, kept here as well so that the frame can connect their
    // actions.
    DiverBtn3 = DataPane->DiverBtn3;
    ExplainBtn = DataPane->ExplainBtn;
    PreviewBtn = DataPane->PreviewBtn;
    StopBtn = DataPane->StopBtn;
    FullLayout(DefinitionTab)->addWidget(DataPane);
    PageControl->addTab(DefinitionTab, UIStrings::DefinitionTab());

    DefinitionFrame->OnCaretMove = [this](QObject *Sender) {
        ShowCaretPosition(qobject_cast<QWidget *>(Sender));
    };
    connect(DefinitionFrame->SynEdit, &QsciScintilla::textChanged, this,
            [this] { SynEditChange(); });
    connect(ExplainBtn->defaultAction(), &QAction::triggered, this, [this] { ExplainBtnClick(); });
    connect(PreviewBtn->defaultAction(), &QAction::triggered, this, [this] { PreviewBtnClick(); });
    connect(StopBtn->defaultAction(), &QAction::triggered, this, [this] { StopBtnClick(); });
    // Connected after the definition page was added, so that adding it does not run the handler
    // during construction.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });

    // Only prepared here; CreatePreviewTab starts it once the pages exist. It then brings the
    // command states up to date ten times a second, which covers changes that arrive without a
    // signal to this frame.
    IdleTimer = new QTimer(this);
    IdleTimer->setObjectName(QStringLiteral("IdleTimer"));
    IdleTimer->setInterval(100);
    connect(IdleTimer, &QTimer::timeout, this, [this] { IdleTimerTimer(); });
}

TDesignViewFrame::~TDesignViewFrame()
{
    IdleTimer->stop();
    // Detached before the wait, so a run that ends now cannot call UpdateCommandStates on a frame
    // being destroyed. StopAndWait comes last, with the timer already stopped.
    DataPane->OnFinished = nullptr;
    DataPane->StopAndWait();
}

void TDesignViewFrame::CreateSecurityAndPreviewTabs(const TPrivilegeItems &Privileges,
                                                    bool ShowGrantOption)
{
    SecurityTab = Tab(QStringLiteral("SecurityTab"));
    ViewPrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    ViewPrivilegesFrame->setObjectName(QStringLiteral("ViewPrivilegesFrame"));
    ViewPrivilegesFrame->SetPrivilegeItems(Privileges);
    ViewPrivilegesFrame->SetShowGrantOption(ShowGrantOption);
    // Privilege edits count in GetModified, so they can enable Save without any change to the
    // definition text.
    ViewPrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) { UpdateCommandStates(); };
    FullLayout(SecurityTab)->addWidget(ViewPrivilegesFrame);
    PageControl->addTab(SecurityTab, UIStrings::SecurityTab());
    CreatePreviewTab();
}

// Can be called without the security page; ViewPrivilegesFrame then stays null, which is why
// SetModified and GetModified test it.
void TDesignViewFrame::CreatePreviewTab()
{
    PreviewTab = Tab(QStringLiteral("PreviewTab"));
    PreviewFrame = CreatePreviewFrame(PreviewTab, QStringLiteral("PreviewFrame"), m_dialect);
    FullLayout(PreviewTab)->addWidget(PreviewFrame);
    PageControl->addTab(PreviewTab, UIStrings::SQLPreviewTab());

    IdleTimer->start();
    UpdateCommandStates();
}

void TDesignViewFrame::CreateColumnsEdit()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(4, 4, 4, 0);
    auto *label = new QLabel(UIStrings::ViewColumnsLabel(), DefinitionTab);
    label->setObjectName(QStringLiteral("ColumnsLabel"));
    ColumnsEdit = new QLineEdit(DefinitionTab);
    ColumnsEdit->setObjectName(QStringLiteral("ColumnsEdit"));
    ColumnsEdit->setPlaceholderText(UIStrings::ViewColumnsHint());
    label->setBuddy(ColumnsEdit);
    row->addWidget(label);
    row->addWidget(ColumnsEdit, 1);
    // Index 0 puts the row above the data pane that the constructor placed in this layout.
    static_cast<QVBoxLayout *>(DefinitionTab->layout())->insertLayout(0, row);
    // An edit of the column names marks the view modified by the same path as an edit of the
    // definition.
    connect(ColumnsEdit, &QLineEdit::textChanged, this, [this] { SynEditChange(); });
}

void TDesignViewFrame::FillGrantees(const QStringList &Users, int UserImage,
                                    const QStringList &Groups)
{
    // Needs the privileges frame, so CreateSecurityAndPreviewTabs must have run first.
    ViewPrivilegesFrame->AddGrantees(Users, true, UserImage);
    if (!Groups.isEmpty())
        ViewPrivilegesFrame->AddGroups(Groups, false);
    // The first grantee is selected so that its privileges show at once; an empty list selects
    // nothing.
    if (QTreeWidgetItem *first = ViewPrivilegesFrame->UsersListView->topLevelItem(0)) {
        ViewPrivilegesFrame->UsersListView->setCurrentItem(first);
        ViewPrivilegesFrame->UsersListViewSelectItem();
    }
}

bool TDesignViewFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    BeginWait();
    try {
        // Filling the lists can raise change signals, and SynEditChange ignores them while Ready
        // is false. Ready is set back on failure too, otherwise later edits would go unnoticed.
        Ready = false;
        FillLists();
        Ready = true;
    } catch (const std::exception &E) {
        Ready = true;
        // The wait state ends before the message is shown. Each way out of this method after
        // BeginWait needs its own EndWait.
        EndWait();
        ShowError(E);
        return false;
    }
    if (GetIsNew()) {
        ClearLoadedView();
    } else if (!LoadView()) {
        EndWait();
        return false;
    }
    EndWait();
    // Done last, with Ready on, so that it also clears the privileges frame's flag and whatever
    // the load marked as modified.
    SetModified(false);
    return true;
}

// ---- state -------------------------------------------------------------------------------------

void TDesignViewFrame::SetConnection(TMConnection *Value)
{
    TDesignObjectFrame::SetConnection(Value);
    DataPane->SetConnection(Value);
}

void TDesignViewFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    // The privileges frame takes over the flag only while Ready is on, so calls made during
    // loading leave its own state alone.
    if (Ready && ViewPrivilegesFrame)
        ViewPrivilegesFrame->SetModified(Value);
    UpdateCommandStates();
}

bool TDesignViewFrame::GetModified() const
{
    // Either part is enough: a changed grant alone makes the view modified even when the base flag
    // is false.
    return TDesignObjectFrame::GetModified() ||
           (ViewPrivilegesFrame && ViewPrivilegesFrame->GetModified());
}

void TDesignViewFrame::SetObjectName(const QString &Name)
{
    TDesignObjectFrame::SetObjectName(Name);
    // The data pane holds its own copy of the name, as it does of the connection, so both setters
    // must pass the value on.
    DataPane->SetObjectName(Name);
}

void TDesignViewFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    // The caret position comes from the editor on the visible page. PreviewTab is tested first
    // because it may not have been created yet.
    if (PageControl->currentWidget() == DefinitionTab)
        ShowCaretPosition(DefinitionFrame->SynEdit);
    else if (PreviewTab && PageControl->currentWidget() == PreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TDesignViewFrame::UpdateCommandStates()
{
    const bool empty = DefinitionText().isEmpty();
    // An empty definition disables saving whatever else changed. A new view with modified text can
    // use Save but not Save As, which needs an existing object; an unmodified existing view has it
    // the other way round.
    SaveBtn->defaultAction()->setEnabled(GetModified() && !empty);
    SaveAsBtn->defaultAction()->setEnabled(!GetIsNew() && !empty);
    DataPane->UpdateRunButtons(!empty);
}

void TDesignViewFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TDesignViewFrame::SynEditChange()
{
    if (Ready)
        SetModified(true);
}

void TDesignViewFrame::PageControlPageChanged()
{
    // The preview is rebuilt on entering its page, and only when it shows the full statement or
    // there are changes to show.
    if (PreviewTab && PageControl->currentWidget() == PreviewTab &&
        (PreviewFrame->ShowFull || GetModified()))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TDesignViewFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == DefinitionTab)
        DefinitionFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    else if (PreviewTab && PageControl->currentWidget() == PreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

QString TDesignViewFrame::DefinitionText() const
{
    // The emptiness test and the run commands both use this text, so the buttons agree with what
    // would be run.
    return TrimLeadingBlankLines(DefinitionFrame->SynEdit->text());
}

// ---- preview and explain -----------------------------------------------------------------------

void TDesignViewFrame::ExplainBtnClick()
{
    RunDefinition(true);
}

void TDesignViewFrame::PreviewBtnClick()
{
    RunDefinition(false);
}

void TDesignViewFrame::StopBtnClick()
{
    DataPane->Stop();
}

void TDesignViewFrame::RunDefinition(bool Explain)
{
    // The data pane sits on the definition page, so that page comes to the front when the run is
    // accepted. The command states are updated either way.
    if (DataPane->RunDefinition(DefinitionText(), Explain, Database, Schema))
        PageControl->setCurrentWidget(DefinitionTab);
    UpdateCommandStates();
}

// ---- save --------------------------------------------------------------------------------------

bool TDesignViewFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}

// The method returns nothing, so a failed load reaches the caller as an exception.
void TDesignViewFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadView())
        throw EAbort();
}
