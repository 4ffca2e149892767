#pragma once

#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <memory>

class QKeyEvent;
class TMStringGrid;

// A key filter of an in-cell editor: it sees each typed character and drops it by setting Key
// to a null character (or replaces it with another one).
using TKeyPressEvent = std::function<void(QObject *Sender, QChar &Key)>;

enum TComboBoxStyle { csDropDown, csDropDownList };

// The text editor the grid opens on an ordinary cell.
class TStringCellEditor : public QLineEdit
{
    Q_OBJECT
public:
    TStringCellEditor(TMStringGrid *AGrid, int ACol, int ARow, QWidget *AParent);

    int Col() const { return FCol; }
    int Row() const { return FRow; }
    TKeyPressEvent OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent *Event) override;

private:
    TMStringGrid *FGrid = nullptr;
    int FCol;
    int FRow;
};

// The drop-down editor of a pick-list column: csDropDown also takes typed text, csDropDownList
// offers only the pick list's items.
class TPickListCellEditor : public QComboBox
{
    Q_OBJECT
public:
    TPickListCellEditor(TMStringGrid *AGrid, int ACol, int ARow, QWidget *AParent);

    int Col() const { return FCol; }
    int Row() const { return FRow; }
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    // Shows the text: the matching item, or the typed text on an editable box.
    void SetValue(const QString &Text);
    TKeyPressEvent OnKeyPress;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void Changed(const QString &Text);

    TMStringGrid *FGrid = nullptr;
    int FCol;
    int FRow;
    TComboBoxStyle FStyle = csDropDown;
    bool FLoading = false;
};

// Runs a key filter over a typed character: Event itself when the filter let it pass, none
// when it dropped it, else a replacement stored in Replaced.
QKeyEvent *FilterKeyPress(QObject *Sender, const TKeyPressEvent &Filter, QKeyEvent *Event,
                          std::unique_ptr<QKeyEvent> &Replaced);
