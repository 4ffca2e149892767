#pragma once

// Asks for the argument values before a stored routine runs. The caller hands over the
// routine's parameter list as written in its definition (or, for an Oracle package, the
// package's routines); after OK it takes the call's argument list and, where the server needs
// them, the statements that set the OUT parameters up before the call.

#include "core/sharedtypes.h"

#include <QDialog>
#include <QList>
#include <QVector>

class QComboBox;
class QLabel;
class QPushButton;

// One parameter row. Mode: "in", "out" or "inout"; for Oracle the mode words in lower case
// joined by blanks (possibly empty).
struct TParameterVariable {
    QString Name;
    QString DataType;
    QString Mode;
};
using TParameterVariables = QVector<TParameterVariable>;

// One routine of an Oracle package; ReturnType is empty for a procedure.
struct TProcedureParameter {
    QString Name;
    QString Parameters;
    QString ReturnType;
};
using TProcedureParameters = QVector<TProcedureParameter>;

class TParametersDialog : public QDialog
{
    Q_OBJECT
public:
    // Input kinds of a row.
    enum TRowKind { EditRow = 0, ComboRow = 1, ListRow = 2 };

    explicit TParametersDialog(QWidget *AOwner = nullptr);

    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    // Set before any text is handed over.
    TDatabaseKind DatabaseKind = DatabaseKind::None;
    // Cleared by callers whose parameter texts carry types only.
    bool HasParamNames = true;
    QList<QLabel *> Labels;
    QList<QWidget *> Editors;
    QList<int> RowKinds;
    // One per row, in row order (the chooser row has one too).
    TParameterVariables Variables;
    TProcedureParameters Routines;
    QComboBox *RoutineCombo = nullptr;
    int EditorLeft = 0;
    int BaseEditorLeft = 0;

    // Rebuilds the rows for a routine's parameter list (the chooser row stays).
    void SetParameterList(const QString &Text);
    // A package: a chooser of its routines, the rows following the chosen one.
    void SetPackageRoutines(const TProcedureParameters &Value);
    // Builds the rows of a package's first routine, arranges the controls, runs the modal loop.
    int ShowModal();

    QString GetOutParamDeclarations() const;
    QString GetArguments() const;
    QString GetSelectedRoutineName() const;
    QString GetSelectedRoutineReturnType() const;

    void AddParameterRow(const QString &Caption, int Kind, bool WithNullDefault);
    void ArrangeControls();
    // Row r's value for the call: character values quoted and escaped, NULL and DEFAULT
    // and other types as typed.
    QString GetValue(int Row) const;
    // Row r's argument: its value, or the variable that receives an OUT value.
    QString GetArgument(int Row) const;
    // Reads a row's variable from its text (the item of the parameter list).
    TParameterVariable ParseParameter(const QString &Text) const;
    void RoutineChange();
    void FormShow();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    // The first row that is a parameter (after the chooser).
    int FirstParameterRow() const { return RoutineCombo ? 1 : 0; }
    void RemoveParameterRows();
    QString EditorText(int Row) const;
    const TProcedureParameter *SelectedRoutine() const;
};
