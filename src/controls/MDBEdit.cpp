#include "controls/MDBEdit.h"

#include "core/helpers.h"

#include <QKeyEvent>
#include <QTimer>

TMDBEdit::TMDBEdit(QWidget *AParent) : QLineEdit(AParent)
{
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnUpdateData = [this] { UpdateData(); };
    FDataLink.OnEditingChange = [this] { UpdateReadOnly(); };
    connect(this, &QLineEdit::textEdited, this, &TMDBEdit::TextEdited);
    UpdateReadOnly();
}

void TMDBEdit::SetReadOnly(bool Value)
{
    FDataLink.ReadOnly = Value;
    UpdateReadOnly();
}

void TMDBEdit::SetMaxLength(int Value)
{
    FMaxLength = qMax(0, Value);
    setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
}

void TMDBEdit::UpdateReadOnly()
{
    setReadOnly(!FDataLink.CanModify());
}

void TMDBEdit::DataChange()
{
    TField *field = Field();
    if (!field) {
        setText(QString());
    } else {
        setAlignment(field->Alignment() | Qt::AlignVCenter);
        if (field->DataType() == ftString && FMaxLength == 0 && field->Size() > 0)
            SetMaxLength(field->Size());
        if (FFocused && FDataLink.CanModify()) {
            setText(field->Text());
            selectAll();
        } else {
            setText(field->DisplayText());
        }
    }
    UpdateReadOnly();
}

void TMDBEdit::UpdateData()
{
    Field()->SetAsString(text());
}

void TMDBEdit::TextEdited()
{
    // Pasting from the context menu reaches here without a key.
    if (!FDataLink.Editing() && !FDataLink.Edit()) {
        FDataLink.Reset();
        return;
    }
    FDataLink.SetModified();
}

void TMDBEdit::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Escape && FDataLink.Modified()) {
        FDataLink.Reset();
        selectAll();
        Event->accept();
        return;
    }
    if (IsEditingKey(Event) && ((!Event->text().isEmpty() && Event->text().at(0).isPrint() &&
                                 !FieldAcceptsChar(Field(), Event->text().at(0))) ||
                                !FDataLink.Edit())) {
        Event->accept();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TMDBEdit::focusInEvent(QFocusEvent *Event)
{
    FFocused = true;
    if (!FDataLink.Modified())
        DataChange();
    QLineEdit::focusInEvent(Event);
}

void TMDBEdit::focusOutEvent(QFocusEvent *Event)
{
    // A value the field refuses keeps the focus here.
    try {
        FDataLink.UpdateRecord();
    } catch (const std::exception &E) {
        ShowError(E);
        selectAll();
        QTimer::singleShot(0, this, [this] { setFocus(); });
        QLineEdit::focusOutEvent(Event);
        return;
    }
    FFocused = false;
    if (!FDataLink.Modified())
        DataChange();
    QLineEdit::focusOutEvent(Event);
}
