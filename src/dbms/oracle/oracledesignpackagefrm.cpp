#include "dbms/oracle/oracledesignpackagefrm.h"

#include "controls/MLogTree.h"
#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/oracle/oraclegrants.h"
#include "dbms/oracle/oracleplsqltext.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/routineresultpane.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/logfrm.h"
#include "shell/pages/designpackagepage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace
{

constexpr int OracleDialect = 4;

const TPageFrameRegistration<TDesignPackagePage, TOracleDesignPackageFrame>
    Registration(DatabaseKind::Oracle);

QWidget *NewTab(const QString &Name)
{
    auto *tab = new QWidget;
    tab->setObjectName(Name);
    return tab;
}

TSynEditFrame *NewEditor(QWidget *Parent, const QString &Name, const QString &Text)
{
    auto *editor = new TSynEditFrame(Parent);
    editor->setObjectName(Name);
    editor->SetSQLDialect(OracleDialect);
    editor->SynEdit->setText(Text);
    return editor;
}

} // namespace

TOracleDesignPackageFrame::TOracleDesignPackageFrame(QWidget *AOwner)
    : TOracleRoutineDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("TOracleDesignPackageFrame"));

    DefinitionTab = NewTab(QStringLiteral("DefinitionTab"));
    auto *definitionLayout = new QVBoxLayout(DefinitionTab);
    definitionLayout->setContentsMargins(0, 0, 0, 0);
    DefinitionFrame = NewEditor(
        DefinitionTab, QStringLiteral("DefinitionFrame"),
        QStringList{UIStrings::OraPackageSpecTemplate(), QString(), QStringLiteral("END;")}.join(
            u'\n'));
    DefinitionFrame->OnCaretMove = [this](QObject *) {
        ShowCaretPosition(DefinitionFrame->SynEdit);
    };
    definitionLayout->addWidget(CreateResultSplitter(DefinitionTab, DefinitionFrame), 1);
    PageControl->addTab(DefinitionTab, UIStrings::OraPackageDefinitionTab());

    BodyTab = NewTab(QStringLiteral("BodyTab"));
    auto *bodyLayout = new QVBoxLayout(BodyTab);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    BodyFrame = NewEditor(
        BodyTab, QStringLiteral("BodyFrame"),
        QStringList{UIStrings::OraPackageBodyTemplate(), QString(), QStringLiteral("END;")}.join(
            u'\n'));
    BodyFrame->OnCaretMove = [this](QObject *) { ShowCaretPosition(BodyFrame->SynEdit); };
    bodyLayout->addWidget(BodyFrame);
    PageControl->addTab(BodyTab, UIStrings::OraPackageBodyTab());

    AdvanceTab = NewTab(QStringLiteral("AdvanceTab"));
    auto *grid = new QGridLayout(AdvanceTab);
    auto *authLabel = new QLabel(UIStrings::OraAuthorizationLabel(), AdvanceTab);
    authLabel->setObjectName(QStringLiteral("AuthIDLabel"));
    AuthIDComboBox = new QComboBox(AdvanceTab);
    AuthIDComboBox->setObjectName(QStringLiteral("AuthIDComboBox"));
    AuthIDComboBox->addItems(
        {QString(), QStringLiteral("CURRENT_USER"), QStringLiteral("DEFINER")});
    authLabel->setBuddy(AuthIDComboBox);
    grid->addWidget(authLabel, 0, 0);
    grid->addWidget(AuthIDComboBox, 0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    PageControl->addTab(AdvanceTab, UIStrings::AdvanceTab());

    SecurityTab = NewTab(QStringLiteral("SecurityTab"));
    auto *securityLayout = new QVBoxLayout(SecurityTab);
    securityLayout->setContentsMargins(0, 0, 0, 0);
    PackagePrivilegesFrame = new TPrivilegesFrame(SecurityTab);
    PackagePrivilegesFrame->setObjectName(QStringLiteral("PackagePrivilegesFrame"));
    PackagePrivilegesFrame->SetPrivilegeItems(
        {{UIStrings::OraPrivilegeExecute(), QStringLiteral("EXECUTE")},
         {UIStrings::OraPrivilegeDebug(), QStringLiteral("DEBUG")}});
    securityLayout->addWidget(PackagePrivilegesFrame);
    PageControl->addTab(SecurityTab, UIStrings::SecurityTab());

    PreviewTab = NewTab(QStringLiteral("PreviewTab"));
    auto *previewLayout = new QVBoxLayout(PreviewTab);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    PreviewFrame = CreatePreviewFrame(PreviewTab, QStringLiteral("PreviewFrame"), OracleDialect);
    previewLayout->addWidget(PreviewFrame);
    PageControl->addTab(PreviewTab, UIStrings::SQLPreviewTab());

    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });
    connect(AuthIDComboBox, &QComboBox::currentIndexChanged, this, [this] { SynEditChange(); });
    for (TSynEditFrame *editor : {DefinitionFrame, BodyFrame})
        connect(editor->SynEdit, &QsciScintilla::textChanged, this, [this] { SynEditChange(); });
    PageControl->setCurrentWidget(DefinitionTab);
    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
}

// ---- state -------------------------------------------------------------------------------------

QString TOracleDesignPackageFrame::GetSpecification() const
{
    return TrimLeadingBlankLines(DefinitionFrame->SynEdit->text());
}

void TOracleDesignPackageFrame::SetIsNew(bool Value)
{
    TOracleRoutineDesignFrame::SetIsNew(Value);
    if (PackagePrivilegesFrame)
        PackagePrivilegesFrame->SetUseCellModified(!Value);
}

void TOracleDesignPackageFrame::SetModified(bool Value)
{
    TOracleRoutineDesignFrame::SetModified(Value);
    if (Ready && PackagePrivilegesFrame)
        PackagePrivilegesFrame->SetModified(Value);
}

bool TOracleDesignPackageFrame::GetModified() const
{
    return TOracleRoutineDesignFrame::GetModified() ||
           (PackagePrivilegesFrame && PackagePrivilegesFrame->GetModified());
}

void TOracleDesignPackageFrame::SynEditChange()
{
    if (Ready)
        SetModified(true);
}

void TOracleDesignPackageFrame::UpdateStatus()
{
    TOracleRoutineDesignFrame::UpdateStatus();
    if (PageControl->currentWidget() == DefinitionTab)
        ShowCaretPosition(DefinitionFrame->SynEdit);
    else if (PageControl->currentWidget() == BodyTab)
        ShowCaretPosition(BodyFrame->SynEdit);
    else if (PageControl->currentWidget() == PreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TOracleDesignPackageFrame::PageControlPageChanged()
{
    if (PageControl->currentWidget() == PreviewTab && (PreviewFrame->ShowFull || GetModified()))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TOracleDesignPackageFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == DefinitionTab) {
        if (ResultPane->GetMsgTree()->hasFocus())
            MsgFrame->ShowMessageHelp();
        else
            DefinitionFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    } else if (PageControl->currentWidget() == BodyTab) {
        BodyFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    } else if (PageControl->currentWidget() == PreviewTab) {
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
    }
}

void TOracleDesignPackageFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TOracleDesignPackageFrame::UpdateCommandStates()
{
    TOracleRoutineDesignFrame::UpdateCommandStates();
    if (!RunBtn || !DefinitionFrame)
        return;
    const bool running = IsRunning();
    const bool hasSpecification = !GetSpecification().isEmpty();
    const bool isNew = GetIsNew();
    SaveBtn->defaultAction()->setEnabled(!running && GetModified() && hasSpecification);
    SaveAsBtn->defaultAction()->setEnabled(!running && !isNew && hasSpecification);
    RunBtn->defaultAction()->setEnabled(!isNew && !GetModified() && !running &&
                                        !PackageRoutines.isEmpty());
    StopBtn->defaultAction()->setEnabled(running);
}

// ---- open and load -----------------------------------------------------------------------------

bool TOracleDesignPackageFrame::Open()
{
    if (!TOracleRoutineDesignFrame::Open())
        return false;
    return OpenObject(
        [this] {
            TBaseQuery *dialect = GetBaseQuery();
            dialect->Close();
            FillOracleGrantees(dialect, PackagePrivilegesFrame,
                               Connection ? Connection->CurrentSchema() : QString());
        },
        [this] {
            PackageRoutines.clear();
            ClearOraclePackageInfo(PackageInfo);
        },
        [this] { return LoadDefinition(); });
}

bool TOracleDesignPackageFrame::LoadDefinition()
{
    Ready = false;
    BeginWait();
    TOraclePackageInfo info;
    if (!LoadOraclePackageInfo(Connection, Schema, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    PackageInfo = info;
    DefinitionFrame->SynEdit->setReadOnly(false);
    BodyFrame->SynEdit->setReadOnly(false);
    DefinitionFrame->SynEdit->setText(info.Specification);
    BodyFrame->SynEdit->setText(info.Body);
    const int auth = AuthIDComboBox->findText(info.AuthID);
    AuthIDComboBox->setCurrentIndex(auth >= 0 ? auth : 0);
    PackagePrivilegesFrame->SetUsersPrivileges(info.Privileges);
    DefinitionFrame->SynEdit->setReadOnly(info.SpecificationWrapped);
    EditorReadOnly = info.SpecificationWrapped;
    BodyFrame->SynEdit->setReadOnly(info.BodyWrapped);
    AuthIDComboBox->setEnabled(!info.SpecificationWrapped);
    LoadRoutines();
    EndWait();
    Ready = true;
    return true;
}

void TOracleDesignPackageFrame::LoadRoutines()
{
    PackageRoutines = LoadOraclePackageRoutines(Connection, Schema, GetObjectName());
}

void TOracleDesignPackageFrame::ReloadObject()
{
    if (!LoadDefinition())
        throw EAbort();
}

// ---- save --------------------------------------------------------------------------------------

TOraclePackageInfo TOracleDesignPackageFrame::BuildPackageInfo(const QString &Name) const
{
    TOraclePackageInfo info;
    info.Owner = Schema;
    info.Name = Name;
    info.Specification = GetSpecification();
    info.Body = OraclePackageBodyFromEditor(BodyFrame->SynEdit->text());
    info.AuthID = AuthIDComboBox->currentText().trimmed();
    info.SpecificationWrapped = PackageInfo.SpecificationWrapped;
    info.BodyWrapped = PackageInfo.BodyWrapped;
    info.Privileges = PackagePrivilegesFrame->GetUsersPrivileges(PackageInfo.Privileges);
    return info;
}

QStringList TOracleDesignPackageFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TOraclePackageInfo info = BuildPackageInfo(Name);
    if (IsNew || SaveAs)
        return GenerateOraclePackageCreateSQL(info);
    return GenerateOraclePackageSQL(info, PackageInfo);
}

bool TOracleDesignPackageFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}

// ---- run ---------------------------------------------------------------------------------------

TSynEditFrame *TOracleDesignPackageFrame::RunEditor() const
{
    return DefinitionFrame;
}

bool TOracleDesignPackageFrame::GetRunInputs(TRunInputs &Inputs)
{
    if (PackageRoutines.isEmpty())
        return false;
    TParametersDialog dialog(this);
    dialog.DatabaseKind = DatabaseKind::Oracle;
    dialog.SetPackageRoutines(PackageRoutines);
    if (dialog.ShowModal() != 1)
        return false;
    Inputs.OutDeclarations = dialog.GetOutParamDeclarations();
    Inputs.ReturnType = SizeOracleRoutineType(dialog.GetSelectedRoutineReturnType());
    const QString arguments = dialog.GetArguments();
    Inputs.CallText = QuoteQualifiedName({Schema, GetObjectName(), dialog.GetSelectedRoutineName()},
                                         DatabaseKind::Oracle) +
                      u'(' + arguments + u')';
    Inputs.IsFunction = !Inputs.ReturnType.isEmpty();
    return true;
}
