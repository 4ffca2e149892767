/*
 * Drives one designer page for both Oracle procedures and functions; the object type decides which
 * it is, and with it the visible controls, the fields that are saved and the way Run calls the
 * routine. The type has to be set before Open, which lists return types only for a function.
 * LoadDefinition puts the server's state into ProcedureInfo and the controls, BuildProcedureInfo
 * reads the controls back, and GenerateSQL compares the two. Wrapped source locks the parameters,
 * the return type and the editor.
 */
#include "dbms/oracle/oracledesignprocedurefrm.h"

#include "controls/MLogTree.h"
#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "data/parametersdlg.h"
#include "dbms/oracle/oraclegrants.h"
#include "dbms/oracle/oracleplsqltext.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/routineresultpane.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/logfrm.h"
#include "shell/pages/designprocpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace
{

const TPageFrameRegistration<TDesignProcedurePage, TOracleDesignProcedureFrame>
    Registration(DatabaseKind::Oracle);

// Shows Text in a combo box whatever its kind: a listed value is selected, an unlisted one is
// written into an editable box, and a fixed list falls back to its first entry. With the function
// types, "PIPELINED" selects index 1 and an unknown word index 0.
void SelectText(QComboBox *Combo, const QString &Text)
{
    const int index = Combo->findText(Text);
    if (index >= 0)
        Combo->setCurrentIndex(index);
    else if (Combo->isEditable())
        Combo->setEditText(Text);
    else
        Combo->setCurrentIndex(0);
}

} // namespace

TOracleDesignProcedureFrame::TOracleDesignProcedureFrame(QWidget *AOwner)
    : TOracleRoutineDesignFrame(AOwner)
{
    setObjectName(QStringLiteral("TOracleDesignProcedureFrame"));
    // CreateHeader runs as an argument of this call, so ParameterEdit and ReturnTypeComboBox exist
    // when their signals are connected below.
    CreateDefinitionTab(UIStrings::DefinitionTab(),
                        QStringList{QStringLiteral("BEGIN"), UIStrings::OraRoutineBodyComment(),
                                    QString(), QStringLiteral("END;")}
                            .join(u'\n'),
                        CreateHeader());
    CreateFunctionClauses();
    ProcPrivilegesFrame = CreateSecurityAndPreviewTabs(QStringLiteral("ProcPrivilegesFrame"));
    connect(ParameterEdit, &QLineEdit::textChanged, this, [this] { SynEditChange(); });
    // An editable combo box changes its edit text both when the user types and when an entry is
    // chosen, so this one signal covers both.
    connect(ReturnTypeComboBox, &QComboBox::editTextChanged, this, [this] { SynEditChange(); });
    connect(FunctionTypeComboBox, &QComboBox::currentIndexChanged, this,
            [this] { SynEditChange(); });
    for (QCheckBox *box : {DeterministicCheckBox, ParallelCheckBox, ImplementationTypeCheckBox})
        connect(box, &QCheckBox::toggled, this, [this] { SynEditChange(); });
    // This has to follow the creation of the controls, because SetObjectType shows or hides the
    // function controls through their pointers. The page starts as a procedure, with them hidden.
    SetObjectType(ItemType::Procedure);
    PageControl->setCurrentWidget(DefinitionTab);
}

// Builds the panel above the source editor. It has no parent yet and is handed to
// CreateDefinitionTab, which places it.
QWidget *TOracleDesignProcedureFrame::CreateHeader()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("DefinitionPanel"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    ParameterLabel = new QLabel(UIStrings::OraRoutineParameterLabel(), panel);
    ParameterLabel->setObjectName(QStringLiteral("ParameterLabel"));
    ParameterEdit = new QLineEdit(panel);
    ParameterEdit->setObjectName(QStringLiteral("ParameterEdit"));
    ParameterLabel->setBuddy(ParameterEdit);
    ReturnTypeLabel = new QLabel(UIStrings::OraRoutineReturnTypeLabel(), panel);
    ReturnTypeLabel->setObjectName(QStringLiteral("ReturnTypeLabel"));
    ReturnTypeComboBox = new QComboBox(panel);
    ReturnTypeComboBox->setObjectName(QStringLiteral("ReturnTypeComboBox"));
    // The list offers only predefined types, so the box is editable to allow others, such as a
    // type of the user's own. NoInsert keeps typed text from becoming a list entry.
    ReturnTypeComboBox->setEditable(true);
    ReturnTypeComboBox->setInsertPolicy(QComboBox::NoInsert);
    ReturnTypeLabel->setBuddy(ReturnTypeComboBox);
    grid->addWidget(ParameterLabel, 0, 0);
    grid->addWidget(ParameterEdit, 0, 1);
    grid->addWidget(ReturnTypeLabel, 1, 0);
    grid->addWidget(ReturnTypeComboBox, 1, 1);
    grid->setColumnStretch(1, 1);
    return panel;
}

void TOracleDesignProcedureFrame::CreateFunctionClauses()
{
    QGridLayout *grid = CreateAdvanceTab();
    FunctionTypeLabel = new QLabel(UIStrings::OraFunctionTypeLabel(), AdvanceTab);
    FunctionTypeLabel->setObjectName(QStringLiteral("FunctionTypeLabel"));
    FunctionTypeComboBox = new QComboBox(AdvanceTab);
    FunctionTypeComboBox->setObjectName(QStringLiteral("FunctionTypeComboBox"));
    // The empty first entry stands for a function without either clause; it is also what
    // SelectText falls back to.
    FunctionTypeComboBox->addItems(
        {QString(), QStringLiteral("PIPELINED"), QStringLiteral("AGGREGATE")});
    FunctionTypeLabel->setBuddy(FunctionTypeComboBox);
    DeterministicCheckBox = new QCheckBox(UIStrings::OraDeterministic(), AdvanceTab);
    DeterministicCheckBox->setObjectName(QStringLiteral("DeterministicCheckBox"));
    ParallelCheckBox = new QCheckBox(UIStrings::OraParallel(), AdvanceTab);
    ParallelCheckBox->setObjectName(QStringLiteral("ParallelCheckBox"));
    ImplementationTypeCheckBox = new QCheckBox(UIStrings::OraImplementationType(), AdvanceTab);
    ImplementationTypeCheckBox->setObjectName(QStringLiteral("ImplementationTypeCheckBox"));
    // The rows start at 1, leaving row 0 of the grid to CreateAdvanceTab. The empty row 5 takes
    // the spare height and keeps the controls together at the top.
    grid->addWidget(FunctionTypeLabel, 1, 0);
    grid->addWidget(FunctionTypeComboBox, 1, 1);
    grid->addWidget(DeterministicCheckBox, 2, 1);
    grid->addWidget(ParallelCheckBox, 3, 1);
    grid->addWidget(ImplementationTypeCheckBox, 4, 1);
    grid->setRowStretch(5, 1);
}

// ---- state -------------------------------------------------------------------------------------

bool TOracleDesignProcedureFrame::IsFunction() const
{
    return GetObjectType() == ItemType::Function;
}

// Besides storing the type, hides the return type and the function clauses for a procedure. Hidden
// controls keep their values, which is why BuildProcedureInfo checks IsFunction before reading
// them.
void TOracleDesignProcedureFrame::SetObjectType(TItemType Value)
{
    TOracleRoutineDesignFrame::SetObjectType(Value);
    const bool function = Value == ItemType::Function;
    // The list type is spelled out because the elements are pointers to different widget classes,
    // from which no common type would be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{
             ReturnTypeLabel, ReturnTypeComboBox, FunctionTypeLabel, FunctionTypeComboBox,
             DeterministicCheckBox, ParallelCheckBox, ImplementationTypeCheckBox})
        w->setVisible(function);
}

// ---- open and load -----------------------------------------------------------------------------

bool TOracleDesignProcedureFrame::Open()
{
    if (!TOracleRoutineDesignFrame::Open())
        return false;
    return OpenObject(
        [this] {
            TBaseQuery *dialect = GetBaseQuery();
            dialect->Close();
            if (IsFunction()) {
                // Predefined types without an owner are the built-in ones, so the list does not
                // depend on the schema.
                dialect->OpenSQL(QStringList{QStringLiteral("SELECT TYPE_NAME FROM SYS.ALL_TYPES"),
                                             QStringLiteral("WHERE OWNER IS NULL AND "
                                                            "PREDEFINED='YES'"),
                                             QStringLiteral("ORDER BY TYPE_NAME")}
                                     .join(u'\n'));
                const QStringList types = ListedNames(dialect);
                // clear() also empties the edit field, so the text is kept and put back after the
                // list has been filled.
                const QString text = ReturnTypeComboBox->currentText();
                ReturnTypeComboBox->clear();
                ReturnTypeComboBox->addItems(types);
                ReturnTypeComboBox->setEditText(text);
            }
            FillOracleGrantees(dialect, ProcPrivilegesFrame,
                               Connection ? Connection->CurrentSchema() : QString());
        },
        [this] { ClearOracleProcedureInfo(ProcedureInfo); }, [this] { return LoadDefinition(); });
}

// The source of wrapped PL/SQL cannot be edited in a meaningful way, so everything that would go
// into its text is locked together. Passing false unlocks the same controls, which a reload needs
// when the routine is no longer wrapped.
void TOracleDesignProcedureFrame::SetWrapped(bool Wrapped)
{
    ParameterEdit->setReadOnly(Wrapped);
    ReturnTypeComboBox->setEnabled(!Wrapped);
    DefinitionFrame->SynEdit->setReadOnly(Wrapped);
    EditorReadOnly = Wrapped;
}

bool TOracleDesignProcedureFrame::LoadDefinition()
{
    // Ready is false while the controls are filled, because most of the setters below fire signals
    // connected to SynEditChange. It is set again on both ways out, as is the end of the wait
    // state.
    Ready = false;
    BeginWait();
    TOracleProcedureInfo info;
    // The object type is passed along because the same page loads procedures and functions. On
    // failure ProcedureInfo and the controls keep their former contents.
    if (!LoadOracleProcedureInfo(Connection, Schema, GetObjectName(), info, GetObjectType())) {
        EndWait();
        Ready = true;
        return false;
    }
    ProcedureInfo = info;
    ParameterEdit->setText(info.Parameters);
    ReturnTypeComboBox->setEditText(info.ReturnType);
    // The editor may still be locked from an earlier wrapped routine; SetWrapped decides on the
    // lock again after the text is in place.
    DefinitionFrame->SynEdit->setReadOnly(false);
    DefinitionFrame->SynEdit->setText(info.Source);
    SelectText(AuthIDComboBox, info.AuthID);
    SelectText(FunctionTypeComboBox, info.FunctionType);
    DeterministicCheckBox->setChecked(info.Deterministic);
    ParallelCheckBox->setChecked(info.Parallel);
    ImplementationTypeCheckBox->setChecked(info.ImplementationType);
    SetWrapped(info.Wrapped);
    ProcPrivilegesFrame->SetUsersPrivileges(info.Privileges);
    EndWait();
    Ready = true;
    return true;
}

void TOracleDesignProcedureFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadDefinition())
        throw EAbort();
}

// ---- save --------------------------------------------------------------------------------------

TOracleProcedureInfo TOracleDesignProcedureFrame::BuildProcedureInfo(const QString &Name) const
{
    TOracleProcedureInfo info;
    info.Owner = Schema;
    info.Name = Name;
    info.Parameters = ParameterEdit->text().trimmed();
    info.Source = GetSource();
    info.AuthID = AuthIDComboBox->currentText().trimmed();
    // For a procedure these fields keep the defaults of a new TOracleProcedureInfo, so values left
    // in the hidden controls never reach the generated SQL.
    if (IsFunction()) {
        info.ReturnType = ReturnTypeComboBox->currentText().trimmed();
        info.FunctionType = FunctionTypeComboBox->currentText().trimmed();
        info.Deterministic = DeterministicCheckBox->isChecked();
        info.Parallel = ParallelCheckBox->isChecked();
        info.ImplementationType = ImplementationTypeCheckBox->isChecked();
    }
    // No control shows the wrapped flag, so it comes from the last load. The loaded privileges go
    // in as the state that the edits in the privileges frame start from.
    info.Wrapped = ProcedureInfo.Wrapped;
    info.Privileges = ProcPrivilegesFrame->GetUsersPrivileges(ProcedureInfo.Privileges);
    return info;
}

QStringList TOracleDesignProcedureFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    const TOracleProcedureInfo info = BuildProcedureInfo(Name);
    // A new routine and a Save As both need the complete create statements; only an existing one
    // is compared with what was loaded.
    if (IsNew || SaveAs)
        return GenerateOracleProcedureCreateSQL(info, IsFunction());
    return GenerateOracleProcedureSQL(info, ProcedureInfo, IsFunction());
}

// ---- run ---------------------------------------------------------------------------------------

bool TOracleDesignProcedureFrame::HasRunTarget() const
{
    // Goes by the text in the editor, so a page with empty source has nothing to run.
    return !GetSource().isEmpty();
}

// Asks for argument values only when the routine has parameters; without them the dialog is
// skipped. Cancelling the dialog returns false with Inputs unchanged.
bool TOracleDesignProcedureFrame::GetRunInputs(TRunInputs &Inputs)
{
    QString arguments;
    const QString parameters = ParameterEdit->text().trimmed();
    if (!parameters.isEmpty()) {
        TParametersDialog dialog(this);
        dialog.DatabaseKind = DatabaseKind::Oracle;
        dialog.SetParameterList(parameters);
        if (dialog.ShowModal() != 1)
            return false;
        Inputs.OutDeclarations = dialog.GetOutParamDeclarations();
        arguments = dialog.GetArguments();
    }
    // The parentheses are written even without arguments, which PL/SQL accepts: routine CALC in
    // schema HR is called as HR.CALC(), and with the arguments "1, 2" as HR.CALC(1, 2), apart from
    // any quoting of the names.
    Inputs.CallText = QuoteQualifiedName({Schema, GetObjectName()}, DatabaseKind::Oracle) + u'(' +
                      arguments + u')';
    Inputs.ReturnType = SizeOracleRoutineType(ReturnTypeComboBox->currentText());
    // The object type decides here and not the return type, since the hidden return type box of a
    // procedure may still hold text.
    Inputs.IsFunction = IsFunction();
    return true;
}
