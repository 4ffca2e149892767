/*
 * Builds the page that edits an Oracle directory and turns what was typed into SQL. Opening fills
 * the grantee list and then loads the directory into LoadedInfo and the fields. Edits to the path
 * or the grants end in SetModified, and EditedInfo gathers the fields again for GenerateSQL, which
 * writes a full create or only the change against LoadedInfo. The Ready flag separates a user's
 * edit from a load filling the fields, so code that sets fields has to clear it first.
 */
#include "dbms/oracle/oracledesigndirectoryfrm.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "dbms/oracle/oraclegrants.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/pages/designdirectorypage.h"
#include "shell/pages/pageframes.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

static const TPageFrameRegistration<TDesignDirectoryPage, TOracleDesignDirectoryFrame>
    Registration(DatabaseKind::Oracle);

namespace
{
using PgDesignerParts::AddPage;
using PgDesignerParts::FullLayout;

// Handed to CreatePreviewFrame. The Java designer holds a constant of its own with the same value,
// so a change here belongs there too.
constexpr int OracleDialect = 4;
} // namespace

TOracleDesignDirectoryFrame::TOracleDesignDirectoryFrame(QWidget *AOwner)
    : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TOracleDesignDirectoryFrame"));
    SetObjectType(ItemType::Directory);

    GeneralTab = AddPage(PageControl, QStringLiteral("GeneralTab"), UIStrings::OraGeneralTab());
    GeneralScrollBox = new QScrollArea(GeneralTab);
    GeneralScrollBox->setObjectName(QStringLiteral("GeneralScrollBox"));
    GeneralScrollBox->setWidgetResizable(true);
    GeneralScrollBox->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *form = new QFormLayout;
    DirectoryPathLabel = PgDesignerParts::Label(content, QStringLiteral("DirectoryPathLabel"),
                                                UIStrings::OraDirectoryPathLabel());
    DirectoryPathEdit = PgDesignerParts::Edit(content, QStringLiteral("DirectoryPathEdit"));
    DirectoryPathEdit->setMinimumWidth(320);
    form->addRow(DirectoryPathLabel, DirectoryPathEdit);
    layout->addLayout(form);
    layout->addStretch(1);
    GeneralScrollBox->setWidget(content);
    FullLayout(GeneralTab)->addWidget(GeneralScrollBox);

    SecurityTab = AddPage(PageControl, QStringLiteral("SecurityTab"), UIStrings::OraSecurityTab());
    DirPrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    DirPrivilegesFrame->setObjectName(QStringLiteral("DirPrivilegesFrame"));
    DirPrivilegesFrame->SetPrivilegeItems(
        {{UIStrings::OraPrivilegeRead(), QStringLiteral("READ")},
         {UIStrings::OraPrivilegeWrite(), QStringLiteral("WRITE")}});
    // A changed grant counts as an edit just like a changed path, so both go through one handler.
    DirPrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) {
        DirectoryPathEditChange();
    };
    FullLayout(SecurityTab)->addWidget(DirPrivilegesFrame);

    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::OraSQLPreviewTab());
    PreviewFrame = CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), OracleDialect);
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);

    connect(DirectoryPathEdit, &QLineEdit::textChanged, this,
            [this] { DirectoryPathEditChange(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });

    // Created after the widgets: UpdateCommandStates takes a null timer as the sign that the frame
    // is still being built.
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

TOracleDesignDirectoryFrame::~TOracleDesignDirectoryFrame()
{
    // The tick calls a method of this class, so it must not fire once destruction has begun.
    IdleTimer->stop();
}

void TOracleDesignDirectoryFrame::SetModified(bool Value)
{
    // There are two modified flags, one in the base and one in the privileges frame, and
    // GetModified joins them with an or. Clearing must therefore reach both, or the page would
    // still count as changed after SetModified(false). While Ready is false only the base flag is
    // written.
    TDesignObjectFrame::SetModified(Value);
    if (Ready && DirPrivilegesFrame)
        DirPrivilegesFrame->SetModified(Value);
}

bool TOracleDesignDirectoryFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() ||
           (DirPrivilegesFrame && DirPrivilegesFrame->GetModified());
}

void TOracleDesignDirectoryFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    // Only the preview has a text caret to report; the other tabs keep what the base class shows.
    if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TOracleDesignDirectoryFrame::UpdateCommandStates()
{
    // Also reached while the frame is being built.
    if (!IdleTimer)
        return;
    PgDesignerParts::EnableSaveCommands(*this);
}

void TOracleDesignDirectoryFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TOracleDesignDirectoryFrame::DirectoryPathEditChange()
{
    if (Ready)
        SetModified(true);
}

void TOracleDesignDirectoryFrame::PageControlPageChanged()
{
    PgDesignerParts::RefreshPreviewWhenShown(*this, SQLPreviewTab, PreviewFrame);
    UpdateStatus();
}

void TOracleDesignDirectoryFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

bool TOracleDesignDirectoryFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    const bool opened = OpenObject(
        [this] {
            // Without a query there is nobody to list as grantee, so opening ends here with an
            // error instead of an empty list.
            TBaseQuery *query = GetBaseQuery();
            if (!query)
                throw Exception(UIStrings::NoConnectionToSave());
            FillOracleGrantees(query, DirPrivilegesFrame,
                               Connection ? Connection->CurrentSchema() : QString());
        },
        [this] { ClearOracleDirectoryInfo(LoadedInfo); }, [this] { return LoadDefinition(); });
    UpdateCommandStates();
    return opened;
}

bool TOracleDesignDirectoryFrame::LoadDefinition()
{
    // setText below emits textChanged; with Ready off, DirectoryPathEditChange ignores it and the
    // load does not mark the page as edited. Both returns switch Ready on again.
    Ready = false;
    BeginWait();
    // Loaded into a local first, so a failed load leaves LoadedInfo and the fields as they were.
    TOracleDirectoryInfo info;
    if (!LoadOracleDirectoryInfo(Connection, TDesignObjectFrame::GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    DirectoryPathEdit->setText(info.Path);
    DirPrivilegesFrame->SetUsersPrivileges(info.Privileges);
    EndWait();
    Ready = true;
    return true;
}

void TOracleDesignDirectoryFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadDefinition())
        throw EAbort();
}

TOracleDirectoryInfo TOracleDesignDirectoryFrame::EditedInfo(const QString &Name) const
{
    TOracleDirectoryInfo info;
    info.Name = Name;
    // Blanks around the path are dropped: " /data " is saved as "/data".
    info.Path = DirectoryPathEdit->text().trimmed();
    info.Privileges = DirPrivilegesFrame->GetUsersPrivileges();
    return info;
}

QStringList TOracleDesignDirectoryFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    // Save As of an existing directory arrives with IsNew false and SaveAs true. It still needs
    // the full create, since the new name has no earlier state to compare with.
    const TOracleDirectoryInfo info = EditedInfo(Name);
    if (IsNew || SaveAs)
        return GenerateOracleDirectoryCreateSQL(info);
    return GenerateOracleDirectorySQL(info, LoadedInfo);
}

bool TOracleDesignDirectoryFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}

void TOracleDesignDirectoryFrame::ReloadAfterFailedSave()
{
    // Statements that ran before the failure may have taken effect. Comparing with the fresh state
    // keeps the next save from repeating them; if this load fails too, the old LoadedInfo stays.
    TOracleDirectoryInfo info;
    if (LoadOracleDirectoryInfo(Connection, GetObjectName(), info))
        LoadedInfo = info;
    // The fields still hold unsaved edits, so the page stays marked as changed and the save can be
    // tried again.
    SetModified(true);
}
