/*
 * Shows bytes as rows of an offset, a hex column and a text column, and edits them at a caret
 * shared by both columns. User edits go through Replace, which records an undo step, changes FData
 * and emits Changed; FReadOnly is checked before it is reached, and the callers place the caret
 * afterwards. Painting and mouse hits share the same column arithmetic, in character widths. The
 * data-aware editor at the end fills the bytes from a field without emitting Changed, takes
 * Changed as the user's edit, and writes the bytes back in UpdateData.
 */
#include "controls/MHexEditor.h"

#include "core/helpers.h"
#include "resources/uistrings.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>

namespace
{
const QString RawBytesMime = QStringLiteral("application/octet-stream");
constexpr int Margin = 4;
// Characters before the hex column: eight offset digits and two blanks.
constexpr int HexStart = 10;
// Characters before the text column: the hex column (three per byte, one more blank in the
// middle) and two blanks.
constexpr int TextStart = HexStart + TMHexEditor::BytesPerLine * 3 + 1 + 2;

char HexDigit(int Value)
{
    // The mask also removes the sign bits of a shifted negative char: 0xA7 is -89 where char is
    // signed, shifted by 4 it is -6, and the mask leaves 0xA.
    return "0123456789ABCDEF"[Value & 0xF];
}

// Printable ASCII stands for itself and any other byte for a dot: 0x41 gives A, while 0x0A and
// 0xC3 give dots. Each byte thus keeps exactly one cell, even inside a multi-byte UTF-8 character.
QChar Shown(char Byte)
{
    const auto c = static_cast<uchar>(Byte);
    return c >= 0x20 && c < 0x7F ? QChar(c) : QChar(u'.');
}
} // namespace

TMHexEditor::TMHexEditor(QWidget *AParent) : QAbstractScrollArea(AParent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    UpdateScrollBars();
}

// Replaces all the data without emitting Changed, so a loaded value does not count as an edit. The
// undo steps hold positions in the old data and have to go with it.
void TMHexEditor::SetText(const QByteArray &S)
{
    FData = S;
    FCaret = FAnchor = 0;
    FNibble = 0;
    FUndo.clear();
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void TMHexEditor::LoadFromStream(QIODevice &Stream)
{
    SetText(Stream.readAll());
}

void TMHexEditor::SaveToStream(QIODevice &Stream) const
{
    Stream.write(FData);
}

void TMHexEditor::SetInsertMode(bool Value)
{
    FInsertMode = Value;
    viewport()->update();
}

void TMHexEditor::SetTextColumnActive(bool Value)
{
    FTextColumn = Value;
    FNibble = 0;
    viewport()->update();
}

void TMHexEditor::SetCaretPosition(qint64 Position, bool Extend)
{
    // The size itself is a valid position: the caret then stands after the last byte, where typing
    // appends. Callers may pass targets out of range and rely on this clamp.
    FCaret = qBound<qint64>(0, Position, FData.size());
    if (!Extend)
        FAnchor = FCaret;
    // A caret that moves gives up a half-typed byte, so the next hex digit starts with the high
    // half again.
    FNibble = 0;
    EnsureCaretVisible();
    viewport()->update();
}

void TMHexEditor::Select(qint64 Start, qint64 Length)
{
    // The anchor stays at the start and the caret goes to the end, so a later move with Shift
    // extends or shrinks the selection from its end.
    FAnchor = qBound<qint64>(0, Start, FData.size());
    FCaret = qBound<qint64>(0, Start + Length, FData.size());
    FNibble = 0;
    EnsureCaretVisible();
    viewport()->update();
}

// ---- editing ----------------------------------------------------------------------------------

void TMHexEditor::Replace(qint64 Position, qint64 Count, const QByteArray &Bytes)
{
    // The removed bytes, the caret and the nibble are saved before anything changes. Overwriting
    // 41 with 42 at position 5 stores both bytes, and Undo puts 41 back over the one byte at 5.
    // This method does not test FReadOnly; whoever calls it must have done so.
    FUndo.push_back({Position, FData.mid(Position, Count), Bytes, FCaret, FNibble});
    FData.replace(Position, Count, Bytes);
    UpdateScrollBars();
    viewport()->update();
    Q_EMIT Changed();
}

void TMHexEditor::DeleteSelection()
{
    if (FReadOnly || SelLength() == 0)
        return;
    // The start is kept in a local because Replace leaves the caret and the anchor where they
    // were; SetCaretPosition then brings both to the start and ends the selection.
    const qint64 start = SelStart();
    Replace(start, SelLength(), QByteArray());
    SetCaretPosition(start);
}

void TMHexEditor::InsertBytes(const QByteArray &Bytes)
{
    if (FReadOnly || Bytes.isEmpty())
        return;
    // Deleting the selection moves the caret, so the insert position is read after it. The two
    // changes are separate undo steps.
    DeleteSelection();
    const qint64 at = FCaret;
    Replace(at, 0, Bytes);
    SetCaretPosition(at + Bytes.size());
}

void TMHexEditor::Undo()
{
    if (FReadOnly || FUndo.empty())
        return;
    const TEditStep step = FUndo.back();
    FUndo.pop_back();
    // Works on FData directly, since going through Replace would record the undo as a new step.
    // The number of bytes to take out is the length of what the step put in.
    FData.replace(step.Position, step.Inserted.size(), step.Removed);
    UpdateScrollBars();
    SetCaretPosition(step.CaretBefore);
    // Must follow SetCaretPosition, which clears the nibble. Undoing the second digit of a byte
    // thus returns to its low half.
    FNibble = step.NibbleBefore;
    Q_EMIT Changed();
}

// Types one half of a byte at a time, the high half first. Overwriting 9C with the digits 4 and 1
// gives 4C, then 41, and only then does the caret move on. In insert mode, or after the last byte,
// the first digit adds the new byte 40 instead. Each digit is an undo step of its own.
void TMHexEditor::TypeHexDigit(int Digit)
{
    DeleteSelection();
    if (FNibble == 0) {
        const bool add = FInsertMode || FCaret >= FData.size();
        const char low = add ? 0 : char(FData[FCaret] & 0x0F);
        Replace(FCaret, add ? 0 : 1, QByteArray(1, char((Digit << 4) | low)));
        // SetCaretPosition is not used here because it would reset the nibble that the next digit
        // depends on.
        FAnchor = FCaret;
        FNibble = 1;
    } else {
        Replace(FCaret, 1, QByteArray(1, char((FData[FCaret] & 0xF0) | Digit)));
        SetCaretPosition(FCaret + 1);
    }
    EnsureCaretVisible();
}

void TMHexEditor::TypeText(const QString &Text)
{
    const QByteArray bytes = Text.toUtf8();
    DeleteSelection();
    const qint64 at = FCaret;
    // Overwriting counts UTF-8 bytes, not characters, so é replaces two bytes. The count is cut at
    // the end of the data: with one byte left, that byte is replaced and the data grows by one.
    const qint64 over = FInsertMode ? 0 : qMin<qint64>(bytes.size(), FData.size() - at);
    Replace(at, over, bytes);
    SetCaretPosition(at + bytes.size());
}

void TMHexEditor::CopyToClipboard()
{
    if (SelLength() == 0)
        return;
    const QByteArray bytes = SelectedBytes();
    auto *mime = new QMimeData;
    // The raw bytes go along with the text so that a paste into a hex editor gets them back
    // exactly. The text form follows the active column: the bytes 4A 0F become "4A 0F" from the
    // hex column.
    mime->setData(RawBytesMime, bytes);
    mime->setText(FTextColumn ? QString::fromUtf8(bytes)
                              : QString::fromLatin1(bytes.toHex(' ').toUpper()));
    QApplication::clipboard()->setMimeData(mime);
}

void TMHexEditor::CutToClipboard()
{
    // The copy has to come first, as deleting ends the selection. In a read-only editor the copy
    // is still made and DeleteSelection does nothing.
    CopyToClipboard();
    DeleteSelection();
}

void TMHexEditor::PasteFromClipboard()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime || FReadOnly)
        return;
    // Raw bytes are preferred to text, which may have lost bytes that are not valid UTF-8.
    if (mime->hasFormat(RawBytesMime)) {
        InsertBytes(mime->data(RawBytesMime));
        return;
    }
    const QString text = mime->text();
    static const QRegularExpression hexPairs(QStringLiteral("^\\s*([0-9A-Fa-f]{2}\\s*)+$"));
    // Text made up of hex pairs is read as bytes only in the hex column: "4A 0F" inserts two bytes
    // there, but its five characters in the text column. Any other text goes in as UTF-8.
    if (!FTextColumn && hexPairs.match(text).hasMatch())
        InsertBytes(QByteArray::fromHex(text.toLatin1()));
    else
        InsertBytes(text.toUtf8());
}

// ---- keys and mouse ---------------------------------------------------------------------------

bool TMHexEditor::event(QEvent *Event)
{
    // Tab moves between the columns instead of to the next control.
    if (Event->type() == QEvent::KeyPress) {
        // QWidget::event would use Tab to move the focus before keyPressEvent saw it, so the key
        // is handed over here.
        auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(Event);
}

void TMHexEditor::keyPressEvent(QKeyEvent *Event)
{
    const bool shift = Event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = Event->modifiers() & Qt::ControlModifier;
    if (Event->matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else if (Event->matches(QKeySequence::Copy)) {
        CopyToClipboard();
    } else if (Event->matches(QKeySequence::Cut)) {
        CutToClipboard();
    } else if (Event->matches(QKeySequence::Paste)) {
        PasteFromClipboard();
    } else if (Event->matches(QKeySequence::Undo)) {
        Undo();
    } else {
        const qint64 lineStart = FCaret - FCaret % BytesPerLine;
        const qint64 page = qint64(VisibleLines()) * BytesPerLine;
        // The moves below do no range checks of their own, as SetCaretPosition clamps them: Up in
        // the first row goes to position 0.
        switch (Event->key()) {
        case Qt::Key_Left:
            SetCaretPosition(FCaret - 1, shift);
            break;
        case Qt::Key_Right:
            SetCaretPosition(FCaret + 1, shift);
            break;
        case Qt::Key_Up:
            SetCaretPosition(FCaret - BytesPerLine, shift);
            break;
        case Qt::Key_Down:
            SetCaretPosition(FCaret + BytesPerLine, shift);
            break;
        case Qt::Key_PageUp:
            SetCaretPosition(FCaret - page, shift);
            break;
        case Qt::Key_PageDown:
            SetCaretPosition(FCaret + page, shift);
            break;
        case Qt::Key_Home:
            SetCaretPosition(ctrl ? 0 : lineStart, shift);
            break;
        case Qt::Key_End:
            // The caret lands on the row's last byte, not behind it. In a last row that is not
            // full, the clamp puts it after the last byte of the data.
            SetCaretPosition(ctrl ? FData.size() : lineStart + BytesPerLine - 1, shift);
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            SetTextColumnActive(!FTextColumn);
            break;
        case Qt::Key_Insert:
            SetInsertMode(!FInsertMode);
            break;
        case Qt::Key_Backspace:
            if (FReadOnly)
                break;
            if (SelLength() > 0) {
                DeleteSelection();
            } else if (FCaret > 0) {
                Replace(FCaret - 1, 1, QByteArray());
                // Replace has not moved the caret, so it still has to step back over the byte that
                // is gone.
                SetCaretPosition(FCaret - 1);
            }
            break;
        case Qt::Key_Delete:
            if (FReadOnly)
                break;
            if (SelLength() > 0)
                DeleteSelection();
            else if (FCaret < FData.size())
                Replace(FCaret, 1, QByteArray());
            break;
        default: {
            const QString text = Event->text();
            if (FReadOnly || text.isEmpty() || !text.at(0).isPrint() ||
                (Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                // Keys with no use here go to the base class, and the return skips the accept at
                // the end so that a parent may still handle them.
                QAbstractScrollArea::keyPressEvent(Event);
                return;
            }
            if (FTextColumn) {
                TypeText(text);
            } else {
                // A printable key that is no hex digit changes nothing in the hex column, but
                // still counts as handled.
                bool ok = false;
                const int digit = text.left(1).toInt(&ok, 16);
                if (ok)
                    TypeHexDigit(digit);
            }
        }
        }
    }
    Event->accept();
}

// Adds the scroll offsets to turn a viewport point into a byte position. A point past the data
// gives the size; one dragged above the viewport can give a negative result, which
// SetCaretPosition clamps.
qint64 TMHexEditor::ByteAt(const QPoint &Point, bool *InText) const
{
    const int x = Point.x() + horizontalScrollBar()->value();
    const qint64 line = verticalScrollBar()->value() + Point.y() / LineHeight();
    int column = 0;
    *InText = x >= TextX(0) - CharWidth();
    if (*InText) {
        column = (x - TextX(0)) / qMax(1, CharWidth());
    } else {
        // The border between two bytes lies half a character before the next one, so a click in
        // the gap goes to the nearer side.
        while (column < BytesPerLine - 1 && x >= HexX(column + 1) - CharWidth() / 2)
            ++column;
    }
    column = qBound(0, column, BytesPerLine - 1);
    return qMin<qint64>(line * BytesPerLine + column, FData.size());
}

void TMHexEditor::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    bool inText = false;
    const qint64 position = ByteAt(Event->position().toPoint(), &inText);
    FTextColumn = inText;
    SetCaretPosition(position, Event->modifiers() & Qt::ShiftModifier);
}

void TMHexEditor::mouseMoveEvent(QMouseEvent *Event)
{
    if (!(Event->buttons() & Qt::LeftButton))
        return;
    bool inText = false;
    // The column under the pointer is ignored while dragging, so the column chosen by the press
    // stays active.
    SetCaretPosition(ByteAt(Event->position().toPoint(), &inText), true);
}

// ---- geometry and painting --------------------------------------------------------------------

int TMHexEditor::LineHeight() const
{
    return fontMetrics().height();
}

int TMHexEditor::CharWidth() const
{
    return fontMetrics().horizontalAdvance(u'0');
}

int TMHexEditor::HexX(int Column) const
{
    // With characters 8 pixels wide, column 0 starts at 4 + 10 * 8 = 84, and each further byte
    // adds 24 pixels, with 8 more from the middle of the row on.
    return Margin + (HexStart + Column * 3 + (Column >= BytesPerLine / 2 ? 1 : 0)) * CharWidth();
}

int TMHexEditor::TextX(int Column) const
{
    return Margin + (TextStart + Column) * CharWidth();
}

int TMHexEditor::ContentWidth() const
{
    return TextX(BytesPerLine) + Margin;
}

int TMHexEditor::VisibleLines() const
{
    // Never less than one, so that the page keys still move the caret in a very low viewport.
    return qMax(1, viewport()->height() / qMax(1, LineHeight()));
}

void TMHexEditor::UpdateScrollBars()
{
    // One line more than the bytes fill, for the caret after the last byte.
    const qint64 lines = FData.size() / BytesPerLine + 1;
    verticalScrollBar()->setRange(0, int(qMax<qint64>(0, lines - VisibleLines())));
    verticalScrollBar()->setPageStep(VisibleLines());
    horizontalScrollBar()->setRange(0, qMax(0, ContentWidth() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void TMHexEditor::EnsureCaretVisible()
{
    // Scrolls by the least that shows the caret's row: with 10 visible rows, a caret in row 14
    // below the view makes row 5 the first one.
    const qint64 line = FCaret / BytesPerLine;
    QScrollBar *bar = verticalScrollBar();
    if (line < bar->value())
        bar->setValue(int(line));
    else if (line >= bar->value() + VisibleLines())
        bar->setValue(int(line - VisibleLines() + 1));
}

void TMHexEditor::resizeEvent(QResizeEvent *Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    UpdateScrollBars();
}

void TMHexEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QPalette &pal = palette();
    painter.fillRect(viewport()->rect(), pal.color(QPalette::Base));
    // Only the horizontal offset is translated; the vertical bar counts rows and is applied
    // through firstLine.
    painter.translate(-horizontalScrollBar()->value(), 0);
    const int lineHeight = LineHeight();
    const int charWidth = CharWidth();
    const int ascent = fontMetrics().ascent();
    const qint64 firstLine = verticalScrollBar()->value();
    const qint64 selStart = SelStart();
    const qint64 selEnd = selStart + SelLength();
    // Goes one row past the whole visible ones to fill a row cut off at the bottom.
    for (int i = 0; i <= VisibleLines(); ++i) {
        const qint64 offset = (firstLine + i) * BytesPerLine;
        // A row that starts exactly at the end of the data is still drawn, since the caret may
        // stand there.
        if (offset > FData.size())
            break;
        const int top = i * lineHeight;
        painter.setPen(pal.color(QPalette::PlaceholderText));
        painter.drawText(Margin, top + ascent,
                         QStringLiteral("%1").arg(offset, 8, 16, QChar(u'0')).toUpper());
        for (int column = 0; column < BytesPerLine; ++column) {
            const qint64 position = offset + column;
            const QRect hexCell(HexX(column), top, 2 * charWidth, lineHeight);
            const QRect textCell(TextX(column), top, charWidth, lineHeight);
            // Comes before the end-of-data test below, otherwise the caret after the last byte
            // would not be painted.
            if (position == FCaret) {
                // The caret: filled in the column that takes keys, framed in the other.
                const QRect active = FTextColumn ? textCell
                                                 : QRect(hexCell.left() + FNibble * charWidth, top,
                                                         charWidth, lineHeight);
                const QRect other = FTextColumn ? hexCell : textCell;
                painter.fillRect(active, FInsertMode ? pal.color(QPalette::Mid)
                                                     : pal.color(QPalette::Highlight).lighter(150));
                painter.setPen(pal.color(QPalette::Mid));
                painter.drawRect(other.adjusted(0, 0, -1, -1));
            }
            if (position >= FData.size())
                break;
            const bool selected = position >= selStart && position < selEnd;
            if (selected) {
                painter.fillRect(hexCell, pal.color(QPalette::Highlight));
                painter.fillRect(textCell, pal.color(QPalette::Highlight));
            }
            painter.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
            const char byte = FData[position];
            const char pair[] = {HexDigit(byte >> 4), HexDigit(byte), 0};
            painter.drawText(hexCell.left(), top + ascent, QString::fromLatin1(pair));
            painter.drawText(textCell.left(), top + ascent, QString(Shown(byte)));
        }
    }
}

// ---- TMDBHexEditor ----------------------------------------------------------------------------

TMDBHexEditor::TMDBHexEditor(QWidget *AParent) : TMHexEditor(AParent)
{
    // SetText does not emit Changed, so showing a field's value does not come back here as an
    // edit.
    connect(this, &TMHexEditor::Changed, this, [this] { ContentEdited(); });
    UpdateReadOnly();
}

void TMDBHexEditor::ShowBytes(const QByteArray &Bytes)
{
    // Setting the same bytes again would throw away the caret, the scroll position and the undo
    // steps.
    if (Bytes != GetText())
        SetText(Bytes);
}

void TMDBHexEditor::ShowFieldValue(TField *Field)
{
    // Binary values as they are; other values as the UTF-8 bytes of their text.
    if (Field->IsBinary())
        ShowBytes(Field->AsBytes());
    else
        ShowText(FFocused && FDataLink.CanModify() ? Field->Text() : Field->DisplayText());
}

void TMDBHexEditor::ShowLongValue(TField *Field)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    Field->SaveToStream(stream);
    // Writing leaves the buffer's position at its end, so it is rewound before the bytes are read.
    stream.seek(0);
    ShowBytes(stream.readAll());
}

void TMDBHexEditor::UpdateData()
{
    // Without a loaded value the bytes held here are not the field's own and must not replace it.
    if (!FLoaded || !FDataLink.CanModify())
        return;
    TField *field = Field();
    if (field->IsBlob()) {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        SaveToStream(stream);
        stream.seek(0);
        field->LoadFromStream(stream);
    } else {
        // Raw for binary and text fields, converted from the text for the others.
        field->SetAsBytes(GetText());
    }
}

void TMDBHexEditor::CutToClipboard()
{
    // Asks the link for the edit state before the base class changes any bytes; a value not yet
    // loaded never asks for it.
    if (FLoaded)
        FDataLink.Edit();
    TMHexEditor::CutToClipboard();
}

void TMDBHexEditor::PasteFromClipboard()
{
    if (FLoaded)
        FDataLink.Edit();
    TMHexEditor::PasteFromClipboard();
}

void TMDBHexEditor::keyPressEvent(QKeyEvent *Event)
{
    // Tab only moves between the columns.
    if (Event->key() == Qt::Key_Tab || Event->key() == Qt::Key_Backtab || ValueKeyPressed(Event))
        TMHexEditor::keyPressEvent(Event);
}

void TMDBHexEditor::focusInEvent(QFocusEvent *Event)
{
    FocusEntered();
    TMHexEditor::focusInEvent(Event);
}

void TMDBHexEditor::focusOutEvent(QFocusEvent *Event)
{
    EditingDone();
    TMHexEditor::focusOutEvent(Event);
}
