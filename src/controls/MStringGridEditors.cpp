/*
 * Feeds what the user types or picks in a cell to the grid through EditorTextChanged, while the
 * editor is still open. Both editors first run typed characters through FilterKeyPress: the text
 * editor in its own key handler, the drop-down through an event filter on its inner line edit. The
 * drop-down raises FLoading while code changes its text, so that Changed reports only the user's
 * edits.
 */
#include "controls/MStringGridEditors.h"

#include "controls/MStringGrid.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

QKeyEvent *FilterKeyPress(QObject *Sender, const TKeyPressEvent &Filter, QKeyEvent *Event,
                          std::unique_ptr<QKeyEvent> &Replaced)
{
    // Keys without text, such as the arrows, and texts of several characters bypass the filter.
    if (!Filter || Event->text().size() != 1)
        return Event;
    const QChar typed = Event->text().at(0);
    QChar key = typed;
    Filter(Sender, key);
    if (key == typed)
        return Event;
    if (key.isNull())
        return nullptr;
    // Key code 0 leaves only the text for the edit to act on. Replaced owns the event, so the
    // returned pointer lives no longer than it does.
    Replaced = std::make_unique<QKeyEvent>(QEvent::KeyPress, 0, Event->modifiers(), QString(key));
    return Replaced.get();
}

TStringCellEditor::TStringCellEditor(TMStringGrid *AGrid, int ACol, int ARow, QWidget *AParent)
    : QLineEdit(AParent), FGrid(AGrid), FCol(ACol), FRow(ARow)
{
    setFrame(false);
    // textEdited is not emitted by setText, so loading the cell's text does not report back to the
    // grid.
    connect(this, &QLineEdit::textEdited, this,
            [this](const QString &Text) { FGrid->EditorTextChanged(FCol, FRow, Text); });
}

void TStringCellEditor::keyPressEvent(QKeyEvent *Event)
{
    std::unique_ptr<QKeyEvent> replaced;
    if (QKeyEvent *key = FilterKeyPress(this, OnKeyPress, Event, replaced))
        QLineEdit::keyPressEvent(key);
    else
        Event->accept();
}

TPickListCellEditor::TPickListCellEditor(TMStringGrid *AGrid, int ACol, int ARow, QWidget *AParent)
    : QComboBox(AParent), FGrid(AGrid), FCol(ACol), FRow(ARow)
{
    setFrame(false);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::textActivated, this, &TPickListCellEditor::Changed);
    SetStyle(csDropDown);
}

void TPickListCellEditor::SetStyle(TComboBoxStyle Value)
{
    const QString text = currentText();
    FStyle = Value;
    const bool editable = Value == csDropDown;
    // The box itself is asked, not FStyle: in the constructor FStyle already holds csDropDown
    // while the box is still not editable.
    if (editable == isEditable())
        return;
    FLoading = true;
    // Fetched before the switch, because a box that is not editable returns no line edit.
    QLineEdit *dropped = editable ? nullptr : lineEdit();
    setEditable(editable);
    // The combo box deletes its line edit only later, when this editor has the focus: the focus
    // would go with it and the grid would close the editor at once.
    delete dropped;
    if (editable) {
        setInsertPolicy(QComboBox::NoInsert);
        lineEdit()->installEventFilter(this);
        connect(lineEdit(), &QLineEdit::textEdited, this, &TPickListCellEditor::Changed);
    }
    FLoading = false;
    SetValue(text);
}

void TPickListCellEditor::SetValue(const QString &Text)
{
    FLoading = true;
    const int index = findText(Text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Without a match the index is -1, which clears the shown text. The edit text is therefore set
    // afterwards, so that a typed text outside the list stays visible.
    setCurrentIndex(index);
    if (isEditable())
        setEditText(Text);
    FLoading = false;
}

void TPickListCellEditor::Changed(const QString &Text)
{
    if (!FLoading)
        FGrid->EditorTextChanged(FCol, FRow, Text);
}

bool TPickListCellEditor::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress && isEditable() && Watched == lineEdit()) {
        auto *event = static_cast<QKeyEvent *>(Event);
        std::unique_ptr<QKeyEvent> replaced;
        QKeyEvent *key = FilterKeyPress(this, OnKeyPress, event, replaced);
        if (key == event)
            return QComboBox::eventFilter(Watched, Event);
        if (key) {
            // The replacement goes to the edit without passing the filter again.
            lineEdit()->removeEventFilter(this);
            QCoreApplication::sendEvent(lineEdit(), key);
            lineEdit()->installEventFilter(this);
        }
        // The original key stops here, whether it was dropped or replaced.
        return true;
    }
    return QComboBox::eventFilter(Watched, Event);
}
