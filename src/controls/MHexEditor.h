#pragma once

// A hex editor: an offset column, the bytes in hexadecimal and the bytes as text, sixteen to a
// line. Typing in the hex column writes nibbles, typing in the text column writes the
// characters' UTF-8 bytes; both overwrite (Insert switches to inserting). Tab moves between
// the columns. TMDBHexEditor binds it to a field of the current record.

#include "controls/dbfieldcontrol.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <vector>

class QIODevice;

class TMHexEditor : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int BytesPerLine = 16;

    explicit TMHexEditor(QWidget *AParent = nullptr);

    // The bytes, byte for byte.
    QByteArray GetText() const { return FData; }
    // Replaces the content; the caret goes to the start and the undo steps are forgotten.
    void SetText(const QByteArray &S);
    void LoadFromStream(QIODevice &Stream);
    void SaveToStream(QIODevice &Stream) const;
    qint64 Size() const { return FData.size(); }

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool InsertMode() const { return FInsertMode; }
    void SetInsertMode(bool Value);
    // Which column takes typed keys: the text column or the hex column.
    bool TextColumnActive() const { return FTextColumn; }
    void SetTextColumnActive(bool Value);

    qint64 CaretPosition() const { return FCaret; }
    // Moves the caret; with Extend the selection grows from its anchor.
    void SetCaretPosition(qint64 Position, bool Extend = false);
    // From the anchor to the caret, the byte at the caret excluded.
    qint64 SelStart() const { return qMin(FAnchor, FCaret); }
    qint64 SelLength() const { return qAbs(FCaret - FAnchor); }
    void Select(qint64 Start, qint64 Length);
    void SelectAll() { Select(0, FData.size()); }
    QByteArray SelectedBytes() const { return FData.mid(SelStart(), SelLength()); }

    // Editing commands; each raises nothing and does nothing when read-only.
    void DeleteSelection();
    void InsertBytes(const QByteArray &Bytes);
    bool CanUndo() const { return !FUndo.empty(); }
    void Undo();
    // The selected bytes as raw data, and as text: hex pairs from the hex column, the bytes
    // as UTF-8 from the text column.
    virtual void CopyToClipboard();
    virtual void CutToClipboard();
    // Raw data when the clipboard has it; else hex pairs in the hex column, else the text's
    // UTF-8 bytes.
    virtual void PasteFromClipboard();

Q_SIGNALS:
    // The bytes changed through an editing command (not through SetText).
    void Changed();

protected:
    void paintEvent(QPaintEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    bool event(QEvent *Event) override;

private:
    struct TEditStep {
        qint64 Position;
        QByteArray Removed;
        QByteArray Inserted;
        qint64 CaretBefore;
        int NibbleBefore;
    };

    void Replace(qint64 Position, qint64 Count, const QByteArray &Bytes);
    void TypeHexDigit(int Digit);
    void TypeText(const QString &Text);
    void UpdateScrollBars();
    void EnsureCaretVisible();
    int LineHeight() const;
    int CharWidth() const;
    int HexX(int Column) const;
    int TextX(int Column) const;
    int ContentWidth() const;
    int VisibleLines() const;
    // The byte under a point and whether it lies in the text column; -1 outside the bytes.
    qint64 ByteAt(const QPoint &Point, bool *InText) const;

    QByteArray FData;
    qint64 FCaret = 0;
    qint64 FAnchor = 0;
    // 1 after the high nibble of the byte at the caret was typed.
    int FNibble = 0;
    bool FTextColumn = false;
    bool FInsertMode = false;
    bool FReadOnly = false;
    std::vector<TEditStep> FUndo;
};

// The byte viewer and editor of a field. A long value is read only when asked (AutoDisplay,
// or Enter); until then the editor shows the bytes of the field's label in brackets.
class TMDBHexEditor : public TMHexEditor, public TLongValueBinding
{
    Q_OBJECT
public:
    explicit TMDBHexEditor(QWidget *AParent = nullptr);

    using TLongValueBinding::ReadOnly;
    using TLongValueBinding::SetReadOnly;
    void Load() { LoadValue(); }

    void CutToClipboard() override;
    void PasteFromClipboard() override;

protected:
    void UpdateData() override;
    void ShowText(const QString &Text) override { ShowBytes(Text.toUtf8()); }
    void ShowFieldValue(TField *Field) override;
    void ShowLongValue(TField *Field) override;
    void SetControlReadOnly(bool Value) override { TMHexEditor::SetReadOnly(Value); }

    void keyPressEvent(QKeyEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;

private:
    void ShowBytes(const QByteArray &Bytes);
};
