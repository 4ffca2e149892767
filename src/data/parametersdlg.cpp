/*
 * Turns a routine's parameter list into rows of a label and an editor, then turns what was typed
 * into the text of a call. Labels, Editors, RowKinds and Variables are parallel lists that share
 * one row index, and with a package the routine chooser takes row 0, so the parameters start at
 * row 1. DatabaseKind and HasParamNames steer the parsing and have to be set before rows are
 * built. Rows are added first and ArrangeControls runs afterwards, because the editors' left edge
 * depends on the widest label.
 */
#include "data/parametersdlg.h"

#include "core/helpers.h"
#include "core/sqltext.h"
#include "dbms/oracle/oracleplsqltext.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

const int RowHeight = 28;
const int EditorWidth = 256;

// Words of a parameter item: blank-separated outside quotes and brackets, so that a type such
// as numeric(10, 2) stays one word.
QStringList ItemWords(const QString &Item)
{
    // The split knows only blanks, so tabs and line breaks become blanks first; the empty parts
    // that runs of blanks leave are dropped below.
    QString text = Item;
    for (QChar &c : text)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    TStrArray parts;
    SplitText(QStringLiteral(" "), text, parts, true);
    QStringList words;
    for (const QString &part : parts)
        if (!part.isEmpty())
            words.append(part);
    return words;
}

// Character types take their value as a quoted string. Text types (text, tinytext, clob ...)
// are character types too: a value typed for them unquoted would not be valid SQL.
bool IsCharacterType(const QString &DataType)
{
    // A substring test covers sized and prefixed types alike: varchar(20), nchar and longtext all
    // match. An empty type does not match, so its value is passed on as typed.
    const QString lower = DataType.toLower();
    return lower.contains(u"char") || lower.contains(u"text") || lower.contains(u"clob");
}

bool IsModeWord(const QString &Word)
{
    const QString lower = Word.toLower();
    return lower == u"in" || lower == u"out" || lower == u"inout";
}

// The words from First up to, not including, "default" (or PL/SQL's ":=").
QString TypeWords(const QStringList &Words, int First)
{
    QStringList type;
    for (int i = First; i < Words.size(); ++i) {
        if (Words[i].toLower() == u"default")
            break;
        // The assignment may be glued to the type: "NUMBER:=5" yields "NUMBER", while a word that
        // begins with ":=" adds nothing.
        if (const qsizetype assign = Words[i].indexOf(QLatin1String(":=")); assign >= 0) {
            if (assign > 0)
                type.append(Words[i].left(assign));
            break;
        }
        type.append(Words[i]);
    }
    return type.join(u' ');
}

} // namespace

TParametersDialog::TParametersDialog(QWidget *AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("TParametersDialog"));
    setWindowTitle(UIStrings::ParametersCaption());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    OKBtn = new QPushButton(UIStrings::OK(), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(UIStrings::Cancel(), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // The dialog ends with 1 for OK and 2 for Cancel. As 2 is not QDialog::Rejected (0), a caller
    // has to compare the result with 1 instead of testing for non-zero.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
    ArrangeControls();
}

TParameterVariable TParametersDialog::ParseParameter(const QString &Text) const
{
    TParameterVariable result;
    const QStringList words = ItemWords(Text);
    if (words.isEmpty())
        return result;
    // Oracle writes the name before the mode: "p_id IN OUT NUMBER DEFAULT 1" gives Name "p_id",
    // Mode "in out" and DataType "NUMBER". With no mode word Mode stays empty.
    if (DatabaseKind == DatabaseKind::Oracle) {
        result.Name = words[0];
        QStringList modes;
        int i = 1;
        for (; i < words.size(); ++i) {
            const QString lower = words[i].toLower();
            if (lower != u"in" && lower != u"out" && lower != u"nocopy")
                break;
            modes.append(lower);
        }
        result.Mode = modes.join(u' ');
        result.DataType = TypeWords(words, i);
        return result;
    }
    // Elsewhere the mode comes first and is optional: "INOUT total decimal(10, 2)" gives "inout",
    // "total" and "decimal(10, 2)", and "total int" gets the mode "in".
    int next = 0;
    if (IsModeWord(words[0])) {
        result.Mode = words[0].toLower();
        next = 1;
    } else {
        result.Mode = QStringLiteral("in");
    }
    if (HasParamNames) {
        if (next < words.size())
            result.Name = words[next];
        result.DataType = TypeWords(words, next + 1);
    } else if (next < words.size()) {
        result.DataType = words[next];
    }
    return result;
}

void TParametersDialog::RemoveParameterRows()
{
    const int keep = FirstParameterRow();
    // Runs from the last row down so that the indexes still to be visited stay valid while entries
    // are taken out.
    for (int r = int(Editors.size()) - 1; r >= keep; --r) {
        delete Labels.takeAt(r);
        delete Editors.takeAt(r);
        RowKinds.removeAt(r);
    }
    // The minimum only lets the list shrink; a plain resize could append blank entries.
    Variables.resize(std::min<qsizetype>(Variables.size(), keep));
}

void TParametersDialog::SetParameterList(const QString &Text)
{
    RemoveParameterRows();
    // Forgets the label widths of the previous list. BaseEditorLeft is 0 without a chooser,
    // otherwise the left edge that the chooser's own label needs.
    EditorLeft = BaseEditorLeft;
    TStrArray items;
    // A default's call or a type's size list holds commas of its own.
    if (DatabaseKind == DatabaseKind::Oracle)
        items = SplitOracleParameterList(Text);
    else
        SplitText(QStringLiteral(","), Text, items, true);
    for (const QString &item : items)
        AddParameterRow(item, ComboRow, true);
}

void TParametersDialog::AddParameterRow(const QString &Caption, int Kind, bool WithNullDefault)
{
    const int row = int(Editors.size());
    auto *label = new QLabel(Caption + u':', this);
    label->setObjectName(QStringLiteral("ParamLabel%1").arg(row));
    label->adjustSize();
    label->move(4, row * RowHeight + 12);
    label->show();
    // Grows to the widest label so far: 4 is the label's left margin and 3 the gap before the
    // editor. Rows added earlier keep their old position until ArrangeControls moves them.
    EditorLeft =
        std::max(EditorLeft, label->fontMetrics().horizontalAdvance(label->text()) + 4 + 3);

    QWidget *editor = nullptr;
    if (Kind == EditRow) {
        editor = new QLineEdit(this);
    } else {
        auto *combo = new QComboBox(this);
        combo->setEditable(Kind == ComboRow);
        combo->setMaxVisibleItems(8);
        if (combo->isEditable())
            combo->setInsertPolicy(QComboBox::NoInsert);
        if (WithNullDefault)
            combo->addItems({QString(), QStringLiteral("NULL"), QStringLiteral("DEFAULT")});
        // The filter goes on the inner line edit as well as on the combo, so Enter and Escape are
        // caught whichever of the two receives the key.
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
        editor = combo;
    }
    editor->setObjectName(QStringLiteral("ParamEditor%1").arg(row));
    editor->setGeometry(EditorLeft, row * RowHeight + 8, EditorWidth, editor->sizeHint().height());
    editor->installEventFilter(this);
    editor->show();
    label->setBuddy(editor);

    RowKinds.append(Kind);
    Labels.append(label);
    Editors.append(editor);
    // The chooser's caption is parsed too, which keeps Variables in step with Editors.
    Variables.append(ParseParameter(Caption));
}

void TParametersDialog::ArrangeControls()
{
    int w = 0;
    int h = 0;
    for (QWidget *editor : std::as_const(Editors)) {
        // By now EditorLeft is final, so the editors line up in one column.
        editor->move(EditorLeft, editor->y());
        w = std::max(w, editor->x() + editor->width() + 4);
    }
    if (!Editors.isEmpty())
        h = Editors.last()->y() + RowHeight;
    // Room for the two buttons even without rows.
    const QSize button = OKBtn->sizeHint().expandedTo(CancelBtn->sizeHint());
    // The 16 leaves 4 at the right edge, 4 between the buttons and 8 to the left of OK.
    w = std::max(w, 2 * button.width() + 16);
    for (QPushButton *b : {OKBtn, CancelBtn})
        b->resize(button);
    CancelBtn->move(w - 4 - CancelBtn->width(), h + 4);
    OKBtn->move(CancelBtn->x() - 4 - OKBtn->width(), h + 4);
    setFixedSize(w, OKBtn->height() + h + 8);
}

void TParametersDialog::SetPackageRoutines(const TProcedureParameters &Value)
{
    Routines = Value;
    // The chooser is made once and later calls only refill it. It has to become row 0, as
    // FirstParameterRow counts on that, so the first call must come before any parameter rows
    // exist.
    if (!RoutineCombo) {
        EditorLeft = 0;
        AddParameterRow(UIStrings::DesignerKindWord(ItemType::Procedure), ListRow, false);
        RoutineCombo = static_cast<QComboBox *>(Editors.last());
        BaseEditorLeft = EditorLeft;
        connect(RoutineCombo, &QComboBox::currentTextChanged, this, [this] { RoutineChange(); });
    }
    // Clearing and filling would otherwise fire RoutineChange with a half-built list. The first
    // routine's rows are built later, in ShowModal.
    const QSignalBlocker blocker(RoutineCombo);
    RoutineCombo->clear();
    for (const TProcedureParameter &routine : std::as_const(Routines))
        RoutineCombo->addItem(routine.Name);
    if (RoutineCombo->count() > 0)
        RoutineCombo->setCurrentIndex(0);
}

// The result points into Routines, so it holds only until that list is replaced; null when there
// is no chooser or no name matches.
const TProcedureParameter *TParametersDialog::SelectedRoutine() const
{
    if (!RoutineCombo)
        return nullptr;
    const QString name = RoutineCombo->currentText();
    const TProcedureParameter *found = nullptr;
    // Overloads share a name: the last one wins.
    for (const TProcedureParameter &routine : Routines)
        if (routine.Name == name)
            found = &routine;
    return found;
}

void TParametersDialog::RoutineChange()
{
    if (!RoutineCombo)
        return;
    RemoveParameterRows();
    const TProcedureParameter *routine = SelectedRoutine();
    // An empty return type marks a procedure; the chooser's label follows the kind of the chosen
    // routine.
    const bool isFunction = routine && !routine->ReturnType.isEmpty();
    Labels.first()->setText(
        UIStrings::DesignerKindWord(isFunction ? ItemType::Function : ItemType::Procedure) + u':');
    Labels.first()->adjustSize();
    SetParameterList(routine ? routine->Parameters : QString());
    ArrangeControls();
}

int TParametersDialog::ShowModal()
{
    // Needed because SetPackageRoutines selects the first routine with signals blocked. Rows made
    // directly by SetParameterList are left alone.
    if (RoutineCombo && !Routines.isEmpty())
        RoutineChange();
    ArrangeControls();
    return exec();
}

void TParametersDialog::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    FormShow();
}

void TParametersDialog::FormShow()
{
    if (!Editors.isEmpty())
        Editors.first()->setFocus();
}

QString TParametersDialog::EditorText(int Row) const
{
    QWidget *editor = Editors.at(Row);
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        return edit->text();
    // AddParameterRow creates only line edits and combo boxes, so whatever is not the first is the
    // second.
    return static_cast<QComboBox *>(editor)->currentText();
}

QString TParametersDialog::GetValue(int Row) const
{
    QString text = EditorText(Row);
    if (DatabaseKind == DatabaseKind::Oracle)
        return OracleArgumentLiteral(Variables.at(Row).Name, Variables.at(Row).DataType, text);
    // The two keywords are recognised in capitals only: "null" typed for a varchar becomes the
    // string 'null'.
    if (!IsCharacterType(Variables.at(Row).DataType) || text == u"NULL" || text == u"DEFAULT")
        return text;
    if (text.isEmpty())
        return QStringLiteral("''");
    // The user's own quotes are not doubled.
    if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\''))
        text = text.mid(1, text.size() - 2);
    // Because outer quotes were stripped above, abc and 'abc' both end up as 'abc'.
    return u'\'' + EscapeSQLString(text, DatabaseKind) + u'\'';
}

QString TParametersDialog::GetArgument(int Row) const
{
    const TParameterVariable &variable = Variables.at(Row);
    // Matches "out", "inout" and Oracle's "in out" alike.
    if (!variable.Mode.contains(u"out"))
        return GetValue(Row);
    switch (DatabaseKind) {
    case DatabaseKind::MySQL:
        return u'@' + variable.Name;
    case DatabaseKind::PostgreSQL:
        // An OUT parameter is no argument of a PostgreSQL call; INOUT takes its value.
        return variable.Mode == u"inout" ? GetValue(Row) : QString();
    case DatabaseKind::Oracle:
        // The name goes into the call unquoted as a variable, so anything that is no identifier
        // raises instead of being written into the block.
        if (!IsOracleIdentifier(variable.Name))
            throw Exception(UIStrings::OraRunInvalidName(variable.Name));
        return variable.Name;
    default:
        return QString();
    }
}

QString TParametersDialog::GetArguments() const
{
    QStringList arguments;
    for (int r = FirstParameterRow(); r < Editors.size(); ++r) {
        // Skipped outright, since an empty argument would leave a stray comma: integer parameters
        // in, out and inout with 1, nothing and 3 give "1,3".
        if (DatabaseKind == DatabaseKind::PostgreSQL && Variables.at(r).Mode == u"out")
            continue;
        arguments.append(GetArgument(r));
    }
    return arguments.join(u',');
}

QString TParametersDialog::GetOutParamDeclarations() const
{
    if (DatabaseKind != DatabaseKind::MySQL && DatabaseKind != DatabaseKind::Oracle)
        return QString();
    QStringList lines;
    for (int r = FirstParameterRow(); r < Editors.size(); ++r) {
        const TParameterVariable &variable = Variables.at(r);
        if (!variable.Mode.contains(u"out"))
            continue;
        // MySQL sets the same @ variable that GetArgument passes, so an INOUT value travels
        // through it. Oracle gets the raw editor text, not GetValue's literal.
        if (DatabaseKind == DatabaseKind::MySQL)
            lines.append(QStringLiteral("SET @") + variable.Name + u'=' + GetValue(r) + u';');
        else
            lines.append(
                OracleOutDeclaration(variable.Name, variable.DataType, EditorText(r)));
    }
    return lines.join(u'\r');
}

QString TParametersDialog::GetSelectedRoutineName() const
{
    return RoutineCombo ? RoutineCombo->currentText() : QString();
}

QString TParametersDialog::GetSelectedRoutineReturnType() const
{
    const TProcedureParameter *routine = SelectedRoutine();
    return routine ? routine->ReturnType : QString();
}

void TParametersDialog::keyPressEvent(QKeyEvent *Event)
{
    // Clicking the buttons gives the keys the same results as the mouse; QDialog's own Escape
    // handling would end with 0 instead of 2.
    const int key = Event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && OKBtn->isEnabled()) {
        OKBtn->click();
        Event->accept();
        return;
    }
    if (key == Qt::Key_Escape && CancelBtn->isEnabled()) {
        CancelBtn->click();
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

bool TParametersDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    // Enter in a row's control runs the call; Escape cancels, as on the form.
    if (Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_Escape) {
            // Once the dialog has accepted the key, returning true keeps it from the editor as
            // well.
            keyPressEvent(key);
            if (key->isAccepted())
                return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}
