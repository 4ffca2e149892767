#include "controls/MDBMemo.h"

#include "core/helpers.h"
#include "resources/uistrings.h"

#include <QKeyEvent>

TDBMemo::TDBMemo(QWidget *AParent) : QPlainTextEdit(AParent)
{
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnActiveChange = [this] { ActiveChange(); };
    FDataLink.OnUpdateData = [this] { UpdateData(); };
    FDataLink.OnEditingChange = [this] { EditingChange(); };
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::TextChanged);
    setLineWrapMode(WidgetWidth);
    UpdateReadOnly();
}

void TDBMemo::SetAutoDisplay(bool Value)
{
    if (FAutoDisplay == Value)
        return;
    FAutoDisplay = Value;
    if (Value)
        LoadMemo();
}

void TDBMemo::SetReadOnly(bool Value)
{
    FDataLink.ReadOnly = Value;
    UpdateReadOnly();
}

void TDBMemo::UpdateReadOnly()
{
    setReadOnly(!FLoaded || !FDataLink.CanModify());
}

void TDBMemo::ShowText(const QString &Text)
{
    if (toPlainText() == Text)
        return;
    ++FShowing;
    setPlainText(Text);
    --FShowing;
}

void TDBMemo::TextChanged()
{
    if (FShowing)
        return;
    // Edits that bypass the keys (the context menu, dropping) also enter edit state.
    if (!FDataLink.Editing())
        FDataLink.Edit();
    FDataLink.SetModified();
}

void TDBMemo::DataChange()
{
    TField *field = Field();
    if (!field) {
        ShowText(QString());
        FLoaded = false;
    } else if (field->IsBlob()) {
        if (FAutoDisplay || (FDataLink.Editing() && FLoaded)) {
            FLoaded = false;
            LoadMemo();
        } else {
            ShowText(UIStrings::NotLoadedValue(field->DisplayLabel()));
            FLoaded = false;
        }
    } else {
        ShowText(FFocused && FDataLink.CanModify() ? field->Text() : field->DisplayText());
        FLoaded = true;
    }
    UpdateReadOnly();
}

void TDBMemo::LoadMemo()
{
    TField *field = Field();
    if (FLoaded || !field || !field->IsBlob())
        return;
    try {
        ShowText(field->AsString());
        FLoaded = true;
    } catch (const std::exception &E) {
        ShowText(UIStrings::ValueError(QString::fromUtf8(E.what())));
    }
    UpdateReadOnly();
}

void TDBMemo::ActiveChange()
{
    if (FDataLink.Active()) {
        DataChange();
        return;
    }
    ShowText(QString());
    FDataLink.Reset();
}

void TDBMemo::UpdateData()
{
    if (FLoaded && FDataLink.CanModify())
        Field()->SetAsString(toPlainText());
}

void TDBMemo::EditingChange()
{
    if (!FDataLink.Modified())
        DataChange();
    UpdateReadOnly();
}

void TDBMemo::keyPressEvent(QKeyEvent *Event)
{
    switch (ValueKeyAction(Event, FLoaded, FDataLink)) {
    case TValueKeyAction::Pass:
        UpdateReadOnly();
        QPlainTextEdit::keyPressEvent(Event);
        return;
    case TValueKeyAction::Load:
        LoadMemo();
        break;
    case TValueKeyAction::Reset:
        FDataLink.Reset();
        break;
    case TValueKeyAction::Drop:
        break;
    }
    Event->accept();
}

void TDBMemo::insertFromMimeData(const QMimeData *Source)
{
    if (FLoaded && FDataLink.Edit())
        QPlainTextEdit::insertFromMimeData(Source);
}

void TDBMemo::focusInEvent(QFocusEvent *Event)
{
    FFocused = true;
    if (!FDataLink.Modified())
        DataChange();
    QPlainTextEdit::focusInEvent(Event);
}

void TDBMemo::focusOutEvent(QFocusEvent *Event)
{
    // Editing done: the record takes the text, or the memo shows the field again.
    FFocused = false;
    if (FDataLink.CanModify() && FDataLink.Modified()) {
        try {
            FDataLink.UpdateRecord();
        } catch (const std::exception &E) {
            ShowError(E);
        }
    } else {
        FDataLink.Reset();
    }
    QPlainTextEdit::focusOutEvent(Event);
}

TMDBMemo::TMDBMemo(QWidget *AParent) : TDBMemo(AParent)
{
    SetWordWrap(false);
    setTabChangesFocus(false);
}
