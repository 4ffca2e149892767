#pragma once

// The record form: the current row as one labelled data-aware control per visible field,
// stacked in a scroll box. Rebuilt when its dataset opens or is replaced, emptied when it
// closes; the focused control's field is reported so the grid's column can follow it.

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QScrollArea;
class TDataLink;
class TDataSet;
class TDataSource;
class TField;

class TDataFormFrame : public QWidget
{
    Q_OBJECT
public:
    using TFieldChangeEvent = std::function<void(TField *Field)>;

    explicit TDataFormFrame(QWidget *AOwner = nullptr);
    ~TDataFormFrame() override;

    TDataSource *GetDataSource() const { return DataSource; }
    void SetDataSource(TDataSource *Value);
    TField *GetCurrentField() const { return CurrentField; }
    void SetCurrentField(TField *Field);
    // Focuses the first control bound to Field.
    void FocusField(TField *Field);
    void BuildControls(TDataSet *DataSet);
    void ClearControls();
    void SetPopupMenu(QMenu *Menu) { PopupMenu = Menu; }
    QMenu *GetPopupMenu() const { return PopupMenu; }
    TDataLink *GetDataLink() const { return DataLink.get(); }
    // The labels and controls made by BuildControls, in creation order.
    const std::vector<QWidget *> &GetControls() const { return Controls; }
    // The field a created control is bound to; none for labels.
    static TField *ControlField(const QWidget *Control);

    QScrollArea *FormScrollBox = nullptr;
    TFieldChangeEvent OnFieldChange;

protected:
    void focusInEvent(QFocusEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void ControlEnter(QWidget *Sender);
    void AddControl(QWidget *Control);

    QWidget *Content = nullptr;
    std::vector<QWidget *> Controls;
    TDataSource *DataSource = nullptr;
    std::unique_ptr<TDataLink> DataLink;
    TField *CurrentField = nullptr;
    QWidget *FocusedControl = nullptr;
    QMenu *PopupMenu = nullptr;
};
