#pragma once

// The data-aware memo of the value panel and the record form. A long (BLOB or memo) value is
// read only when asked (AutoDisplay, or Enter); until then the memo shows the field's label in
// brackets and takes no edits.
//
// The memo edits the value itself: the text document keeps one paragraph separator for each
// line break (CR LF, CR, LF) and toPlainText() turns U+2028 and no-break spaces into LF and
// blanks, so the value shown is kept, and what the user changed in the document is applied to
// it. A line break typed takes the form of the value's first one (LF when it has none).

#include "controls/dbfieldcontrol.h"

#include <QPlainTextEdit>

class TDBMemo : public QPlainTextEdit, public TLongValueBinding
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *AParent = nullptr);

    bool WordWrap() const { return lineWrapMode() != NoWrap; }
    void SetWordWrap(bool Value) { setLineWrapMode(Value ? WidgetWidth : NoWrap); }
    void LoadMemo() { LoadValue(); }
    // The value as the memo holds it now: the text shown with the user's edits.
    QString Text() const;

protected:
    void UpdateData() override;
    void ShowText(const QString &Text) override;
    void ShowFieldValue(TField *Field) override;
    void ShowLongValue(TField *Field) override;
    void SetControlReadOnly(bool Value) override { setReadOnly(Value); }

    void keyPressEvent(QKeyEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void insertFromMimeData(const QMimeData *Source) override;

private:
    void TextChanged();
    int FShowing = 0;
    QString FValue; // the text shown
    QString FImage; // the document's raw text right after showing it
};

// The memo of the data pages: no word wrap, and Tab types a Tab. Wide string, wide character
// and wide memo fields hold UTF-8 text like every text field of the dataset framework, so the
// memo's own steps show them and write them back unchanged.
class TMDBMemo : public TDBMemo
{
    Q_OBJECT
public:
    explicit TMDBMemo(QWidget *AParent = nullptr);
};
