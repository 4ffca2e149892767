// The record form: one control per visible field, Null boxes for optional fields, rebuilt on
// open and emptied on close, and its current field kept in step with the grid's column.

#include "controls/MDBCheckBox.h"
#include "controls/MDBEdit.h"
#include "controls/MDBGrid.h"
#include "controls/MDBMemo.h"
#include "data/dataformfrm.h"
#include "data/datasetfrm.h"
#include "data/dbdatetimepicker.h"
#include "platform/dataset/datalink.h"
#include "platform/dataset/memdataset.h"

#include <QLabel>
#include <QToolButton>
#include <QtTest>

// Checks the record form against an in-memory dataset, so no server is needed. Most tests build
// the same chain: a TMemDataset, a TDataSource over it, and a form that gets its controls from
// SetDataSource; the last test takes a whole TDataSetFrame, which holds grid and form together.
// Controls are found by the field they are bound to, and the helpers rely on the order of
// GetControls(): label, editor, then Null box. The dataset is declared first in each test, so it
// is destroyed after the source and the form that refer to it.
class TestDataFormFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void controlsPerFieldType_data();
    void controlsPerFieldType();
    void hiddenFieldsGetNoControls();
    void rebuiltOnOpenEmptiedOnClose();
    void controlsEditTheRecord();
    void pickerShowsWhatItCannotHold_data();
    void pickerShowsWhatItCannotHold();
    void gridAndFormFollowEachOther();
};

namespace
{
// A dataset with one field of each kind the form tells apart.
void MakeFields(TMemDataset &DataSet)
{
    // The last argument makes id required. The other fields leave it out, which is why id alone is
    // expected to have no Null box.
    DataSet.FieldDefs().Add(QStringLiteral("id"), ftInteger, 0, true);
    DataSet.FieldDefs().Add(QStringLiteral("name"), ftString, 30);
    DataSet.FieldDefs().Add(QStringLiteral("flag"), ftBoolean);
    DataSet.FieldDefs().Add(QStringLiteral("day"), ftDate);
    DataSet.FieldDefs().Add(QStringLiteral("clock"), ftTime);
    DataSet.FieldDefs().Add(QStringLiteral("stamp"), ftDateTime);
    DataSet.FieldDefs().Add(QStringLiteral("notes"), ftMemo);
    DataSet.FieldDefs().Add(QStringLiteral("data"), ftBlob);
    DataSet.CreateTable();
    DataSet.Open();
    // Values go by position, in the order the fields were added above. Later tests read this row
    // back, so "one", 2024-05-06 and the rest are part of what they expect.
    DataSet.AppendRecord({1, QStringLiteral("one"), true, QDate(2024, 5, 6), QTime(7, 8, 9),
                          QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)), QStringLiteral("memo"),
                          QByteArray("xyz")});
    DataSet.First();
}

// The controls bound to the field, labels left out.
QList<QWidget *> ControlsOf(const TDataFormFrame &Form, const QString &Field)
{
    QList<QWidget *> result;
    for (QWidget *control : Form.GetControls()) {
        TField *field = TDataFormFrame::ControlField(control);
        // ControlField may give null, so it is tested before the name is read. The form's order is
        // kept: callers take first() as the editor and at(1) as the Null box.
        if (field && field->FieldName() == Field && !qobject_cast<QLabel *>(control))
            result.append(control);
    }
    return result;
}

// Takes the entry directly ahead of the control in GetControls(), so the search starts at 1. The
// result is null when the control is not in the list or its neighbour is not a label.
QLabel *LabelBefore(const TDataFormFrame &Form, QWidget *Control)
{
    const auto &controls = Form.GetControls();
    for (size_t i = 1; i < controls.size(); ++i)
        if (controls[i] == Control)
            return qobject_cast<QLabel *>(controls[i - 1]);
    return nullptr;
}
} // namespace

void TestDataFormFrame::controlsPerFieldType_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("controlClass");
    QTest::addColumn<bool>("nullBox");
    QTest::addColumn<bool>("readOnly");

    QTest::newRow("required integer") << "id"
                                      << "TMDBEdit" << false << false;
    QTest::newRow("text") << "name"
                          << "TMDBEdit" << true << false;
    QTest::newRow("Boolean") << "flag"
                             << "TMDBCheckBox" << true << false;
    QTest::newRow("date") << "day"
                          << "TDBDateTimePicker" << true << false;
    QTest::newRow("time") << "clock"
                          << "TDBDateTimePicker" << true << false;
    QTest::newRow("date-time") << "stamp"
                               << "TDBDateTimePicker" << true << false;
    QTest::newRow("memo") << "notes"
                          << "TMDBMemo" << true << false;
    // The only row that expects a read-only control: a BLOB gets the same edit class as text but
    // takes no typing.
    QTest::newRow("BLOB") << "data"
                          << "TMDBEdit" << true << true;
}

void TestDataFormFrame::controlsPerFieldType()
{
    QFETCH(QString, field);
    QFETCH(QString, controlClass);
    QFETCH(bool, nullBox);
    QFETCH(bool, readOnly);

    TMemDataset dataSet;
    MakeFields(dataSet);
    TDataSource source(&dataSet);
    TDataFormFrame form;
    // The dataset is already open, so attaching the source must build the controls by itself. The
    // form is never shown here, and the positions and sizes checked below have to hold without
    // that.
    form.SetDataSource(&source);
    const QList<QWidget *> controls = ControlsOf(form, field);
    // One editor, plus a Null box for an optional field. A failed QCOMPARE leaves the test, so
    // first() and at(1) below never index a list that is too short.
    QCOMPARE(controls.size(), nullBox ? 2 : 1);
    QWidget *control = controls.first();
    // The exact class name is compared, so a subclass would fail; the static_cast below rests on
    // this.
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), controlClass);
    QLabel *label = LabelBefore(form, control);
    QVERIFY(label);
    // A check box carries the field name itself. Its label still exists, keeping the
    // label-then-editor order, but is blank.
    if (controlClass == u"TMDBCheckBox") {
        QCOMPARE(static_cast<TMDBCheckBox *>(control)->text(), field);
        QCOMPARE(label->text(), QString());
    } else {
        QCOMPARE(label->text(), field + u':');
        QCOMPARE(control->width(), 256);
    }
    if (controlClass == u"TMDBMemo")
        QCOMPARE(control->height(), 90);
    if (auto *edit = qobject_cast<TMDBEdit *>(control))
        QCOMPARE(edit->ReadOnly(), readOnly);
    if (auto *picker = qobject_cast<TDBDateTimePicker *>(control)) {
        const QString format = picker->displayFormat();
        // The letters are case-sensitive format codes for year and hour: day must have y without
        // H, clock H without y, and stamp both.
        QCOMPARE(format.contains(u'y'), field != u"clock");
        QCOMPARE(format.contains(u'H'), field != u"day");
    }
    if (nullBox) {
        auto *null = qobject_cast<TMDBNullCheckBox *>(controls.at(1));
        QVERIFY(null);
        QCOMPARE(null->text(), QStringLiteral("Null"));
        QCOMPARE(null->y(), control->y());
        QVERIFY(null->x() > control->x());
    }
    // Every control stands right of the longest label.
    int labelsRight = 0;
    // Measures the text and not the label widget, so the result does not depend on how wide the
    // widget was made.
    for (QWidget *widget : form.GetControls())
        if (auto *l = qobject_cast<QLabel *>(widget))
            labelsRight = qMax(labelsRight, l->x() + l->fontMetrics().horizontalAdvance(l->text()));
    QVERIFY(control->x() >= labelsRight);
}

void TestDataFormFrame::hiddenFieldsGetNoControls()
{
    TMemDataset dataSet;
    MakeFields(dataSet);
    // Hidden before the source is attached, so the first build already sees it. The check on notes
    // below keeps a form that built nothing from passing.
    dataSet.FieldByName(QStringLiteral("data"))->SetVisible(false);
    TDataSource source(&dataSet);
    TDataFormFrame form;
    form.SetDataSource(&source);
    QVERIFY(ControlsOf(form, QStringLiteral("data")).isEmpty());
    QVERIFY(!ControlsOf(form, QStringLiteral("notes")).isEmpty());
}

void TestDataFormFrame::rebuiltOnOpenEmptiedOnClose()
{
    TMemDataset dataSet;
    MakeFields(dataSet);
    TDataSource source(&dataSet);
    TDataFormFrame form;
    form.SetDataSource(&source);
    const size_t built = form.GetControls().size();
    QVERIFY(built > 0);
    dataSet.Close();
    QVERIFY(form.GetControls().empty());
    dataSet.Open();
    QCOMPARE(form.GetControls().size(), built);
    // Detached: nothing.
    form.SetDataSource(nullptr);
    QVERIFY(form.GetControls().empty());
}

void TestDataFormFrame::controlsEditTheRecord()
{
    TMemDataset dataSet;
    MakeFields(dataSet);
    TDataSource source(&dataSet);
    TDataFormFrame form;
    form.show();
    form.SetDataSource(&source);
    auto *null = qobject_cast<TMDBNullCheckBox *>(ControlsOf(form, QStringLiteral("name")).at(1));
    QVERIFY(!null->isChecked());
    // No Edit() call comes first: the click alone has to put the dataset in edit and clear the
    // field.
    null->click();
    QCOMPARE(dataSet.State(), dsEdit);
    QVERIFY(dataSet.FieldByName(QStringLiteral("name"))->IsNull());
    // Returns the dataset to browsing, so the dsEdit check after setDate proves that the picker
    // started that edit itself.
    dataSet.Cancel();
    auto *picker =
        qobject_cast<TDBDateTimePicker *>(ControlsOf(form, QStringLiteral("day")).first());
    QCOMPARE(picker->date(), QDate(2024, 5, 6));
    picker->setDate(QDate(2025, 1, 2));
    QCOMPARE(dataSet.State(), dsEdit);
    QCOMPARE(dataSet.FieldByName(QStringLiteral("day"))->AsDateTime().date(), QDate(2025, 1, 2));
    dataSet.Post();
}

void TestDataFormFrame::pickerShowsWhatItCannotHold_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("asText");
    QTest::addColumn<QString>("shown");
    // Shown falls back to the value, so a row passes it only where the picker's format changes the
    // text: 07:08:09.5 appears without its fraction, and the T becomes a space.
    const auto row = [](const char *Name, TFieldType Type, const char *Value, bool AsText,
                        const char *Shown = nullptr) {
        QTest::newRow(Name) << int(Type) << QString::fromLatin1(Value) << AsText
                            << QString::fromLatin1(Shown ? Shown : Value);
    };
    row("infinity", ftDateTime, "infinity", true);
    row("-infinity date", ftDate, "-infinity", true);
    row("BC", ftDateTime, "0044-03-15 12:00:00+00 BC", true);
    // A QTime ends at 23:59:59.999, so this value, the 100 hours and the negative time below
    // cannot be held as one.
    row("time 24:00", ftTime, "24:00:00", true);
    row("time duration", ftTime, "100:00:00", true);
    row("time negative", ftTime, "-01:00:00", true);
    row("zero month", ftDate, "2024-00-00", true);
    row("zero date-time", ftDateTime, "0000-00-00 00:00:00", true);
    row("year 12345", ftDateTime, "12345-01-01 00:00:00", true);
    row("unix time", ftDateTime, "1700000000", true);
    row("words", ftDate, "tomorrow", true);
    // The field is a plain date, so a picker value would drop 10:00:00; the whole text is expected
    // instead.
    row("date with a time", ftDate, "2024-05-06 10:00:00", true);
    row("date", ftDate, "2024-05-06", false);
    row("time", ftTime, "07:08:09.5", false, "07:08:09");
    row("date-time typed with T", ftDateTime, "2024-05-06T07:08:09", false, "2024-05-06 07:08:09");
}

// A value the picker cannot hold is the server's text, read-only, on opening (which ended the
// program) and on moving to its row; the next row is shown and editable again.
void TestDataFormFrame::pickerShowsWhatItCannotHold()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(bool, asText);
    QFETCH(QString, shown);
    // A value the picker can hold for each type, written just as the picker displays it, because
    // picker->text() is compared with it directly.
    const QString plain = type == ftTime   ? QStringLiteral("01:02:03")
                          : type == ftDate ? QStringLiteral("2000-01-02")
                                           : QStringLiteral("2000-01-02 01:02:03");
    TMemDataset dataSet;
    dataSet.FieldDefs().Add(QStringLiteral("id"), ftInteger, 0, true);
    dataSet.FieldDefs().Add(QStringLiteral("d"), TFieldType(type));
    dataSet.CreateTable();
    dataSet.Open();
    // Rows 1 and 3 hold the tested value and row 2 the plain one, so walking down goes from the
    // tested value to an ordinary one and back.
    for (int id : {1, 2, 3}) {
        dataSet.Append();
        dataSet.FieldByName(QStringLiteral("id"))->SetAsInteger(id);
        dataSet.FieldByName(QStringLiteral("d"))->SetAsString(id == 2 ? plain : value);
        dataSet.Post();
    }
    QCOMPARE(dataSet.FieldByName(QStringLiteral("d"))->AsString(), value);
    dataSet.First();
    TDataSource source(&dataSet);
    TDataFormFrame form;
    form.show();
    form.SetDataSource(&source);
    auto *picker = qobject_cast<TDBDateTimePicker *>(ControlsOf(form, QStringLiteral("d")).first());
    QVERIFY(picker);
    // A failing QCOMPARE returns from the lambda only: the test is marked failed, but the steps
    // after check() still run.
    const auto check = [&] {
        QCOMPARE(picker->ShowsText(), asText);
        QCOMPARE(picker->isReadOnly(), asText);
        QCOMPARE(picker->text(), shown);
    };
    check();
    dataSet.Next();
    QVERIFY(!picker->ShowsText());
    QVERIFY(!picker->isReadOnly());
    QCOMPARE(picker->text(), plain);
    dataSet.Next();
    check();
    // Showing a value must not start an edit or write the displayed form back. With 07:08:09.5 the
    // picker shows 07:08:09, yet the field must still give the .5.
    QCOMPARE(dataSet.State(), dsBrowse);
    QCOMPARE(dataSet.FieldByName(QStringLiteral("d"))->AsString(), value);
}

// Moving to another column of the grid moves the form's current field, and entering a form
// control moves the grid's column; each change reports once.
void TestDataFormFrame::gridAndFormFollowEachOther()
{
    TMemDataset dataSet;
    MakeFields(dataSet);
    TDataSetFrame frame;
    frame.resize(900, 600);
    frame.show();
    frame.SetDataSet(&dataSet);
    QList<QString> reported;
    // The frame's own handler is kept and called after recording, so the test listens without
    // cutting off what the frame does on a field change.
    const auto previous = frame.DataForm->OnFieldChange;
    frame.DataForm->OnFieldChange = [&](TField *Field) {
        reported.append(Field ? Field->FieldName() : QString());
        previous(Field);
    };
    // FixedCols() is the index of the first data column, id, so one more is name.
    frame.DataGrid->SetCol(frame.DataGrid->FixedCols() + 1);
    QCOMPARE(frame.DataForm->GetCurrentField(), dataSet.FieldByName(QStringLiteral("name")));
    QCOMPARE(reported, QList<QString>{QStringLiteral("name")});

    // The memo can take focus only while it is visible, so the form view comes first. The button
    // names the view it would switch to, hence "Grid" here.
    frame.SetViewMethod(ViewMethods::Form);
    QCOMPARE(frame.ViewDataMethodBtn->text(), QStringLiteral("Grid"));
    QWidget *memo = ControlsOf(*frame.DataForm, QStringLiteral("notes")).first();
    memo->setFocus();
    // Retries while events are processed, as the grid may follow the focus change later than
    // setFocus() returns.
    QTRY_COMPARE(frame.DataGrid->SelectedField(), dataSet.FieldByName(QStringLiteral("notes")));
    // Exactly two entries: the grid's move in answer to the form must not come back as a second
    // report of notes.
    QCOMPARE(reported, QList<QString>({QStringLiteral("name"), QStringLiteral("notes")}));
    frame.SetViewMethod(ViewMethods::Grid);
    QCOMPARE(frame.ViewDataMethodBtn->text(), QStringLiteral("Form"));
}

// Creates the QApplication that widgets need. The .moc include after it is required because the
// Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestDataFormFrame)
#include "tst_dataformfrm.moc"
