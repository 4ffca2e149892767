// The import dialog and frame: controls, format switching, the lazy reader and the mapping,
// validation, a run on a SQLite file through the dialog, and the settings it keeps.

#include "controls/MStringGrid.h"
#include "controls/MTreeView.h"
#include "data/export/csvsettingfrm.h"
#include "data/export/xmlsettingfrm.h"
#include "data/import/importdlg.h"
#include "data/import/importfrm.h"
#include "importfixture.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"
#include "shell/itemdata.h"
#include "support/errorboxes.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

namespace
{

// connection > Databases > main > Tables > <tables>, the connection owned by its node.
struct Tree {
    TMTreeView View;
    QTreeWidgetItem *Folder = nullptr;
    // Borrowed from the top node's data, so it is valid only as long as that node exists. Tests
    // use it once their own pointer has been moved into the tree.
    TMConnection *Connection = nullptr;

    Tree(std::unique_ptr<TMConnection> Conn, const QStringList &Tables)
    {
        // Taken before release() below, which empties Conn and hands the connection to the node's
        // data.
        Connection = Conn.get();
        auto *top = new QTreeWidgetItem(&View, {QStringLiteral("local")});
        auto *data = new TItemData(ItemType::Connection);
        data->SetConnection(Conn.release());
        SetNodeData(top, data);
        auto *databases = Add(top, ItemType::Databases, QStringLiteral("Databases"));
        auto *main = Add(databases, ItemType::Database, QStringLiteral("main"));
        Folder = Add(main, ItemType::Tables, QStringLiteral("Tables"));
        for (const QString &table : Tables)
            Add(Folder, ItemType::Table, table);
    }
    static QTreeWidgetItem *Add(QTreeWidgetItem *Parent, TItemType Type, const QString &Text)
    {
        auto *node = new QTreeWidgetItem(Parent, {Text});
        SetNodeData(node, new TItemData(Type));
        // The children are put in by hand, so the parent is marked as loaded.
        SetNodeLoaded(Parent, true);
        return node;
    }
};

// The cells of one column from top to bottom. Row 0 holds the titles, so the first target field is
// in row 1.
QStringList Column(TMStringGrid *Grid, int Col)
{
    QStringList cells;
    for (int row = 1; row < Grid->RowCount(); ++row)
        cells << Grid->Cells(Col, row);
    return cells;
}

// A tab widget reports a change only when the current page really changes. Going to Options first
// makes the Dataset tab count as newly shown even if it was current already, and showing it is
// what opens or refreshes the reader.
void ShowDataset(TImportFrame &Frame)
{
    Frame.ImportPageControl->setCurrentWidget(Frame.OptionsTab);
    Frame.ImportPageControl->setCurrentWidget(Frame.DataSetTab);
}

} // namespace

// Nearly all tests set connection, database and table, call LoadObjects, choose a file and then
// show the Dataset tab or start the import. Each that needs a database makes its own SQLite file,
// so rows from one test cannot show up in another.
class TestImportDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void controls();
    void formatSwitch();
    void noFileNoSourceNames();
    void validation_data();
    void validation();
    void csvMappingAndHeader();
    void largeFileOpensOnAWorker_data();
    void largeFileOpensOnAWorker();
    void xmlRowIdentifiers();
    void runThroughDialog();
    void fileSavedAgainIsReadAgain_data();
    void fileSavedAgainIsReadAgain();
    void closingWhileRunningWaits();
    void settingsKept();
    void importIntoTable();

private:
    TestSettingsFolder m_settings;
    TestSupport::TempFolder m_folder;
};

// Qt Test calls this before each test and each data row. Dialogs keep their settings between runs,
// so without the clearing a test such as controls would not start from the defaults.
void TestImportDialog::init()
{
    m_settings.clear();
}

void TestImportDialog::controls()
{
    TImportDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Import Data"));
    // The controls are looked up by object name, so renaming one fails here, with the missing name
    // as the message.
    for (const char *name : {"ImportCtrl",
                             "OKBtn",
                             "CancelBtn",
                             "ImportStatusBar",
                             "IdleTimer",
                             "ImportFormatPanel",
                             "ImportFormatComboBox",
                             "ImportPageControl",
                             "OptionsTab",
                             "DataSetTab",
                             "InputFileEdit",
                             "XMLSettingCtrl",
                             "CSVSettingCtrl",
                             "XMLRowIdentifierPanel",
                             "RowIdentifiersComboBox",
                             "TragetTablePanel",
                             "TargetTableComboBox",
                             "ImportFieldsGrid",
                             "FieldsPopupMenu",
                             "StopOnErrorCheckBox"})
        QVERIFY2(dialog.findChild<QObject *>(QLatin1String(name)), name);
    QCOMPARE(dialog.OKBtn->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.CancelBtn->text(), QStringLiteral("Close"));
    TImportFrame *f = dialog.ImportCtrl;
    // The order of the entries matters, as the next two checks go by index.
    QCOMPARE(f->ImportFormatComboBox->count(), 2);
    QCOMPARE(f->ImportFormatComboBox->itemText(0), QStringLiteral("Delimited Text"));
    QCOMPARE(f->ImportFormatComboBox->itemText(1), QStringLiteral("XML"));
    QCOMPARE(f->ImportPageControl->tabText(0), QStringLiteral("Options"));
    QCOMPARE(f->ImportPageControl->tabText(1), QStringLiteral("Dataset"));
    QCOMPARE(f->ImportPageControl->currentWidget(), f->OptionsTab);
    QCOMPARE(f->ImportFieldsGrid->Columns(0)->Title(), QStringLiteral(" "));
    QCOMPARE(f->ImportFieldsGrid->Columns(1)->Title(), QStringLiteral("Target Field"));
    QCOMPARE(f->ImportFieldsGrid->Columns(2)->Title(), QStringLiteral("Source Field"));
    QCOMPARE(f->FieldsPopupMenu->actions().size(), 2);
    QCOMPARE(f->SelAllFieldsMenu->text(), QStringLiteral("Select All Fields"));
    QCOMPARE(f->UnselAllFieldsMenu->text(), QStringLiteral("Unselect All Fields"));
}

// Goes through delimited text, XML and an unknown number, and checks that the panels and the file
// filter follow the format.
void TestImportDialog::formatSwitch()
{
    TImportFrame frame;
    QCOMPARE(frame.GetImportFormat(), TImportFrame::FormatCSV);
    // The frame is not shown in this test, so isVisible would be false for every child. isHidden
    // tells whether the control itself was hidden.
    QVERIFY(!frame.CSVSettingCtrl->isHidden());
    QVERIFY(frame.XMLSettingCtrl->isHidden());
    QVERIFY(frame.XMLRowIdentifierPanel->isHidden());
    QCOMPARE(frame.InputFileFilter, QStringLiteral("Text/CSV Files (*.txt *.csv);;All Files (*)"));
    frame.SetImportFormat(TImportFrame::FormatXML);
    QCOMPARE(frame.GetImportFormat(), TImportFrame::FormatXML);
    QVERIFY(frame.CSVSettingCtrl->isHidden());
    QVERIFY(!frame.XMLSettingCtrl->isHidden());
    QVERIFY(!frame.XMLRowIdentifierPanel->isHidden());
    QCOMPARE(frame.InputFileFilter, QStringLiteral("XML File (*.xml);;All Files (*)"));
    // A number that stands for no format is turned into FormatNone: both setting panels are hidden
    // and the filter accepts every file.
    frame.SetImportFormat(7);
    QCOMPARE(frame.GetImportFormat(), TImportFrame::FormatNone);
    QVERIFY(frame.CSVSettingCtrl->isHidden());
    QVERIFY(frame.XMLSettingCtrl->isHidden());
    QCOMPARE(frame.InputFileFilter, QStringLiteral("All Files (*)"));
}

void TestImportDialog::noFileNoSourceNames()
{
    TestSupport::TempFolder folder;
    // The macro declares conn, which owns the connection. The folder with the database file is
    // declared first and is therefore destroyed after it.
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT)"));
    TImportFrame frame;
    frame.SetConnection(conn.get());
    frame.SetDatabase(QStringLiteral("main"));
    frame.SetObjectName(QStringLiteral("t"));
    // Connection, database and table have to be set before this call, which uses them to fill the
    // list of target fields.
    frame.LoadObjects();
    ShowDataset(frame);
    // Without a file the grid still lists the target columns, each with an empty source.
    QVERIFY(frame.GetSourcePickList().isEmpty());
    QCOMPARE(Column(frame.ImportFieldsGrid, TImportFrame::TargetCol), (QStringList{"id", "name"}));
    QCOMPARE(Column(frame.ImportFieldsGrid, TImportFrame::SourceCol), (QStringList{"", ""}));
}

// Each row names what is missing, the warning expected for it, the tab that must come to the front
// and the control that must get the focus.
void TestImportDialog::validation_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("datasetTab");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no file") << "nofile"
                             << "Please select an importing file." << false << "InputFileEdit";
    QTest::newRow("xml without rows")
        << "xmlnorows"
        << QString(UIStrings::SelectRowIdentifier() + u' ' + UIStrings::RowIdentifierExplained())
        << true << "RowIdentifiersComboBox";
    QTest::newRow("no table") << "notable"
                              << "Please select the target table." << true << "TargetTableComboBox";
    QTest::newRow("no field") << "nofield"
                              << "Please select one or more fields." << true << "ImportFieldsGrid";
}

// Everything needed for an import is set up except the one thing the row names, so the warning can
// have no other cause.
void TestImportDialog::validation()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(bool, datasetTab);
    QFETCH(QString, focus);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT)"));
    const QString csv = folder.file(QStringLiteral("a.csv"));
    TestSupport::writeFile(csv, "id,name\n1,a\n");
    const QString xml = folder.file(QStringLiteral("a.xml"));
    // The only element holds plain text, so the file offers nothing that could serve as a row.
    TestSupport::writeFile(xml, "<a>text</a>");

    TImportDialog dialog;
    TImportFrame *f = dialog.ImportCtrl;
    f->SetConnection(conn.get());
    f->SetDatabase(QStringLiteral("main"));
    // Without an object name no target table is chosen.
    if (setup != u"notable")
        f->SetObjectName(QStringLiteral("t"));
    dialog.LoadObjects();
    if (setup == u"xmlnorows") {
        f->SetImportFormat(TImportFrame::FormatXML);
        f->SetInputFileName(xml);
    } else if (setup != u"nofile") {
        f->SetInputFileName(csv);
    }
    // Comes after LoadObjects, since there have to be rows in the grid to uncheck.
    if (setup == u"nofield")
        f->UnselAllFieldsMenuClick();
    // Has to exist before the click: the warning is answered while click() is still running.
    MessageBoxes boxes(QMessageBox::Ok);
    dialog.OKBtn->click();
    // Comparing the complete list also shows that one box came up and not a second one after it.
    QCOMPARE(boxes.Texts, QStringList{message});
    QCOMPARE(boxes.Titles, QStringList{QStringLiteral("Warning")});
    QCOMPARE(boxes.Icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
    QCOMPARE(f->ImportPageControl->currentWidget(), datasetTab ? f->DataSetTab : f->OptionsTab);
    // The dialog is not shown here, so no control has the keyboard focus. focusWidget still
    // returns the child that last asked for it.
    QCOMPARE(dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString(), focus);
    QVERIFY(!f->Busy());
    // A refused start must leave the table as it was.
    QCOMPARE(TestSupport::queryRows(*conn, QStringLiteral("SELECT COUNT(*) FROM t")),
             QStringList{"0"});
}

// One frame goes through several states in a row: matching by name, unchecking fields, no header,
// another delimiter, value formats. Each step builds on the one before, so their order matters.
void TestImportDialog::csvMappingAndHeader()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT, extra TEXT)"));
    const QString csv = folder.file(QStringLiteral("m.csv"));
    // Two names differ from the columns in case only, and the third, other, has no column of its
    // name. In return the column extra has no source.
    TestSupport::writeFile(csv, "ID;NaMe;other\n1;a;x\n");
    TImportFrame frame;
    frame.SetConnection(conn.get());
    frame.SetDatabase(QStringLiteral("main"));
    frame.SetObjectName(QStringLiteral("t"));
    frame.LoadObjects();
    frame.CSVSettingCtrl->SetFieldDelimiter(QStringLiteral(";"));
    frame.SetInputFileName(csv);
    QVERIFY(!frame.Reader()); // nothing is read before the Dataset tab is shown
    ShowDataset(frame);
    QVERIFY(frame.Reader());
    QCOMPARE(frame.GetSourcePickList(), (QStringList{"ID", "NaMe", "other"}));
    // Matched by name ignoring case; a column without an equal name stays empty.
    QCOMPARE(Column(frame.ImportFieldsGrid, TImportFrame::SourceCol),
             (QStringList{"ID", "NaMe", ""}));
    // The table has three columns, but extra has no source and gives no definition, so there are
    // two. They come in grid order, with name at index 1.
    auto defs = frame.BuildFieldDefs();
    QCOMPARE(defs->size(), 2);
    QCOMPARE(defs->at(1)->SourceName, QStringLiteral("NaMe"));
    QCOMPARE(defs->at(1)->TargetName, QStringLiteral("name"));
    // An unchecked row is left out.
    frame.ImportFieldsGrid->SetCells(TImportFrame::CheckCol, 1, QStringLiteral("0"));
    QCOMPARE(frame.BuildFieldDefs()->size(), 1);
    frame.SelAllFieldsMenuClick();
    // Back to two and not three: checking a row does not help if it has no source.
    QCOMPARE(frame.BuildFieldDefs()->size(), 2);

    // The header check box renames the fields; the match is redone on the Dataset tab.
    frame.CSVSettingCtrl->SetColumnsHeader(false);
    ShowDataset(frame);
    QCOMPARE(frame.GetSourcePickList(), (QStringList{"F0", "F1", "F2"}));
    QCOMPARE(Column(frame.ImportFieldsGrid, TImportFrame::SourceCol), (QStringList{"", "", ""}));

    // A delimiter change parses the file again.
    frame.CSVSettingCtrl->SetColumnsHeader(true);
    frame.CSVSettingCtrl->SetFieldDelimiter(QStringLiteral(","));
    // The change only marks the file to be read again; that happens when the tab is shown next.
    QVERIFY(frame.CSVReloadNeeded);
    ShowDataset(frame);
    // The first line holds no comma, so the whole line becomes the name of a single field.
    QCOMPARE(frame.GetSourcePickList(), QStringList{"ID;NaMe;other"});

    // The value formats: "<default>" and "<none>" keep the defaults.
    frame.CSVSettingCtrl->SetDateTimeFormat(QStringLiteral("dd.mm.yyyy hh:nn:ss"));
    frame.CSVSettingCtrl->SetDecimalSeparator(QStringLiteral(","));
    frame.CSVSettingCtrl->SetBooleanTrue(QStringLiteral("Yes"));
    const auto formats = frame.GetFormatSettings();
    // A default-constructed object gives the values to expect for the settings left alone.
    const TImportFormatSettings defaults;
    QCOMPARE(formats->DateTimeFormat, QStringLiteral("dd.mm.yyyy hh:nn:ss"));
    QCOMPARE(formats->DateFormat, defaults.DateFormat);
    QCOMPARE(formats->DecimalSeparator, QChar(u','));
    // A null character means that there is no thousand separator.
    QCOMPARE(formats->ThousandSeparator, QChar());
    QCOMPARE(formats->BooleanTrue, QStringLiteral("Yes"));
    QCOMPARE(formats->BooleanFalse, QStringLiteral("0"));
}

void TestImportDialog::largeFileOpensOnAWorker_data()
{
    QTest::addColumn<bool>("xml");
    QTest::newRow("delimited text") << false;
    QTest::newRow("XML") << true;
}

// Four phases on one big file: cancel the reading, read it to the end, start an import while it is
// being read, and destroy a frame in the middle of reading.
void TestImportDialog::largeFileOpensOnAWorker()
{
    QFETCH(bool, xml);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT)"));
    const QString csv = folder.file(xml ? QStringLiteral("big.xml") : QStringLiteral("big.csv"));
    constexpr int Rows = 400000;
    {
        QByteArray text(xml ? "<?xml version=\"1.0\"?>\n<ROWDATA>\n" : "id,name\n");
        // The longest row is the XML one with a six-digit id, 64 bytes, so 80 per row is enough
        // for either format and the buffer does not have to grow.
        text.reserve(Rows * 80);
        for (int i = 1; i <= Rows; ++i) {
            // The delimited text has a comma inside its quotes, which must not start a new field;
            // otherwise the rows would not fit the two names.
            const QByteArray id = QByteArray::number(i);
            text += xml ? "<ROW><id>" + id + "</id><name>a value with some length</name></ROW>\n"
                        : id + ",\"a value, with its delimiter and some length\"\n";
        }
        TestSupport::writeFile(csv, text + (xml ? "</ROWDATA>\n" : ""));
    }
    // Makes sure that the file is big enough for the worker. If the limit is ever raised above
    // this size, the test fails here and not with a puzzling message further down.
    QVERIFY(QFileInfo(csv).size() >= TImportFrame::BackgroundOpenBytes);
    TImportFrame frame;
    // The format is chosen before the file name, so the file is read as what it is.
    if (xml)
        frame.SetImportFormat(TImportFrame::FormatXML);
    frame.SetConnection(conn.get());
    frame.SetDatabase(QStringLiteral("main"));
    frame.SetObjectName(QStringLiteral("t"));
    frame.LoadObjects();
    frame.SetInputFileName(csv);
    ErrorBoxes errors;

    // The tab is shown at once; the file is read on a worker, with progress and Cancel.
    ShowDataset(frame);
    // Showing the tab returns while the reading goes on: Opening is true and there is no reader
    // yet.
    QVERIFY(frame.Opening());
    QVERIFY(!frame.Reader());
    QVERIFY(frame.OpenProgress());
    QVERIFY(frame.OpenProgress()->isVisible());
    QVERIFY(!frame.OpenProgress()->isModal());
    QCOMPARE(frame.OpenProgress()->maximum(), 100);
    // Cancel: no reader, no error, also once the worker has ended.
    QPushButton *cancel = frame.OpenProgress()->findChild<QPushButton *>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), UIStrings::Cancel());
    cancel->click();
    // Opening ends with the click itself, without waiting for the worker.
    QVERIFY(!frame.Opening());
    // Gives the worker time to notice the cancel and report back. A late result must neither set a
    // reader nor show an error.
    QTest::qWait(300);
    QVERIFY(!frame.Reader());
    QVERIFY(!frame.OpenProgress());
    QVERIFY2(errors.Texts.isEmpty(), qPrintable(errors.Texts.join(u'\n')));

    // Shown again: the fields come when the worker is done.
    ShowDataset(frame);
    QVERIFY(frame.Opening());
    // The reader appears only after the worker is done, so this waits for the result and not for a
    // fixed time.
    QTRY_VERIFY_WITH_TIMEOUT(frame.Reader(), 60000);
    QVERIFY(!frame.Opening());
    QCOMPARE(frame.GetSourcePickList(), (QStringList{"id", "name"}));
    QCOMPARE(Column(frame.ImportFieldsGrid, TImportFrame::SourceCol), (QStringList{"id", "name"}));

    // OK while the file is read: the import starts once it is open and takes every row.
    frame.InputFileEditChange();
    frame.StartImport();
    // Opening and Busy are separate states: the file is being read, but no row is imported yet.
    // Busy follows once the reader is there.
    QVERIFY(frame.Opening());
    QVERIFY(!frame.Busy());
    QTRY_VERIFY_WITH_TIMEOUT(frame.Busy(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!frame.Busy(), 120000);
    QVERIFY2(errors.Texts.isEmpty(), qPrintable(errors.Texts.join(u'\n')));
    // All 400000 rows, so nothing is lost by starting during the reading.
    QCOMPARE(frame.LastResult().Imported, Rows);

    // Closing the frame while a file is read waits for nothing but the worker's next check.
    {
        // Destroyed at the end of the block while its worker is still reading. The test passes if
        // this returns without a crash or a hang.
        TImportFrame other;
        other.SetConnection(conn.get());
        other.SetDatabase(QStringLiteral("main"));
        other.LoadObjects();
        if (xml)
            other.SetImportFormat(TImportFrame::FormatXML);
        other.SetInputFileName(csv);
        ShowDataset(other);
        QVERIFY(other.Opening());
    }
}

void TestImportDialog::xmlRowIdentifiers()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT)"));
    const QString xml = folder.file(QStringLiteral("r.xml"));
    // The first row has child elements only, the second has an attribute as well. Read by elements
    // the fields are id and name; read by attributes only id is left.
    TestSupport::writeFile(xml, "<db><table><rows><row><id>1</id><name>a</name></row>"
                                "<row id=\"2\"><id>2</id></row></rows></table></db>");
    TImportFrame frame;
    frame.SetConnection(conn.get());
    frame.SetDatabase(QStringLiteral("main"));
    frame.SetObjectName(QStringLiteral("t"));
    frame.LoadObjects();
    frame.SetImportFormat(TImportFrame::FormatXML);
    frame.SetInputFileName(xml);
    ShowDataset(frame);
    QCOMPARE(frame.RowIdentifiersComboBox->count(), 2);
    QCOMPARE(frame.RowIdentifiersComboBox->itemText(0), QStringLiteral("row"));
    QCOMPARE(frame.RowIdentifiersComboBox->itemText(1), QStringLiteral("table"));
    // The first candidate is selected without any action by the user, and the fields come from it.
    QCOMPARE(frame.GetSelectedRowNode().Name, QStringLiteral("row"));
    QCOMPARE(frame.GetSourcePickList(), (QStringList{"id", "name"}));
    QCOMPARE(Column(frame.ImportFieldsGrid, TImportFrame::SourceCol), (QStringList{"id", "name"}));
    // Attribute mode: the candidates are found again when the tab is shown.
    frame.XMLSettingCtrl->SetFieldAsAttributes(true);
    // The change drops the candidates at once, but the new ones are looked for only when the tab
    // is shown.
    QVERIFY(!frame.RowIdentifiersLoaded);
    ShowDataset(frame);
    // Only the second row element has an attribute, so one candidate remains.
    QCOMPARE(frame.RowIdentifiersComboBox->count(), 1);
    QCOMPARE(frame.GetSourcePickList(), QStringList{"id"});
    // Changing the format while the Dataset tab is current opens the reader at once.
    TestSupport::writeFile(folder.file(QStringLiteral("r.csv")), "id\n1\n");
    // The name is changed first and the format second, so it is the change of format that has to
    // open the new file. No ShowDataset is needed, since the Dataset tab is current.
    frame.SetInputFileName(folder.file(QStringLiteral("r.csv")));
    frame.SetImportFormat(TImportFrame::FormatCSV);
    QVERIFY(frame.ReaderOpened);
    // Row identifiers belong to XML, so the list is emptied.
    QCOMPARE(frame.RowIdentifiersComboBox->count(), 0);
}

// A complete import through the dialog: preset from the tree, run, locked while it runs, reported
// to the caller, and usable again afterwards.
void TestImportDialog::runThroughDialog()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    const QString table = QStringLiteral("people");
    conn->ExecuteSQL(ImportFixture::CreateTable(QStringLiteral("sqlite"), table));
    // The connection moves into the tree and conn is empty from here on; later steps go through
    // tree.Connection. The wanted table is second in the list, so finding it selected is not just
    // the first entry being taken.
    Tree tree(std::move(conn), {QStringLiteral("other"), table});
    const QList<ImportFixture::Row> rows = ImportFixture::MakeRows(250);
    const QString csv = folder.file(QStringLiteral("people.csv"));
    TestSupport::writeFile(csv, ImportFixture::CsvFile(rows, true));

    TImportDialog dialog;
    QList<QTreeWidgetItem *> changed;
    dialog.SetNodeResolver(nullptr);
    dialog.SetNode(tree.Folder);
    dialog.SetObjectName(table);
    dialog.SetObjectType(ItemType::Table);
    dialog.SetTreeView(&tree.View);
    // Must report the existing node of the table, not a new object. The nodes are collected so
    // that the number of calls can be checked after the run.
    dialog.SetOnObjectChanged([&](QTreeWidgetItem *Folder, QTreeWidgetItem *Node, bool IsNew,
                                  const QString &Name, TItemType Type) {
        QCOMPARE(Folder, tree.Folder);
        QVERIFY(!IsNew);
        QVERIFY(Name.isEmpty());
        QCOMPARE(Type, ItemType::Table);
        changed << Node;
    });
    dialog.LoadObjects();
    TImportFrame *f = dialog.ImportCtrl;
    QCOMPARE(f->GetTargetTableName(), table);
    f->SetInputFileName(csv);
    // These have to match the way the fixture writes its values, or the dates and numbers could
    // not be read back.
    f->CSVSettingCtrl->SetDateFormat(QStringLiteral("yyyy-mm-dd"));
    f->CSVSettingCtrl->SetDateTimeFormat(QStringLiteral("yyyy-mm-dd hh:nn:ss"));
    f->CSVSettingCtrl->SetDecimalSeparator(QStringLiteral("."));
    // Shown, because the test checks later whether reject() hides the dialog.
    dialog.show();
    ErrorBoxes errors;
    dialog.OKBtn->click();
    // The click returns while the import is running. The OK button now serves as Stop, and the
    // other button and the options are locked.
    QVERIFY(f->Busy());
    QCOMPARE(dialog.OKBtn->text(), QStringLiteral("Stop"));
    QVERIFY(!dialog.CancelBtn->isEnabled());
    QVERIFY(!f->OptionsTab->isEnabled());
    // Nothing replaces the reader the thread reads.
    const TMDataPacketReader *reader = f->Reader();
    f->ImportPageControl->setCurrentWidget(f->OptionsTab);
    f->ImportPageControl->setCurrentWidget(f->DataSetTab);
    f->SetImportFormat(TImportFrame::FormatXML);
    f->CSVSettingCtrl->SetColumnsHeader(false);
    // Refused during a run, even when called directly.
    QVERIFY(!f->OpenReader());
    QCOMPARE(f->Reader(), reader);
    // The changes are not lost, only put off: the reader counts as out of date and is opened anew
    // after the run.
    QVERIFY(!f->ReaderOpened);
    // Closing is refused while the import runs.
    dialog.reject();
    QVERIFY(dialog.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!f->Busy(), 60000);
    QVERIFY2(errors.Texts.isEmpty(), qPrintable(errors.Texts.join(u'\n')));
    QCOMPARE(f->LastResult().Imported, 250);
    QCOMPARE(dialog.ImportStatusBar->currentMessage(),
             QStringLiteral("Finished. 250 rows imported."));
    // The button may get its text back a little after Busy has become false, hence another wait.
    QTRY_COMPARE(dialog.OKBtn->text(), QStringLiteral("OK"));
    QVERIFY(dialog.CancelBtn->isEnabled());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0]->text(0), table);
    // What changed during the run takes effect afterwards: the file is read as XML now.
    ShowDataset(*f);
    QVERIFY(!f->Reader());
    QTRY_VERIFY(!errors.Texts.isEmpty());
    QVERIFY2(errors.Texts.last().contains(QLatin1String("no well-formed XML")),
             qPrintable(errors.Texts.last()));
    // Compares the table with the rows the file was made from, so the values are checked and not
    // just their number.
    ImportFixture::Compare(*tree.Connection, table, rows);
    // The same call that was refused during the run closes the dialog now.
    dialog.reject();
    QVERIFY(!dialog.isVisible());
}

// Both ways of saving are tried in both formats. Writing in place keeps the same file, while
// replacing puts another file under the old name, which a handle still open on the old one would
// not see.
void TestImportDialog::fileSavedAgainIsReadAgain_data()
{
    QTest::addColumn<bool>("xml");
    QTest::addColumn<bool>("replaced"); // an editor's save: a new file renamed over the old
    QTest::newRow("csv rewritten") << false << false;
    QTest::newRow("csv replaced") << false << true;
    QTest::newRow("xml rewritten") << true << false;
    QTest::newRow("xml replaced") << true << true;
}

// A second import from the same dialog, after the file was saved again, takes what the file
// holds now, with the mapping the user made.
void TestImportDialog::fileSavedAgainIsReadAgain()
{
    QFETCH(bool, xml);
    QFETCH(bool, replaced);
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    // The primary key makes reading old content visible: rows 1 and 2 taken a second time would
    // collide. The column is called label, so it does not match the file's name field by itself.
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, label TEXT)"));
    // Builds the whole file from pairs of id and name, as XML or as delimited text with a header
    // line.
    const auto content = [xml](const QList<std::pair<int, const char *>> &Rows) {
        QByteArray data = xml ? "<rows>" : "id,name\r\n";
        for (const auto &[id, name] : Rows)
            data += xml ? QStringLiteral("<row><id>%1</id><name>%2</name></row>")
                              .arg(id)
                              .arg(QLatin1String(name))
                              .toUtf8()
                        : QByteArray::number(id) + ',' + name + "\r\n";
        return xml ? data + "</rows>" : data;
    };
    const QString file = folder.file(xml ? QStringLiteral("r.xml") : QStringLiteral("r.csv"));
    TestSupport::writeFile(file, content({{1, "a"}, {2, "b"}}));
    TImportFrame frame;
    frame.SetConnection(conn.get());
    frame.SetDatabase(QStringLiteral("main"));
    frame.SetObjectName(QStringLiteral("t"));
    frame.LoadObjects();
    frame.SetImportFormat(xml ? TImportFrame::FormatXML : TImportFrame::FormatCSV);
    frame.SetInputFileName(file);
    ShowDataset(frame);
    // "label" has no source of its name: the user picks "name".
    QCOMPARE(Column(frame.ImportFieldsGrid, TImportFrame::SourceCol), (QStringList{"id", ""}));
    // Row 2 is label. Matching by name alone would leave it empty again, so the second import can
    // fill it only if this choice survives the new reading.
    frame.ImportFieldsGrid->SetCells(TImportFrame::SourceCol, 2, QStringLiteral("name"));
    ErrorBoxes errors;
    frame.StartImport();
    QTRY_VERIFY_WITH_TIMEOUT(!frame.Busy(), 30000);
    QCOMPARE(frame.LastResult().Imported, 2);

    // Three rows and not two, so that the count of the second run differs from the first.
    const QByteArray saved = content({{3, "c"}, {4, "d"}, {5, "e"}});
    if (replaced) {
        const QString fresh = file + QStringLiteral(".new");
        TestSupport::writeFile(fresh, saved);
        // QFile::rename does not overwrite an existing file, so the old one has to go first.
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::rename(fresh, file));
    } else {
        TestSupport::writeFile(file, saved);
    }
    // The tab is not shown again in between: StartImport itself has to notice that the file has
    // changed.
    frame.StartImport();
    QTRY_VERIFY_WITH_TIMEOUT(!frame.Busy(), 30000);
    QVERIFY2(errors.Texts.isEmpty(), qPrintable(errors.Texts.join(u'\n')));
    QCOMPARE(frame.LastResult().Imported, 3);
    TMReadOnlyQuery q(conn.get());
    q.OpenSQL(QStringLiteral("SELECT group_concat(id || ':' || label, ' ') FROM "
                             "(SELECT * FROM t ORDER BY id)"));
    // Rows 1 and 2 come from the first import and 3 to 5 from the second, all with their label
    // filled.
    QCOMPARE(q.Fields()[0]->AsString(), QStringLiteral("1:a 2:b 3:c 4:d 5:e"));
}

void TestImportDialog::closingWhileRunningWaits()
{
    // A dialog destroyed during a run stops its thread and waits for it first.
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    const QString table = QStringLiteral("many");
    conn->ExecuteSQL(ImportFixture::CreateTable(QStringLiteral("sqlite"), table));
    const QString csv = folder.file(QStringLiteral("many.csv"));
    // 20000 rows, so that the import is still at work when the dialog is destroyed.
    TestSupport::writeFile(csv, ImportFixture::CsvFile(ImportFixture::MakeRows(20000), true));
    qint64 imported = 0;
    {
        auto dialog = std::make_unique<TImportDialog>();
        TImportFrame *f = dialog->ImportCtrl;
        f->SetConnection(conn.get());
        f->SetDatabase(QStringLiteral("main"));
        f->SetObjectName(table);
        dialog->LoadObjects();
        f->SetInputFileName(csv);
        f->CSVSettingCtrl->SetDateTimeFormat(QStringLiteral("yyyy-mm-dd hh:nn:ss"));
        f->CSVSettingCtrl->SetDateFormat(QStringLiteral("yyyy-mm-dd"));
        ErrorBoxes errors;
        dialog->OKBtn->click();
        QVERIFY(f->Busy());
        // Lets the run get under way, with events being processed meanwhile.
        QTest::qWait(20);
        // Destroys the dialog directly, because reject() is refused during a run. When this
        // returns, the thread must have let go of the connection, which belongs to the test and is
        // used again right below.
        dialog.reset();
    }
    imported = TestSupport::queryRows(*conn, QStringLiteral("SELECT COUNT(*) FROM many"))
                   .value(0)
                   .toLongLong();
    // How many rows got in depends on timing, so any number up to the full 20000 is accepted.
    QVERIFY(imported <= 20000);
    // The connection is free again.
    conn->ExecuteSQL(QStringLiteral("DELETE FROM many"));
}

void TestImportDialog::settingsKept()
{
    {
        // This dialog is gone before the second one is built, so the values can reach that one
        // only through the stored settings.
        TImportDialog dialog;
        TImportFrame *f = dialog.ImportCtrl;
        f->SetImportFormat(TImportFrame::FormatXML);
        // The file need not exist: the Dataset tab is not shown, so nothing tries to open it.
        f->SetInputFileName(QStringLiteral("/tmp/in.xml"));
        f->StopOnErrorCheckBox->setChecked(true);
        f->XMLSettingCtrl->SetFieldAsAttributes(true);
        f->XMLSettingCtrl->SetDateFormat(QStringLiteral("dd.mm.yyyy"));
        // Set while XML is the chosen format. The options of both formats have to be kept, not
        // just those of the current one.
        f->CSVSettingCtrl->SetFieldDelimiter(QStringLiteral(";"));
        f->CSVSettingCtrl->SetRowDelimiter(QStringLiteral("\n"));
        f->CSVSettingCtrl->SetColumnsHeader(false);
        dialog.show();
        dialog.reject();
    }
    // Not shown: the stored values must be there as soon as the dialog is built.
    TImportDialog dialog;
    TImportFrame *f = dialog.ImportCtrl;
    QCOMPARE(f->GetImportFormat(), TImportFrame::FormatXML);
    QCOMPARE(f->GetInputFileName(), QStringLiteral("/tmp/in.xml"));
    QVERIFY(f->StopOnErrorCheckBox->isChecked());
    QVERIFY(f->XMLSettingCtrl->GetFieldAsAttributes());
    QCOMPARE(f->XMLSettingCtrl->GetDateFormat(), QStringLiteral("dd.mm.yyyy"));
    QCOMPARE(f->CSVSettingCtrl->GetFieldDelimiter(), QStringLiteral(";"));
    QCOMPARE(f->CSVSettingCtrl->GetRowDelimiter(), QStringLiteral("\n"));
    QVERIFY(!f->CSVSettingCtrl->GetColumnsHeader());
    const QByteArray config =
        TestSettingsFolder::read(m_settings.file(QStringLiteral("config.xml")));
    // On failure the content of the settings file is printed.
    QVERIFY2(config.contains("Import"), config.constData());
}

void TestImportDialog::importIntoTable()
{
    TestSupport::TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, QStringLiteral("sqlite"), folder);
    conn->ExecuteSQL(QStringLiteral("CREATE TABLE t (id INTEGER)"));
    Tree tree(std::move(conn), {QStringLiteral("t")});
    TConnectionFrame page;
    page.SetTreeView(&tree.View);
    // The tree holds a single table, so the first child of the folder is its node.
    page.SetNode(tree.Folder->child(0));
    page.SetConnection(tree.Connection);
    page.SetObjectName(QStringLiteral("t"));
    // Only for tables.
    page.SetObjectType(ItemType::View);
    // For a view the call returns false, and no answer to a dialog is prepared here.
    QVERIFY(!ImportIntoTable(page));
    page.SetObjectType(ItemType::Table);
    QString table;
    // Registered before the call, because ImportIntoTable does not return until its dialog is
    // closed. The handler notes the chosen table and closes the dialog.
    WhenShown<TImportDialog>([&](TImportDialog *Dialog) {
        table = Dialog->ImportCtrl->GetTargetTableName();
        Dialog->CancelBtn->click();
    });
    // The dialog is closed without an import, so the result is false again.
    QVERIFY(!ImportIntoTable(page));
    // Tells the two false results apart: table is filled only if the dialog came up, and it must
    // then hold the page's own table.
    QCOMPARE(table, QStringLiteral("t"));
}

QTEST_MAIN(TestImportDialog)
#include "tst_importdlg.moc"
