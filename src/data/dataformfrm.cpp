/*
 * Shows a dataset's current row as a column of bound controls and keeps track of which field has
 * the focus. A data link reports opening, closing and layout changes, which lead to a rebuild or a
 * clear. Each bound control carries its field as a property; that is how a focus event caught by
 * the event filter becomes the current field and a call to the change callback. The popup menu
 * must be set before the controls are built, since they are wired to it as they are added.
 */
#include "data/dataformfrm.h"

#include "controls/MDBCheckBox.h"
#include "controls/MDBEdit.h"
#include "controls/MDBMemo.h"
#include "data/dbdatetimepicker.h"
#include "platform/dataset/datalink.h"
#include "resources/uistrings.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

namespace
{
const char *const FieldProperty = "quornellFormField";

bool IsMemoType(TFieldType Type)
{
    return Type == ftMemo || Type == ftFmtMemo || Type == ftWideMemo;
}

bool IsDateTimeType(TFieldType Type)
{
    return Type == ftDate || Type == ftTime || Type == ftDateTime || Type == ftTimeStamp;
}
} // namespace

TDataFormFrame::TDataFormFrame(QWidget *AOwner) : QWidget(AOwner), DataLink(new TDataLink)
{
    setObjectName(QStringLiteral("DataForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FormScrollBox = new QScrollArea(this);
    FormScrollBox->setObjectName(QStringLiteral("FormScrollBox"));
    FormScrollBox->setFrameShape(QFrame::NoFrame);
    // Content keeps the size BuildControls gives it, and the box scrolls when that exceeds the
    // view.
    FormScrollBox->setWidgetResizable(false);
    Content = new QWidget;
    FormScrollBox->setWidget(Content);
    layout->addWidget(FormScrollBox);
    setFocusPolicy(Qt::StrongFocus);

    // A new or opened dataset builds the controls, a closed one removes them.
    DataLink->OnActiveChange = [this] {
        if (DataLink->Active())
            BuildControls(DataLink->DataSet());
        else
            ClearControls();
    };
    DataLink->OnLayoutChange = [this] {
        if (DataLink->Active())
            BuildControls(DataLink->DataSet());
    };
}

TDataFormFrame::~TDataFormFrame()
{
    // The callbacks go first, so that detaching the link cannot call back into a frame being
    // destroyed. The controls are then removed while Content still exists.
    DataLink->OnActiveChange = nullptr;
    DataLink->OnLayoutChange = nullptr;
    DataLink->SetDataSource(nullptr);
    ClearControls();
}

void TDataFormFrame::SetDataSource(TDataSource *Value)
{
    if (Value == DataSource)
        return;
    // Stored before the link is switched, because the link may report an active dataset at once
    // and BuildControls binds the new controls to DataSource.
    DataSource = Value;
    DataLink->SetDataSource(Value);
    if (!DataLink->Active())
        ClearControls();
}

void TDataFormFrame::SetCurrentField(TField *Field)
{
    if (Field == CurrentField)
        return;
    CurrentField = Field;
    if (OnFieldChange)
        OnFieldChange(Field);
}

TField *TDataFormFrame::ControlField(const QWidget *Control)
{
    if (!Control)
        return nullptr;
    const QVariant value = Control->property(FieldProperty);
    return value.isValid() ? static_cast<TField *>(value.value<void *>()) : nullptr;
}

void TDataFormFrame::FocusField(TField *Field)
{
    if (!Field)
        return;
    for (QWidget *control : Controls) {
        // The Null box carries the same field as the control beside it, so it is passed over. The
        // search ends at the first match, even when that control cannot take the focus.
        if (ControlField(control) != Field || qobject_cast<QLabel *>(control) ||
            qobject_cast<TMDBNullCheckBox *>(control))
            continue;
        if (control->isEnabled() && control->isVisible())
            control->setFocus();
        return;
    }
}

void TDataFormFrame::focusInEvent(QFocusEvent *Event)
{
    QWidget::focusInEvent(Event);
    FocusField(CurrentField);
}

void TDataFormFrame::ClearControls()
{
    // The current field is reset directly, not through SetCurrentField, so clearing the form does
    // not call OnFieldChange.
    FocusedControl = nullptr;
    CurrentField = nullptr;
    std::vector<QWidget *> controls;
    // The list is emptied before the deletes, so code they set off does not find deleted controls
    // in it.
    controls.swap(Controls);
    for (QWidget *control : controls)
        delete control;
    Content->resize(0, 0);
}

void TDataFormFrame::AddControl(QWidget *Control)
{
    Controls.push_back(Control);
    Control->installEventFilter(this);
    if (PopupMenu) {
        Control->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(Control, &QWidget::customContextMenuRequested, this, [this, Control](QPoint At) {
            // A right click makes the control's field current before the menu opens, so the menu's
            // commands meet the field that was clicked.
            ControlEnter(Control);
            if (PopupMenu)
                PopupMenu->popup(Control->mapToGlobal(At));
        });
    }
}

bool TDataFormFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::FocusIn)
        if (auto *control = qobject_cast<QWidget *>(Watched))
            ControlEnter(control);
    return QWidget::eventFilter(Watched, Event);
}

void TDataFormFrame::BuildControls(TDataSet *DataSet)
{
    ClearControls();
    if (!DataSet || !DataSet->Active())
        return;
    int y = 0;
    for (TField *field : DataSet->Fields()) {
        if (!field->Visible())
            continue;
        const bool readOnly = field->ReadOnly();
        auto *label = new QLabel(field->FieldName() + u':', Content);
        // The label sits at y + 12 and its control 4 higher, at y + 8. From y = 0, a control 24
        // high ends at 32 and the next field starts from y = 36.
        label->move(8, y + 12);
        label->adjustSize();
        AddControl(label);

        QWidget *control = nullptr;
        const TFieldType type = field->DataType();
        TDBDateTimePicker::TKind pickerKind = TDBDateTimePicker::DateAndTime;
        if (type == ftBoolean) {
            auto *box = new TMDBCheckBox(Content);
            box->setText(field->FieldName());
            box->SetReadOnly(readOnly);
            box->SetDataSource(DataSource);
            box->SetDataField(field->FieldName());
            // The check box shows the field's name itself. The emptied label stays, as the
            // control's position is taken from it.
            label->clear();
            control = box;
        } else if (IsDateTimeType(type)) {
            pickerKind = type == ftDate   ? TDBDateTimePicker::DateOnly
                         : type == ftTime ? TDBDateTimePicker::TimeOnly
                                          : TDBDateTimePicker::DateAndTime;
            auto *picker = new TDBDateTimePicker(pickerKind, Content);
            picker->SetDataSource(DataSource);
            picker->SetDataField(field->FieldName());
            picker->SetReadOnly(readOnly);
            control = picker;
        } else if (IsMemoType(type)) {
            auto *memo = new TMDBMemo(Content);
            memo->resize(256, 90);
            memo->SetReadOnly(readOnly);
            memo->SetDataSource(DataSource);
            memo->SetDataField(field->FieldName());
            control = memo;
        } else {
            auto *edit = new TMDBEdit(Content);
            edit->resize(256, edit->sizeHint().height());
            // A blob that is not a memo can be seen in the line edit but not typed over.
            edit->SetReadOnly(readOnly || field->IsBlob());
            edit->SetDataSource(DataSource);
            edit->SetDataField(field->FieldName());
            control = edit;
        }
        // Other controls are at least 256 wide, while a check box takes the size of its caption.
        if (control->width() < 256 && !qobject_cast<TMDBCheckBox *>(control))
            control->resize(256, control->sizeHint().height());
        else if (qobject_cast<TMDBCheckBox *>(control))
            control->adjustSize();
        control->move(0, label->y() - 4);
        control->setProperty(FieldProperty, QVariant::fromValue<void *>(field));
        AddControl(control);
        y = control->y() + control->height() + 4;

        // Only a field that may be empty gets a Null box; it carries the field too, so focusing it
        // also makes that field current.
        if (!field->Required()) {
            auto *null = new TMDBNullCheckBox(Content);
            null->setText(UIStrings::Null());
            null->SetReadOnly(readOnly);
            null->SetDataSource(DataSource);
            null->SetDataField(field->FieldName());
            null->adjustSize();
            int left = control->x() + control->width() + 12;
            if (IsDateTimeType(type)) {
                if (pickerKind == TDBDateTimePicker::DateAndTime)
                    left += 48;
                else if (pickerKind == TDBDateTimePicker::DateOnly)
                    left -= 16;
                else
                    left -= 30;
            }
            null->move(left, control->y());
            null->setProperty(FieldProperty, QVariant::fromValue<void *>(field));
            AddControl(null);
        }
    }
    // The controls form a column beside the longest label.
    int w = 0;
    // The column's left edge is known only after the labels have been measured. A widest text of
    // 90 at x = 8 gives 98, and with the gap of 12 the controls and their Null boxes move right by
    // 110.
    for (QWidget *control : Controls)
        if (auto *label = qobject_cast<QLabel *>(control))
            w = std::max(w, label->fontMetrics().horizontalAdvance(label->text()) + label->x());
    w += 12;
    QRect bounds;
    for (QWidget *control : Controls) {
        if (!qobject_cast<QLabel *>(control))
            control->move(control->x() + w, control->y());
        // Widgets added to a parent already on screen stay hidden until they are shown.
        control->show();
        bounds |= control->geometry();
    }
    Content->resize(bounds.right() + 8, bounds.bottom() + 8);
}

void TDataFormFrame::ControlEnter(QWidget *Sender)
{
    if (Sender == FocusedControl)
        return;
    FocusedControl = Sender;
    // A label has no field, so entering one leaves the current field as it was.
    if (TField *field = ControlField(Sender))
        SetCurrentField(field);
}
