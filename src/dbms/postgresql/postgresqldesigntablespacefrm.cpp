#include "dbms/postgresql/postgresqldesigntablespacefrm.h"
#include "dbms/postgresql/postgresqldesignerparts.h"
#include "dbms/postgresql/postgresqlgrants.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/pages/designtablespacepage.h"
#include "shell/pages/pageframes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

static const TPageFrameRegistration<TDesignTablespacePage, TPostgreSQLDesignTablespaceFrame>
    Registration(DatabaseKind::PostgreSQL);

namespace
{
using PgDesignerParts::AddPage;
using PgDesignerParts::Combo;
using PgDesignerParts::Edit;
using PgDesignerParts::FullLayout;
using PgDesignerParts::Label;

constexpr int PostgreSQLDialect = 8;
} // namespace

TPostgreSQLDesignTablespaceFrame::TPostgreSQLDesignTablespaceFrame(QWidget *AOwner)
    : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TPostgreSQLDesignTablespaceFrame"));
    SetObjectType(ItemType::Tablespace);

    GeneralTab = AddPage(PageControl, QStringLiteral("GeneralTab"), UIStrings::PgGeneralTab());
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    LocationLabel =
        Label(GeneralTab, QStringLiteral("LocationLabel"), UIStrings::PgTablespaceLocationLabel());
    LocationEdit = Edit(GeneralTab, QStringLiteral("LocationEdit"));
    LocationEdit->setMinimumWidth(360);
    form->addRow(LocationLabel, LocationEdit);

    AdvanceTab = AddPage(PageControl, QStringLiteral("AdvanceTab"), UIStrings::PgSeqAdvanceTab());
    auto *advanceForm = new QFormLayout(AdvanceTab);
    advanceForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    OwnerComboBox = Combo(AdvanceTab, QStringLiteral("OwnerComboBox"), true);
    OwnerComboBox->setMinimumWidth(220);
    advanceForm->addRow(UIStrings::PgOwnerLabel(), OwnerComboBox);

    CommentTab = AddPage(PageControl, QStringLiteral("CommentTab"), UIStrings::PgCommentTab());
    ComFrm = new TCommentFrame(CommentTab);
    ComFrm->setObjectName(QStringLiteral("ComFrm"));
    FullLayout(CommentTab)->addWidget(ComFrm);

    SecurityTab = AddPage(PageControl, QStringLiteral("SecurityTab"), UIStrings::PgSecurityTab());
    TSPrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    TSPrivilegesFrame->setObjectName(QStringLiteral("TSPrivilegesFrame"));
    TSPrivilegesFrame->SetPrivilegeItems(
        {{UIStrings::PgPrivilegeCreate(), QStringLiteral("CREATE")}});
    TSPrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) { LocationEditChange(); };
    FullLayout(SecurityTab)->addWidget(TSPrivilegesFrame);

    SQLPreviewTab =
        AddPage(PageControl, QStringLiteral("SQLPreviewTab"), UIStrings::PgSQLPreviewTab());
    PreviewFrame =
        CreatePreviewFrame(SQLPreviewTab, QStringLiteral("PreviewFrame"), PostgreSQLDialect);
    PreviewFrame->OnCaretMove = [this](QObject *) { UpdateStatus(); };
    FullLayout(SQLPreviewTab)->addWidget(PreviewFrame);

    connect(LocationEdit, &QLineEdit::textChanged, this, [this] { LocationEditChange(); });
    connect(OwnerComboBox, &QComboBox::editTextChanged, this, [this] { LocationEditChange(); });
    connect(ComFrm->CommentEdit, &QPlainTextEdit::textChanged, this,
            [this] { LocationEditChange(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });

    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

TPostgreSQLDesignTablespaceFrame::~TPostgreSQLDesignTablespaceFrame()
{
    IdleTimer->stop();
}

// ---- state -------------------------------------------------------------------------------------

void TPostgreSQLDesignTablespaceFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    if (Ready && TSPrivilegesFrame)
        TSPrivilegesFrame->SetModified(Value);
}

bool TPostgreSQLDesignTablespaceFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() ||
           (TSPrivilegesFrame && TSPrivilegesFrame->GetModified());
}

void TPostgreSQLDesignTablespaceFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == SQLPreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TPostgreSQLDesignTablespaceFrame::UpdateCommandStates()
{
    if (!IdleTimer)
        return;
    PgDesignerParts::EnableSaveCommands(*this);
}

void TPostgreSQLDesignTablespaceFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TPostgreSQLDesignTablespaceFrame::LocationEditChange()
{
    if (Ready)
        SetModified(true);
}

void TPostgreSQLDesignTablespaceFrame::PageControlPageChanged()
{
    PgDesignerParts::RefreshPreviewWhenShown(*this, SQLPreviewTab, PreviewFrame);
    UpdateStatus();
}

void TPostgreSQLDesignTablespaceFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == SQLPreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

// ---- open and load -----------------------------------------------------------------------------

bool TPostgreSQLDesignTablespaceFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    const bool opened = OpenObject(
        [this] {
            TBaseQuery *query = GetBaseQuery();
            if (!query)
                throw Exception(UIStrings::NoConnectionToSave());
            const QStringList users = FillPostgreSQLGrantees(query, TSPrivilegesFrame);
            OwnerComboBox->clear();
            OwnerComboBox->addItems(QStringList{QString()} + users);
        },
        [this] { ClearPostgreSQLTablespaceInfo(LoadedInfo); }, [this] { return LoadDefinition(); });
    UpdateCommandStates();
    return opened;
}

bool TPostgreSQLDesignTablespaceFrame::LoadDefinition()
{
    Ready = false;
    BeginWait();
    TPostgreSQLTablespaceInfo info;
    if (!LoadPostgreSQLTablespaceInfo(Connection, TDesignObjectFrame::GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedInfo = info;
    LocationEdit->setText(info.Location);
    OwnerComboBox->setEditText(info.Owner);
    ComFrm->CommentEdit->setPlainText(info.Comment);
    TSPrivilegesFrame->SetUsersPrivileges(info.Privileges);
    // The built-in tablespaces have no location of their own.
    const bool builtIn = TDesignObjectFrame::GetObjectName().startsWith(QLatin1String("pg_"));
    LocationLabel->setEnabled(!builtIn);
    LocationEdit->setEnabled(!builtIn);
    EndWait();
    Ready = true;
    return true;
}

void TPostgreSQLDesignTablespaceFrame::ReloadObject()
{
    if (!LoadDefinition())
        throw EAbort();
}

// ---- save --------------------------------------------------------------------------------------

TPostgreSQLTablespaceInfo TPostgreSQLDesignTablespaceFrame::EditedInfo(const QString &Name) const
{
    TPostgreSQLTablespaceInfo info;
    info.TablespaceName = Name;
    info.Location = LocationEdit->text().trimmed();
    info.Owner = OwnerComboBox->currentText().trimmed();
    info.Comment = TrimLeadingBlankLines(ComFrm->CommentEdit->toPlainText());
    info.Privileges = TSPrivilegesFrame->GetUsersPrivileges();
    return info;
}

QStringList TPostgreSQLDesignTablespaceFrame::GenerateSQL(const QString &Name, bool IsNew,
                                                          bool SaveAs)
{
    const TPostgreSQLTablespaceInfo info = EditedInfo(Name);
    const bool created = IsNew || SaveAs;
    if (info.Location.isEmpty() && (created || !LoadedInfo.Location.isEmpty()))
        throw Exception(UIStrings::PgTablespaceNeedsLocation());
    FScriptRunsAsUnit = !created && info.Location == LoadedInfo.Location;
    FRecreates =
        !created && !LoadedInfo.TablespaceName.isEmpty() &&
        (info.Location != LoadedInfo.Location || info.TablespaceName != LoadedInfo.TablespaceName);
    FNewLocation = info.Location;
    if (created)
        return GeneratePostgreSQLTablespaceCreateSQL(info);
    return GeneratePostgreSQLTablespaceSQL(info, LoadedInfo);
}

bool TPostgreSQLDesignTablespaceFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}

bool TPostgreSQLDesignTablespaceFrame::ScriptRunsAsUnit() const
{
    return FScriptRunsAsUnit;
}

void TPostgreSQLDesignTablespaceFrame::ExecuteSaveScript(const QStringList &Script, int *Kept)
{
    if (FRecreates)
        CheckPostgreSQLTablespaceLocation(Connection, LoadedInfo.TablespaceName, FNewLocation);
    TDesignObjectFrame::ExecuteSaveScript(Script, Kept);
}

bool TPostgreSQLDesignTablespaceFrame::RestoreAfterFailedSave(bool IsNew, bool SaveAs, int Executed)
{
    // The script's first statement is the drop; the create after it was refused.
    if (IsNew || SaveAs || !FRecreates || Executed != 1 || !Connection)
        return false;
    try {
        Connection->ExecuteScript(GeneratePostgreSQLTablespaceCreateSQL(LoadedInfo).join(u'\n'),
                                  QStringLiteral(";"));
    } catch (const std::exception &E) {
        const auto *own = dynamic_cast<const Exception *>(&E);
        throw Exception(UIStrings::PgTablespaceGone(
            LoadedInfo.TablespaceName, own ? own->message() : QString::fromUtf8(E.what())));
    }
    FRestoredNote = UIStrings::PgTablespaceRestored();
    return true;
}

void TPostgreSQLDesignTablespaceFrame::ShowSaveError(const std::exception &E)
{
    if (dynamic_cast<const EAbort *>(&E))
        return;
    const auto *own = dynamic_cast<const Exception *>(&E);
    QString message = own ? own->message() : QString::fromUtf8(E.what());
    if (!FRestoredNote.isEmpty())
        message += QStringLiteral("\n\n") + FRestoredNote;
    FRestoredNote.clear();
    ShowError(message);
}
