/*
 * Shows a field's text in a plain text editor and carries the user's edits back into the original
 * string, so that the parts left alone keep their exact characters. Showing a value stores the
 * string together with the document's raw text for it. Reading it back compares the current raw
 * text with the stored one and splices the changed stretch into the string. Keys and pastes reach
 * the editor only when the binding lets them.
 */
#include "controls/MDBMemo.h"

#include <QKeyEvent>
#include <QTextDocument>

namespace
{
bool IsBlockSeparator(QChar c)
{
    return c == QChar::ParagraphSeparator;
}

// Where the value's text stands at Image positions Prefix and Image.size() - Suffix: the two
// texts walk together, one separator of the image for each CR LF, CR or LF of the value.
std::pair<qsizetype, qsizetype> ValueBounds(const QString &Value, const QString &Image,
                                            qsizetype Prefix, qsizetype Suffix)
{
    const qsizetype suffixAt = Image.size() - Suffix;
    qsizetype start = -1, end = -1;
    qsizetype i = 0, j = 0;
    for (;; ++j) {
        // Both marks are tested before the loop can stop, so one lying at the very end of the
        // image is still recorded. For the value a, CR, LF, b the image has three characters, and
        // Prefix 3 gives start 4.
        if (j == Prefix)
            start = i;
        if (j == suffixAt)
            end = i;
        if (j >= Image.size() || i >= Value.size())
            break;
        const QChar v = Value.at(i);
        if (IsBlockSeparator(Image.at(j)) && (v == u'\r' || v == u'\n')) {
            i += v == u'\r' && i + 1 < Value.size() && Value.at(i + 1) == u'\n' ? 2 : 1;
        } else {
            ++i;
        }
    }
    if (start < 0)
        start = Value.size();
    if (end < 0)
        end = Value.size();
    return {start, std::max(start, end)};
}

QString LineBreakOf(const QString &Value)
{
    for (qsizetype i = 0; i < Value.size(); ++i) {
        if (Value.at(i) == u'\n')
            return QStringLiteral("\n");
        if (Value.at(i) == u'\r')
            return i + 1 < Value.size() && Value.at(i + 1) == u'\n' ? QStringLiteral("\r\n")
                                                                    : QStringLiteral("\r");
    }
    return QStringLiteral("\n");
}
} // namespace

TDBMemo::TDBMemo(QWidget *AParent) : QPlainTextEdit(AParent)
{
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::TextChanged);
    setLineWrapMode(WidgetWidth);
    UpdateReadOnly();
}

void TDBMemo::ShowText(const QString &Text)
{
    // The same value again (entering edit state) leaves the document and the caret alone.
    if (this->Text() == Text)
        return;
    // setPlainText emits textChanged at once; the counter keeps TextChanged from taking it for a
    // user's edit. FImage can only be read afterwards, as it is the document's own form of the
    // text.
    ++FShowing;
    FValue = Text;
    setPlainText(Text);
    FImage = document()->toRawText();
    --FShowing;
}

QString TDBMemo::Text() const
{
    const QString image = document()->toRawText();
    if (image == FImage)
        return FValue;
    // What changed is the part between the longest common start and end.
    const qsizetype shortest = std::min(image.size(), FImage.size());
    qsizetype prefix = 0;
    while (prefix < shortest && image.at(prefix) == FImage.at(prefix))
        ++prefix;
    // The suffix may not reach into the prefix: typing a third a after aa gives prefix 2 and
    // suffix 0, so just one character counts as inserted.
    qsizetype suffix = 0;
    while (suffix < shortest - prefix &&
           image.at(image.size() - 1 - suffix) == FImage.at(FImage.size() - 1 - suffix))
        ++suffix;
    const auto [start, end] = ValueBounds(FValue, FImage, prefix, suffix);
    QString inserted = image.mid(prefix, image.size() - prefix - suffix);
    if (inserted.contains(QChar::ParagraphSeparator))
        inserted.replace(QChar::ParagraphSeparator, LineBreakOf(FValue));
    return FValue.left(start) + inserted + FValue.mid(end);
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
    // Until the value is loaded the memo holds only a placeholder, which must not be written to
    // the field.
    if (FLoaded && FDataLink.CanModify())
        Field()->SetAsString(Text());
}

void TDBMemo::keyPressEvent(QKeyEvent *Event)
{
    if (ValueKeyPressed(Event))
        QPlainTextEdit::keyPressEvent(Event);
}

void TDBMemo::insertFromMimeData(const QMimeData *Source)
{
    // Pasted and dropped text can arrive here without passing keyPressEvent, so it needs its own
    // check.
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
