#include "controls/MDBMemo.h"

#include <QKeyEvent>

TDBMemo::TDBMemo(QWidget *AParent) : QPlainTextEdit(AParent)
{
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::TextChanged);
    setLineWrapMode(WidgetWidth);
    UpdateReadOnly();
}

void TDBMemo::ShowText(const QString &Text)
{
    if (toPlainText() == Text)
        return;
    ++FShowing;
    setPlainText(Text);
    --FShowing;
}

void TDBMemo::ShowFieldValue(TField *Field)
{
    ShowText(FFocused && FDataLink.CanModify() ? Field->Text() : Field->DisplayText());
}

void TDBMemo::ShowLongValue(TField *Field)
{
    ShowText(Field->AsString());
}

void TDBMemo::TextChanged()
{
    if (!FShowing)
        ContentEdited();
}

void TDBMemo::UpdateData()
{
    if (FLoaded && FDataLink.CanModify())
        Field()->SetAsString(toPlainText());
}

void TDBMemo::keyPressEvent(QKeyEvent *Event)
{
    if (ValueKeyPressed(Event))
        QPlainTextEdit::keyPressEvent(Event);
}

void TDBMemo::insertFromMimeData(const QMimeData *Source)
{
    if (FLoaded && FDataLink.Edit())
        QPlainTextEdit::insertFromMimeData(Source);
}

void TDBMemo::focusInEvent(QFocusEvent *Event)
{
    FocusEntered();
    QPlainTextEdit::focusInEvent(Event);
}

void TDBMemo::focusOutEvent(QFocusEvent *Event)
{
    EditingDone();
    QPlainTextEdit::focusOutEvent(Event);
}

TMDBMemo::TMDBMemo(QWidget *AParent) : TDBMemo(AParent)
{
    SetWordWrap(false);
    setTabChangesFocus(false);
}
