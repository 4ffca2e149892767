#pragma once

// The data-aware memo of the value panel and the record form. A long (BLOB or memo) value is
// read only when asked (AutoDisplay, or Enter); until then the memo shows the field's label in
// brackets and takes no edits.

#include "controls/dbfieldcontrol.h"

#include <QPlainTextEdit>

class TDBMemo : public QPlainTextEdit, public TFieldBinding
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *AParent = nullptr);

    bool AutoDisplay() const { return FAutoDisplay; }
    // Turning it on loads the value.
    void SetAutoDisplay(bool Value);
    bool ReadOnly() const { return FDataLink.ReadOnly; }
    void SetReadOnly(bool Value);
    bool WordWrap() const { return lineWrapMode() != NoWrap; }
    void SetWordWrap(bool Value) { setLineWrapMode(Value ? WidgetWidth : NoWrap); }
    // The memo holds the field's value, not a placeholder.
    bool Loaded() const { return FLoaded; }
    // Reads a long value that is not shown yet.
    virtual void LoadMemo();

protected:
    virtual void DataChange();
    virtual void ActiveChange();
    virtual void UpdateData();
    // Entering or leaving edit state shows the value again.
    virtual void EditingChange();

    // Shows a text without taking it for an edit.
    void ShowText(const QString &Text);
    void UpdateReadOnly();

    void keyPressEvent(QKeyEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void insertFromMimeData(const QMimeData *Source) override;

    bool FAutoDisplay = true;
    bool FFocused = false;
    bool FLoaded = false;

private:
    void TextChanged();
    int FShowing = 0;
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
