/*
 * Drives the designer page of an Oracle package, with the specification in the inherited
 * definition editor and the body in a second one. Open fills the grantees and then loads the
 * package: LoadDefinition puts the server's state into PackageInfo and the controls, and
 * LoadRoutines lists the routines Run can offer. BuildPackageInfo reads the controls back, and
 * GenerateSQL compares the result with PackageInfo. Wrapped parts are shown but locked, and their
 * flags are carried along from the load.
 */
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

} // namespace

// The definition page is created first, by the base class, so that the body page follows it. The
// package has nothing to show above the specification editor and passes no header.
TOracleDesignPackageFrame::TOracleDesignPackageFrame(QWidget *AOwner)
    : TOracleRoutineDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("TOracleDesignPackageFrame"));
    CreateDefinitionTab(
        UIStrings::OraPackageDefinitionTab(),
        QStringList{UIStrings::OraPackageSpecTemplate(), QString(), QStringLiteral("END;")}.join(
            u'\n'),
        nullptr);

    BodyTab = new QWidget;
    BodyTab->setObjectName(QStringLiteral("BodyTab"));
    auto *bodyLayout = new QVBoxLayout(BodyTab);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    BodyFrame = new TSynEditFrame(BodyTab);
    BodyFrame->setObjectName(QStringLiteral("BodyFrame"));
    BodyFrame->SetSQLDialect(OracleDialect);
    BodyFrame->SynEdit->setText(
        QStringList{UIStrings::OraPackageBodyTemplate(), QString(), QStringLiteral("END;")}.join(
            u'\n'));
    BodyFrame->OnCaretMove = [this](QObject *) { ShowCaretPosition(BodyFrame->SynEdit); };
    bodyLayout->addWidget(BodyFrame);
    PageControl->addTab(BodyTab, UIStrings::OraPackageBodyTab());

    CreateAdvanceTab()->setRowStretch(1, 1);

    PackagePrivilegesFrame = CreateSecurityAndPreviewTabs(QStringLiteral("PackagePrivilegesFrame"));
    // Connected after the template text was set, so that filling in the template does not call
    // SynEditChange.
    connect(BodyFrame->SynEdit, &QsciScintilla::textChanged, this, [this] { SynEditChange(); });
    PageControl->setCurrentWidget(DefinitionTab);
}

TSynEditFrame *TOracleDesignPackageFrame::OtherTabEditor() const
{
    // Null means that the body page is not the current one.
    return PageControl->currentWidget() == BodyTab ? BodyFrame : nullptr;
}

bool TOracleDesignPackageFrame::HasRunTarget() const
{
    // The list is filled only by a load and cleared for a new package, so a package not yet loaded
    // from the server has nothing to run.
    return !PackageRoutines.isEmpty();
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
            // A new package must not keep routines or loaded state from an earlier object: Run
            // would offer the old routines, and a save would compare with the old package.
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
    // PackageInfo, the editors and the routine list are touched only after the load succeeded; a
    // failure leaves them as they were.
    if (!LoadOraclePackageInfo(Connection, Schema, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    PackageInfo = info;
    // An earlier load may have locked the editors for a wrapped package. They are opened for the
    // new text and locked again below as the new flags demand.
    DefinitionFrame->SynEdit->setReadOnly(false);
    BodyFrame->SynEdit->setReadOnly(false);
    DefinitionFrame->SynEdit->setText(info.Specification);
    BodyFrame->SynEdit->setText(info.Body);
    const int auth = AuthIDComboBox->findText(info.AuthID);
    // findText gives -1 for a value the list does not hold, and the first entry is then chosen.
    AuthIDComboBox->setCurrentIndex(auth >= 0 ? auth : 0);
    PackagePrivilegesFrame->SetUsersPrivileges(info.Privileges);
    // Specification and body can be wrapped independently, so each editor follows its own flag.
    // The AUTHID clause is part of the specification and is locked with it.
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
    // The routines come from the package on the server and not from the editors, so Run offers
    // what can really be called, without unsaved changes.
    PackageRoutines = LoadOraclePackageRoutines(Connection, Schema, GetObjectName());
}

void TOracleDesignPackageFrame::ReloadObject()
{
    // A failed load becomes an EAbort, so the caller does not go on as if the package had been
    // reloaded.
    if (!LoadDefinition())
        throw EAbort();
}

// ---- save --------------------------------------------------------------------------------------

TOraclePackageInfo TOracleDesignPackageFrame::BuildPackageInfo(const QString &Name) const
{
    TOraclePackageInfo info;
    info.Owner = Schema;
    info.Name = Name;
    info.Specification = GetSource();
    info.Body = OraclePackageBodyFromEditor(BodyFrame->SynEdit->text());
    info.AuthID = AuthIDComboBox->currentText().trimmed();
    // The page has no control for the wrapped flags, so they are taken from the last load. The
    // loaded privileges are handed to the frame for the same reason: they are the state its edits
    // start from.
    info.SpecificationWrapped = PackageInfo.SpecificationWrapped;
    info.BodyWrapped = PackageInfo.BodyWrapped;
    info.Privileges = PackagePrivilegesFrame->GetUsersPrivileges(PackageInfo.Privileges);
    return info;
}

QStringList TOracleDesignPackageFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TOraclePackageInfo info = BuildPackageInfo(Name);
    // Save As writes a whole new package under Name, so the loaded one is no basis for comparison.
    if (IsNew || SaveAs)
        return GenerateOraclePackageCreateSQL(info);
    return GenerateOraclePackageSQL(info, PackageInfo);
}

// ---- run ---------------------------------------------------------------------------------------

bool TOracleDesignPackageFrame::GetRunInputs(TRunInputs &Inputs)
{
    if (PackageRoutines.isEmpty())
        return false;
    TParametersDialog dialog(this);
    dialog.DatabaseKind = DatabaseKind::Oracle;
    dialog.SetPackageRoutines(PackageRoutines);
    // Any result other than 1 ends the run before Inputs has been changed.
    if (dialog.ShowModal() != 1)
        return false;
    Inputs.OutDeclarations = dialog.GetOutParamDeclarations();
    Inputs.ReturnType = SizeOracleRoutineType(dialog.GetSelectedRoutineReturnType());
    const QString arguments = dialog.GetArguments();
    // The call names schema, package and routine. For package PAY in schema HR, routine CALC and
    // arguments "1, 2", the call is HR.PAY.CALC(1, 2), apart from any quoting of the names.
    Inputs.CallText = QuoteQualifiedName({Schema, GetObjectName(), dialog.GetSelectedRoutineName()},
                                         DatabaseKind::Oracle) +
                      u'(' + arguments + u')';
    // A package can hold both procedures and functions, so the chosen routine's return type
    // decides: an empty one means a procedure. ReturnType must be set before this line.
    Inputs.IsFunction = !Inputs.ReturnType.isEmpty();
    return true;
}
