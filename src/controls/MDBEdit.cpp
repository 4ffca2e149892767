#include "controls/MDBEdit.h"

#include "core/helpers.h"

#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace
{
// QLineEdit's own limit counts UTF-16 units and cuts surrogate pairs.
class TLengthValidator : public QValidator
{
public:
    explicit TLengthValidator(TMDBEdit *Edit) : QValidator(Edit), FEdit(Edit) {}
    State validate(QString &Input, int &Pos) const override
    {
        return FEdit->LimitLength(Input, Pos);
    }

private:
    TMDBEdit *FEdit;
};

qsizetype CodePoints(const QString &Text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < Text.size(); ++i, ++count)
        if (Text.at(i).isHighSurrogate() && i + 1 < Text.size() && Text.at(i + 1).isLowSurrogate())
            ++i;
    return count;
}
} // namespace

TMDBEdit::TMDBEdit(QWidget *AParent) : QLineEdit(AParent)
{
    setValidator(new TLengthValidator(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString &Text) { FAccepted = Text; });
    FDataLink.OnDataChange = [this] {
        // A hidden edit (the record form behind the grid) lays its text out only once it is
        // shown: each post and move of the record would otherwise lay out every field's text.
        // Nothing can be typed into it meanwhile, so its text goes into no record.
        if (!isVisible() && window()->isVisible() && !FFocused) {
            FStale = true;
            return;
        }
        FStale = false;
        DataChange();
    };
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
}

QValidator::State TMDBEdit::LimitLength(QString &Text, int &Pos) const
{
    if (FShowing || FMaxLength <= 0)
        return QValidator::Acceptable;
    const qsizetype count = CodePoints(Text);
    if (count <= FMaxLength)
        return QValidator::Acceptable;
    // Only what this edit added is cut, from the end of what it inserted (the caret).
    const qsizetype cut = std::min(count - FMaxLength, count - CodePoints(FAccepted));
    if (cut <= 0)
        return QValidator::Acceptable;
    int start = Pos;
    for (qsizetype k = 0; k < cut && start > 0; ++k) {
        --start;
        if (Text.at(start).isLowSurrogate() && start > 0 && Text.at(start - 1).isHighSurrogate())
            --start;
    }
    Text.remove(start, Pos - start);
    Pos = start;
    // Nothing of the edit fits: it is refused as a whole.
    return Text == FAccepted ? QValidator::Invalid : QValidator::Acceptable;
}

void TMDBEdit::ShowText(const QString &Text)
{
    ++FShowing;
    setText(Text);
    --FShowing;
}

void TMDBEdit::UpdateReadOnly()
{
    setReadOnly(!FDataLink.CanModify());
}

void TMDBEdit::DataChange()
{
    TField *field = Field();
    if (!field) {
        ShowText(QString());
    } else {
        setAlignment(field->Alignment() | Qt::AlignVCenter);
        if (field->DataType() == ftString && FMaxLength == 0 && field->Size() > 0)
            SetMaxLength(field->Size());
        if (FFocused && FDataLink.CanModify()) {
            ShowText(field->Text());
            selectAll();
        } else {
            ShowText(field->DisplayText());
        }
    }
    UpdateReadOnly();
}

void TMDBEdit::showEvent(QShowEvent *Event)
{
    if (std::exchange(FStale, false))
        DataChange();
    QLineEdit::showEvent(Event);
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
