/*
 * Lets the user choose what to export and how, then hands the job to a worker thread. In object
 * mode one grid lists tables and views, each name cell carries the field map of its object, and a
 * second grid shows the map of the current row. In single dataset mode one map held by the frame
 * takes that place and the object list is hidden. StartExport checks the settings, copies them
 * into a new TExportThread together with an exporter for the chosen format, and starts it; the
 * thread's callbacks lock and unlock the options. Database, Schema and the connection must be set
 * before objects or columns are listed.
 */
#include "data/export/exportfrm.h"

#include "controls/MStringGrid.h"
#include "core/exportimportconfig.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "data/export/csvsettingfrm.h"
#include "data/export/exportthread.h"
#include "data/export/mcsvexporter.h"
#include "data/export/msimplexmlexporter.h"
#include "data/export/msqlexporter.h"
#include "data/export/sqlsettingfrm.h"
#include "data/export/xmlsettingfrm.h"
#include "dbms/firebird/firebird.h"
#include "dbms/mysql/mysql.h"
#include "dbms/oracle/oracle.h"
#include "dbms/postgresql/postgresql.h"
#include "dbms/sqlite/sqlite.h"
#include "platform/dataset/field.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace
{

// Columns of the two grids (no fixed column).
constexpr int CheckCol = 0;
constexpr int NameCol = 1;
constexpr int TypeCol = 2;
// The same position as TypeCol, but in the fields grid: both grids share columns 0 and 1 and
// differ in column 2.
constexpr int TargetCol = 2;

// The cell texts of a ticked and an unticked box. RowChecked compares with the first one, so any
// other text, an empty cell included, counts as unticked.
const QString Checked = QStringLiteral("1");
const QString Unchecked = QStringLiteral("0");

// Gives both grids the same shape: one title row, no fixed column and a checkbox in column 0. A
// row count of 1 is the title row alone, so data begins at row FixedRows(), and the field handlers
// subtract FixedRows() to get from a row to an item index.
void SetUpGrid(TMStringGrid *Grid, const QString &Name, const QStringList &Titles)
{
    Grid->setObjectName(Name);
    Grid->SetFixedCols(0);
    Grid->SetFixedRows(1);
    Grid->SetColCount(int(Titles.size()));
    Grid->SetRowCount(1);
    for (int i = 0; i < Titles.size(); ++i)
        Grid->Columns(i)->SetTitle(Titles[i]);
    Grid->Columns(CheckCol)->ButtonStyle = cbsCheckboxColumn;
    Grid->SetColWidths(CheckCol, 24);
    Grid->UseCellModified = false;
    // Without this policy Qt does not emit customContextMenuRequested, which BuildDataSetTab
    // connects to the popup menus.
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
}

// The listings of a server kind: the dialect's operation, the name column and the type text.
struct TListing {
    // Takes the dialect by its base class, so LoadObjects can run the listings of every server in
    // one loop. The string is the database or schema to list.
    std::function<void(TBaseQuery &, const QString &)> Run;
    // The result column that holds the object's name; it can differ between two listings of one
    // server, as in MySQL with "Name" for tables and "TABLE_NAME" for views.
    QString NameColumn;
    QString TypeText;
};

} // namespace

TExportFrame::TExportFrame(QWidget *AOwner) : TConnectionFrame(AOwner)
{
    setObjectName(QStringLiteral("ExportCtrl"));
    auto *layout = new QVBoxLayout(this);

    ExportFormatPanel = new QWidget(this);
    ExportFormatPanel->setObjectName(QStringLiteral("ExportFormatPanel"));
    auto *formatLayout = new QHBoxLayout(ExportFormatPanel);
    formatLayout->setContentsMargins(0, 0, 0, 0);
    formatLayout->addWidget(new QLabel(UIStrings::ExportFormatLabel(), ExportFormatPanel));
    ExportFormatComboBox = new QComboBox(ExportFormatPanel);
    ExportFormatComboBox->setObjectName(QStringLiteral("ExportFormatComboBox"));
    ExportFormatComboBox->addItems(UIStrings::ExportFormatItems());
    ExportFormatComboBox->setCurrentIndex(0);
    formatLayout->addWidget(ExportFormatComboBox, 1);
    layout->addWidget(ExportFormatPanel);
    RowsNoteLabel = new QLabel(UIStrings::ExportWholeObjectsNote(), this);
    RowsNoteLabel->setObjectName(QStringLiteral("RowsNoteLabel"));
    RowsNoteLabel->setWordWrap(true);
    layout->addWidget(RowsNoteLabel);

    ExportPageControl = new QTabWidget(this);
    ExportPageControl->setObjectName(QStringLiteral("ExportPageControl"));
    layout->addWidget(ExportPageControl, 1);
    BuildOptionsTab();
    BuildDataSetTab();

    connect(ExportFormatComboBox, &QComboBox::activated, this,
            [this] { ExportFormatComboBoxSelect(); });

    // These three calls come last because they reach into the grids and setting frames that the
    // two Build methods create. The final one settles which setting frame is visible even if
    // LoadSettings failed before it set the format.
    SetSingleDataSet(false);
    LoadSettings();
    ExportFormatComboBoxSelect();
}

// FThread is set from StartExport until ExportFinished clears it, so with no export under way
// there is nothing to wait for.
TExportFrame::~TExportFrame()
{
    // The worker reads this frame's connection and dataset: it ends before they may go.
    if (FThread) {
        FThread->Stop();
        FThread->TerminateAndWait();
    }
}

void TExportFrame::BuildOptionsTab()
{
    // Made without a parent: addTab at the end of this method gives it to the page control, which
    // then owns it.
    OptionsTab = new QWidget;
    OptionsTab->setObjectName(QStringLiteral("OptionsTab"));
    auto *layout = new QVBoxLayout(OptionsTab);
    OutputGroupBox = new QGroupBox(UIStrings::OutputGroup(), OptionsTab);
    OutputGroupBox->setObjectName(QStringLiteral("OutputGroupBox"));
    auto *output = new QFormLayout(OutputGroupBox);
    OutputDirEdit = new QLineEdit(OutputGroupBox);
    OutputDirEdit->setObjectName(QStringLiteral("OutputDirEdit"));
    OutputDirEdit->setToolTip(UIStrings::SelectDirectoryHint());
    QAction *browse =
        OutputDirEdit->addAction(QIcon::fromTheme(QStringLiteral("folder-open"),
                                                  style()->standardIcon(QStyle::SP_DirOpenIcon)),
                                 QLineEdit::TrailingPosition);
    browse->setObjectName(QStringLiteral("OutputDirButton"));
    browse->setToolTip(UIStrings::SelectDirectoryHint());
    connect(browse, &QAction::triggered, this, [this] { OutputDirButtonClick(); });
    output->addRow(UIStrings::DirectoryLabel(), OutputDirEdit);
    ToZipCheckBox = new QCheckBox(UIStrings::CompressInZip(), OutputGroupBox);
    ToZipCheckBox->setObjectName(QStringLiteral("ToZipCheckBox"));
    output->addRow(ToZipCheckBox);
    layout->addWidget(OutputGroupBox);
    // All three frames exist from the start and ExportFormatComboBoxSelect only shows or hides
    // them, so what was entered for one format is kept while the user looks at another.
    CSVSettingCtrl = new TCSVSettingFrame(OptionsTab);
    XMLSettingCtrl = new TXMLSettingFrame(OptionsTab);
    SQLSettingCtrl = new TSQLSettingFrame(OptionsTab);
    layout->addWidget(CSVSettingCtrl);
    layout->addWidget(XMLSettingCtrl);
    layout->addWidget(SQLSettingCtrl);
    layout->addStretch(1);
    ExportPageControl->addTab(OptionsTab, UIStrings::OptionsTab());
}

void TExportFrame::BuildDataSetTab()
{
    DataSetTab = new QWidget;
    DataSetTab->setObjectName(QStringLiteral("DataSetTab"));
    auto *layout = new QVBoxLayout(DataSetTab);
    DatasetSplitter = new QSplitter(Qt::Vertical, DataSetTab);
    DatasetSplitter->setObjectName(QStringLiteral("DatasetSplitter"));
    DatasetGrid = new TMStringGrid(DatasetSplitter);
    SetUpGrid(DatasetGrid, QStringLiteral("DatasetGrid"),
              {UIStrings::CheckColumn(), UIStrings::ObjectNameColumn(), UIStrings::TypeColumn()});
    // goEditing holds for the whole grid, so the name and type columns are made read-only one by
    // one and the checkbox column is what remains open. ExportStarted takes the same flag away for
    // the length of a run.
    DatasetGrid->SetOptions(DatasetGrid->Options() | goRowSelect | goEditing);
    DatasetGrid->Columns(NameCol)->ReadOnly = true;
    DatasetGrid->Columns(TypeCol)->ReadOnly = true;
    DatasetGrid->SetColWidths(NameCol, 240);
    DatasetSplitter->addWidget(DatasetGrid);

    FieldMapPanel = new QWidget(DatasetSplitter);
    FieldMapPanel->setObjectName(QStringLiteral("FieldMapPanel"));
    auto *fieldLayout = new QVBoxLayout(FieldMapPanel);
    fieldLayout->setContentsMargins(0, 0, 0, 0);
    ExportFieldsGrid = new TMStringGrid(FieldMapPanel);
    SetUpGrid(
        ExportFieldsGrid, QStringLiteral("ExportFieldsGrid"),
        {UIStrings::CheckColumn(), UIStrings::SourceFieldColumn(), UIStrings::TargetFieldColumn()});
    ExportFieldsGrid->SetOptions(ExportFieldsGrid->Options() | goEditing);
    // The target column stays editable; a typed name arrives through OnSetEditText in
    // ExportFieldsGridEditingDone.
    ExportFieldsGrid->Columns(NameCol)->ReadOnly = true;
    ExportFieldsGrid->SetColWidths(NameCol, 200);
    ExportFieldsGrid->SetColWidths(TargetCol, 200);
    fieldLayout->addWidget(ExportFieldsGrid);
    DatasetSplitter->addWidget(FieldMapPanel);
    layout->addWidget(DatasetSplitter);

    ObjectsPopupMenu = new QMenu(this);
    ObjectsPopupMenu->setObjectName(QStringLiteral("ObjectsPopupMenu"));
    QAction *selAll = ObjectsPopupMenu->addAction(UIStrings::SelectAllObjects());
    selAll->setObjectName(QStringLiteral("SelAllObjectsMenu"));
    connect(selAll, &QAction::triggered, this, [this] { SelAllObjectsMenuClick(); });
    QAction *unselAll = ObjectsPopupMenu->addAction(UIStrings::UnselectAllObjects());
    unselAll->setObjectName(QStringLiteral("UnselAllObjectsMenu"));
    connect(unselAll, &QAction::triggered, this, [this] { UnselAllObjectsMenuClick(); });

    FieldsPopupMenu = new QMenu(this);
    FieldsPopupMenu->setObjectName(QStringLiteral("FieldsPopupMenu"));
    QAction *selFields = FieldsPopupMenu->addAction(UIStrings::SelectAllFields());
    selFields->setObjectName(QStringLiteral("SelAllFieldsMenu"));
    connect(selFields, &QAction::triggered, this, [this] { SelAllFieldsMenuClick(); });
    QAction *unselFields = FieldsPopupMenu->addAction(UIStrings::UnselectAllFields());
    unselFields->setObjectName(QStringLiteral("UnselAllFieldsMenu"));
    connect(unselFields, &QAction::triggered, this, [this] { UnselAllFieldsMenuClick(); });

    DatasetGrid->OnRowSelectChanged = [this](QObject *, int OldRow, int NewRow) {
        DatasetGridRowSelectChanged(OldRow, NewRow);
    };
    // Any state but cbChecked counts as unticked, so the handlers deal with a plain bool.
    DatasetGrid->OnSetCheckboxState = [this](QObject *, int Col, int Row, TCheckBoxState State) {
        DatasetGridSetCheckboxState(Col, Row, State == cbChecked);
    };
    connect(DatasetGrid, &QTableWidget::cellDoubleClicked, this, [this] { DatasetGridDblClick(); });
    connect(DatasetGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { DatasetGridContextPopup(Pos); });
    ExportFieldsGrid->OnSetCheckboxState = [this](QObject *, int Col, int Row,
                                                  TCheckBoxState State) {
        ExportFieldsGridSetCheckboxState(Col, Row, State == cbChecked);
    };
    ExportFieldsGrid->OnSetEditText = [this](QObject *, int Col, int Row, const QString &Text) {
        ExportFieldsGridEditingDone(Col, Row, Text);
    };
    connect(ExportFieldsGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { ExportFieldsGridContextPopup(Pos); });
    ExportPageControl->addTab(DataSetTab, UIStrings::DatasetTab());
}

// ---- mode, dataset, object name ---------------------------------------------------------------

void TExportFrame::SetSingleDataSet(bool Value)
{
    // The flag decides where FieldMapOfRow finds its map, so it changes the meaning of most grid
    // handlers and not just the look of the page. The SQL table name is offered in this mode
    // alone, because StartExport passes it on only here.
    FSingleDataSet = Value;
    RowsNoteLabel->setVisible(!Value);
    SQLSettingCtrl->SetTableVisible(Value);
    DatasetGrid->setVisible(!Value);
    // Handle 1 lies between the objects grid, widget 0, and the field panel, widget 1. This relies
    // on the order in which BuildDataSetTab adds them.
    DatasetSplitter->handle(1)->setVisible(!Value);
}

// Refills the frame's own map from an open dataset, with each field selected and no target names.
// Rows and map are cleared before the test, so a null or closed dataset leaves FDataSet null and
// nothing of the previous dataset on show.
void TExportFrame::SetDataSet(TDataSet *Value)
{
    ExportFieldsGrid->ClearRows();
    if (FFieldMap)
        FFieldMap->Clear();
    FDataSet = nullptr;
    if (!Value || !Value->Active())
        return;
    FDataSet = Value;
    if (!FFieldMap)
        FFieldMap = std::make_unique<TMExportFields>();
    for (const TField *field : Value->Fields())
        FFieldMap->Add(field->FieldName(), true);
    ShowFieldRows(FFieldMap.get());
}

QString TExportFrame::GetObjectName() const
{
    return ObjectName;
}

void TExportFrame::SetObjectName(const QString &Name)
{
    // In object mode this also makes the name the only ticked one, which needs the rows from
    // LoadObjects to be there already. In single dataset mode SelectObjects returns at once and
    // the name serves as the base name of the file.
    ObjectName = Name;
    SelectObjects({Name});
}

// ---- object rows ------------------------------------------------------------------------------

bool TExportFrame::IsObjectRow(int Row) const
{
    // With one title row and three objects, rows 1 to 3 pass, while 0, 4 and -1 (no current row)
    // do not.
    return Row >= DatasetGrid->FixedRows() && Row < DatasetGrid->RowCount();
}

bool TExportFrame::RowChecked(int Row) const
{
    return DatasetGrid->Cells(CheckCol, Row) == Checked;
}

void TExportFrame::SetRowChecked(int Row, bool Value)
{
    DatasetGrid->SetCells(CheckCol, Row, Value ? Checked : Unchecked);
}

TMExportFields *TExportFrame::FieldMapOfRow(int Row) const
{
    // The row does not matter in this mode. The map is null until SetDataSet has been given an
    // open dataset for the first time.
    if (FSingleDataSet)
        return FFieldMap.get();
    if (!IsObjectRow(Row))
        return nullptr;
    // The cast relies on AppendObjectRow, the one place here that sets cell data, storing a
    // TMExportFields in the name column. Storing another type there would break it.
    return static_cast<TMExportFields *>(DatasetGrid->GetCellData(NameCol, Row));
}

// The row comes from the objects grid, not from the fields grid: the fields on show belong to the
// object selected there.
TMExportFields *TExportFrame::CurrentFieldMap() const
{
    return FieldMapOfRow(DatasetGrid->Row());
}

void TExportFrame::AppendObjectRow(const QString &Name, const QString &Type)
{
    // Rows count from 0, so the old row count is the index of the new row.
    const int row = DatasetGrid->RowCount();
    DatasetGrid->SetRowCount(row + 1);
    DatasetGrid->SetCells(CheckCol, row, Unchecked);
    DatasetGrid->SetCells(NameCol, row, Name);
    DatasetGrid->SetCells(TypeCol, row, Type);
    // The map starts empty and ShowFields fills it when the row is first shown, so a long object
    // list does not cost one column query per object.
    DatasetGrid->SetCellData(NameCol, row, new TMExportFields);
}

// Old rows go first, so without a connection the list is empty rather than that of a former one.
// The switch only chooses the dialect, the container and the listings; the loop after it runs
// them. If a listing throws, the rows appended before it stay.
void TExportFrame::LoadObjects()
{
    DatasetGrid->ClearRows();
    TMConnection *connection = GetConnection();
    if (!connection)
        return;
    std::unique_ptr<TBaseQuery> dialect;
    QList<TListing> listings;
    auto tables = [](TBaseQuery &Q, const QString &C) { Q.ListTables(C); };
    auto views = [](TBaseQuery &Q, const QString &C) { Q.ListViews(C); };
    const QString table = UIStrings::TableTypeText();
    const QString view = UIStrings::ViewTypeText();
    // What holds the objects: the database for MySQL, Firebird and SQLite, the schema for
    // PostgreSQL and Oracle.
    QString container;
    try {
        // Declared inside the try, so it is destroyed before the handler shows the error.
        const TWaitCursor wait;
        switch (GetDatabaseKind()) {
        case DatabaseKind::MySQL:
            dialect = std::make_unique<TMySQL>(connection);
            container = Database;
            listings << TListing{tables, QStringLiteral("Name"), table};
            // Servers below this number are asked for tables alone, as MySQL has had views only
            // since 5.0.
            if (connection->ServerVersionNumber() >= 5000000)
                listings << TListing{views, QStringLiteral("TABLE_NAME"), view};
            break;
        case DatabaseKind::PostgreSQL:
            dialect = std::make_unique<TPostgreSQL>(connection);
            container = Schema;
            listings << TListing{tables, QStringLiteral("relname"), table}
                     << TListing{views, QStringLiteral("relname"), view};
            break;
        case DatabaseKind::Oracle:
            dialect = std::make_unique<TOracle>(connection);
            container = Schema;
            listings << TListing{tables, QStringLiteral("TABLE_NAME"), table}
                     << TListing{views, QStringLiteral("OBJECT_NAME"), view}
                     << TListing{
                            [](TBaseQuery &Q, const QString &C) { Q.ListMaterializedViews(C); },
                            QStringLiteral("MVIEW_NAME"), UIStrings::MaterializedViewTypeText()};
            break;
        case DatabaseKind::Firebird:
            dialect = std::make_unique<TFirebird>(connection);
            container = Database;
            listings << TListing{tables, QStringLiteral("RDB$RELATION_NAME"), table}
                     << TListing{views, QStringLiteral("RDB$RELATION_NAME"), view};
            break;
        case DatabaseKind::SQLite:
            dialect = std::make_unique<TSQLite>(connection);
            container = Database;
            listings << TListing{tables, QStringLiteral("name"), table}
                     << TListing{views, QStringLiteral("name"), view};
            break;
        // No listing is added for other kinds, so the loop below has nothing to run and never
        // touches the null dialect.
        default:
            break;
        }
        for (const TListing &listing : listings) {
            listing.Run(*dialect, container);
            // A listing that leaves the query closed gives no rows, and the next one still gets
            // its turn.
            if (!dialect->Active())
                continue;
            // Looked up anew for each listing, since every run opens another result and the name
            // column may differ. Inside the loop the same field then gives the value of the
            // current record.
            const TField *name = dialect->FieldByName(listing.NameColumn);
            for (dialect->First(); !dialect->Eof(); dialect->Next())
                AppendObjectRow(name->AsString(), listing.TypeText);
            dialect->Close();
        }
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

// Fills the map with the object's columns, all unselected; ShowFields selects them afterwards if
// the object is ticked. The map is cleared first, so a lacking connection or an unknown server
// kind leaves it empty, and ShowFields tries again the next time the row is shown. After an error
// the columns read so far remain.
void TExportFrame::ListColumns(TMExportFields *Map, const QString &Name)
{
    if (!Map)
        return;
    Map->Clear();
    TMConnection *connection = GetConnection();
    if (!connection)
        return;
    const TDatabaseKind kind = GetDatabaseKind();
    // The catalog queries compare names as string values, so a name becomes a quoted literal,
    // escaped by the rules of the server: an apostrophe in it must not end the literal early.
    auto text = [kind](const QString &Value) {
        return u'\'' + EscapeSQLString(Value, kind) + u'\'';
    };
    std::unique_ptr<TBaseQuery> dialect;
    QStringList sql;
    QString column;
    switch (kind) {
    case DatabaseKind::MySQL:
        dialect = std::make_unique<TMySQL>(connection);
        // Here the name is an identifier and not a string value, hence the other kind of quoting.
        // The database in front finds the table even if another database is current.
        sql << QStringLiteral("SHOW COLUMNS FROM ") + QuoteQualifiedName({Database, Name}, kind);
        column = QStringLiteral("Field");
        break;
    case DatabaseKind::PostgreSQL:
        dialect = std::make_unique<TPostgreSQL>(connection);
        // System columns have an attnum below 0, and a dropped column keeps its row in
        // pg_attribute with attisdropped set, so both tests are needed to get the real columns.
        // The namespace test picks the right table when several schemas have one of the same name.
        sql << QStringLiteral("SELECT a.attname AS fieldname") << QStringLiteral("FROM pg_class c")
            << QStringLiteral("LEFT JOIN pg_attribute a ON a.attrelid=c.oid ")
            << QStringLiteral("LEFT JOIN pg_class ac ON ac.oid=a.attrelid")
            << QStringLiteral("LEFT JOIN pg_namespace n ON n.oid=c.relnamespace")
            << QStringLiteral("WHERE a.attnum > 0 AND NOT a.attisdropped")
            << QStringLiteral("AND c.relname=") + text(Name)
            << QStringLiteral("AND n.nspname=") + text(Schema)
            << QStringLiteral("ORDER BY a.attnum");
        column = QStringLiteral("fieldname");
        break;
    case DatabaseKind::Oracle:
        dialect = std::make_unique<TOracle>(connection);
        // ALL_TAB_COLUMNS covers views as well as tables, so one query serves each type that
        // LoadObjects lists. Owner and name are compared as stored, case included.
        sql << QStringLiteral("SELECT C.COLUMN_NAME")
            << QStringLiteral("FROM SYS.ALL_TAB_COLUMNS C")
            << QStringLiteral("WHERE C.OWNER=") + text(Schema)
            << QStringLiteral("AND C.TABLE_NAME=") + text(Name)
            << QStringLiteral("ORDER BY c.COLUMN_ID ASC");
        column = QStringLiteral("COLUMN_NAME");
        break;
    case DatabaseKind::Firebird:
        dialect = std::make_unique<TFirebird>(connection);
        // RDB$RELATION_FIELDS holds the columns of tables and views alike. RDB$FIELD_POSITION is
        // what puts them in the order of the table.
        sql << QStringLiteral("SELECT RDB$FIELD_NAME") << QStringLiteral("FROM RDB$RELATION_FIELDS")
            << QStringLiteral("WHERE RDB$RELATION_NAME=") + text(Name)
            << QStringLiteral("ORDER BY RDB$FIELD_POSITION");
        column = QStringLiteral("RDB$FIELD_NAME");
        break;
    case DatabaseKind::SQLite:
        dialect = std::make_unique<TSQLite>(connection);
        // Without a database name the main one is meant.
        sql << QStringLiteral("PRAGMA ") +
                   (Database.isEmpty() ? QString() : QuoteName(Database, kind) + u'.') +
                   QStringLiteral("table_info(") + QuoteName(Name, kind) + u')';
        column = QStringLiteral("name");
        break;
    default:
        return;
    }
    try {
        const TWaitCursor wait;
        // The line breaks also keep the pieces apart: without them "FROM pg_class c" and "LEFT
        // JOIN" would run into one word.
        dialect->OpenSQL(sql.join(u'\n'));
        const TField *field = dialect->FieldByName(column);
        for (dialect->First(); !dialect->Eof(); dialect->Next())
            Map->Add(field->AsString(), false);
        dialect->Close();
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TExportFrame::ShowFieldRows(const TMExportFields *Map)
{
    ExportFieldsGrid->ClearRows();
    if (!Map)
        return;
    // Row FixedRows() + i shows item i of the map. The handlers for ticks and edits count back in
    // the same way, so no item may be left out or moved here.
    ExportFieldsGrid->SetRowCount(ExportFieldsGrid->FixedRows() + Map->Count());
    for (int i = 0; i < Map->Count(); ++i) {
        const TMExportFieldItem *item = Map->Items(i);
        const int row = ExportFieldsGrid->FixedRows() + i;
        ExportFieldsGrid->SetCells(CheckCol, row, item->Exported() ? Checked : Unchecked);
        ExportFieldsGrid->SetCells(NameCol, row, item->SourceField);
        ExportFieldsGrid->SetCells(TargetCol, row, item->TargetField);
    }
}

void TExportFrame::ShowFields(int Row)
{
    ExportFieldsGrid->ClearRows();
    if (!FSingleDataSet && !IsObjectRow(Row))
        return;
    TMExportFields *map = FieldMapOfRow(Row);
    if (!map)
        return;
    // No items means the columns have not been read yet. Once they are, the map is used again, so
    // ticks and target names survive a move to another object and back. In single dataset mode
    // SetDataSet has filled the map and there is no object row to query.
    if (map->Count() == 0 && !FSingleDataSet) {
        // Trimmed because a fixed-width catalog column, such as Firebird's RDB$RELATION_NAME, may
        // pad the name with blanks.
        ListColumns(map, DatasetGrid->Cells(NameCol, Row).trimmed());
        // ListColumns adds unselected items, so an object ticked before its columns were known
        // gets them selected now.
        if (RowChecked(Row))
            map->SelectAll(true);
    }
    ShowFieldRows(map);
}

// Replaces the present ticks: first all rows are cleared, then for each name the first row with
// exactly that text is ticked. Unknown names are passed over, and the cursor goes to the first
// name that was found: for the names x, b, a and a list of a and b, both rows are ticked and the
// cursor lands on b.
void TExportFrame::SelectObjects(const TStrArray &Names)
{
    if (FSingleDataSet)
        return;
    for (int row = DatasetGrid->FixedRows(); row < DatasetGrid->RowCount(); ++row)
        SetRowChecked(row, false);
    bool first = true;
    for (const QString &name : Names) {
        for (int row = DatasetGrid->FixedRows(); row < DatasetGrid->RowCount(); ++row) {
            if (DatasetGrid->Cells(NameCol, row) != name)
                continue;
            SetRowChecked(row, true);
            if (first)
                DatasetGrid->MoveTo(NameCol, row);
            first = false;
            break;
        }
    }
}

void TExportFrame::SelectNodes(const TNodeArray &Nodes)
{
    TStrArray names;
    for (const QTreeWidgetItem *node : Nodes)
        if (node)
            names << node->text(0);
    SelectObjects(names);
    // SelectObjects moves the cursor only when a name matches, so the fields of the current row
    // are shown here in either case. In single dataset mode this just redraws the frame's map.
    ShowFields(DatasetGrid->Row());
}

// ---- grid handlers ----------------------------------------------------------------------------

void TExportFrame::DatasetGridRowSelectChanged(int, int NewRow)
{
    if (FSingleDataSet || !IsObjectRow(NewRow))
        return;
    ShowFields(NewRow);
}

void TExportFrame::DatasetGridSetCheckboxState(int, int Row, bool Value)
{
    if (FSingleDataSet || !IsObjectRow(Row))
        return;
    // A map whose columns were not read yet has no items to select. The row's tick then carries
    // the choice until ShowFields reads the columns and looks at it.
    if (TMExportFields *map = FieldMapOfRow(Row))
        map->SelectAll(Value);
    SetRowChecked(Row, Value);
    // Comes after SetRowChecked, because ShowFields reads the tick when it has to load columns. It
    // shows the current row, which need not be the one whose box was clicked.
    ShowFields(DatasetGrid->Row());
}

void TExportFrame::DatasetGridDblClick()
{
    const int row = DatasetGrid->Row();
    if (FSingleDataSet || !IsObjectRow(row))
        return;
    SetRowChecked(row, !RowChecked(row));
}

void TExportFrame::DatasetGridContextPopup(const QPoint &Pos)
{
    if (DatasetGrid->RowCount() <= DatasetGrid->FixedRows())
        return;
    // For a scrolling widget Qt reports the position relative to the viewport, so the viewport has
    // to translate it; the grid itself would be off by its frame and headers.
    ObjectsPopupMenu->popup(DatasetGrid->viewport()->mapToGlobal(Pos));
}

void TExportFrame::SelAllObjectsMenuClick()
{
    for (int row = DatasetGrid->FixedRows(); row < DatasetGrid->RowCount(); ++row) {
        // Objects that are already ticked are left alone, so a choice of single fields made in
        // them survives: with 2 of 5 fields selected it stays at 2.
        if (RowChecked(row))
            continue;
        if (TMExportFields *map = FieldMapOfRow(row))
            map->SelectAll(true);
        SetRowChecked(row, true);
    }
    ShowFields(DatasetGrid->Row());
}

void TExportFrame::UnselAllObjectsMenuClick()
{
    for (int row = DatasetGrid->FixedRows(); row < DatasetGrid->RowCount(); ++row) {
        if (!RowChecked(row))
            continue;
        if (TMExportFields *map = FieldMapOfRow(row))
            map->SelectAll(false);
        SetRowChecked(row, false);
    }
    // The visible rows are reset in place to match the maps, where unselecting has also dropped
    // the target names. Calling ShowFields instead could send a column query if the current map is
    // still empty.
    for (int row = ExportFieldsGrid->FixedRows(); row < ExportFieldsGrid->RowCount(); ++row) {
        ExportFieldsGrid->SetCells(CheckCol, row, Unchecked);
        ExportFieldsGrid->SetCells(TargetCol, row, QString());
    }
}

void TExportFrame::ExportFieldsGridSetCheckboxState(int, int Row, bool Value)
{
    TMExportFields *map = CurrentFieldMap();
    // Items() gives none outside the range, so the title row, which comes out as index -1, ends
    // here.
    TMExportFieldItem *item = map ? map->Items(Row - ExportFieldsGrid->FixedRows()) : nullptr;
    if (!item)
        return;
    item->SetSelected(Value);
    // Both cells are written from the item and not from Value: an item without a source name does
    // not count as exported even when selected, and unselecting has emptied the target name.
    ExportFieldsGrid->SetCells(CheckCol, Row, item->Exported() ? Checked : Unchecked);
    ExportFieldsGrid->SetCells(TargetCol, Row, item->TargetField);
    // The object's tick follows its fields. Unticking the last selected field of an object unticks
    // the object, and ticking any field of it again brings the tick back.
    if (!FSingleDataSet && IsObjectRow(DatasetGrid->Row()))
        SetRowChecked(DatasetGrid->Row(), map->ExportedCount() > 0);
}

void TExportFrame::ExportFieldsGridEditingDone(int Col, int Row, const QString &Text)
{
    if (Col != TargetCol)
        return;
    TMExportFields *map = CurrentFieldMap();
    // Text of blanks alone becomes empty, which means the field is written under its source name.
    if (TMExportFieldItem *item = map ? map->Items(Row - ExportFieldsGrid->FixedRows()) : nullptr)
        item->TargetField = Text.trimmed();
}

void TExportFrame::ExportFieldsGridContextPopup(const QPoint &Pos)
{
    FieldsPopupMenu->popup(ExportFieldsGrid->viewport()->mapToGlobal(Pos));
}

void TExportFrame::SelAllFieldsMenuClick()
{
    TMExportFields *map = CurrentFieldMap();
    if (!map)
        return;
    map->SelectAll(true);
    // The target cells are left as they are, since only unselecting forgets the names;
    // UnselAllFieldsMenuClick therefore empties them too.
    for (int row = ExportFieldsGrid->FixedRows(); row < ExportFieldsGrid->RowCount(); ++row)
        ExportFieldsGrid->SetCells(CheckCol, row, Checked);
    if (!FSingleDataSet && IsObjectRow(DatasetGrid->Row()))
        SetRowChecked(DatasetGrid->Row(), true);
}

void TExportFrame::UnselAllFieldsMenuClick()
{
    TMExportFields *map = CurrentFieldMap();
    if (!map)
        return;
    map->SelectAll(false);
    for (int row = ExportFieldsGrid->FixedRows(); row < ExportFieldsGrid->RowCount(); ++row) {
        ExportFieldsGrid->SetCells(CheckCol, row, Unchecked);
        ExportFieldsGrid->SetCells(TargetCol, row, QString());
    }
    // With no field left to write, the object is unticked as well, the same rule that
    // ExportFieldsGridSetCheckboxState keeps for a single field.
    if (!FSingleDataSet && IsObjectRow(DatasetGrid->Row()))
        SetRowChecked(DatasetGrid->Row(), false);
}

void TExportFrame::ExportFormatComboBoxSelect()
{
    // Formats 1, 2 and 3 each have their own setting frame; format 0, no choice, hides all of
    // them.
    const int format = GetExportFormat();
    CSVSettingCtrl->setVisible(format == 1);
    XMLSettingCtrl->setVisible(format == 2);
    SQLSettingCtrl->setVisible(format == 3);
}

void TExportFrame::OutputDirButtonClick()
{
    const QString dir = QFileDialog::getExistingDirectory(this, UIStrings::SelectDirectoryTitle(),
                                                          OutputDirEdit->text());
    // A cancelled dialog returns an empty string, and the folder entered before then stays.
    if (!dir.isEmpty())
        OutputDirEdit->setText(dir);
}

// ---- values -----------------------------------------------------------------------------------

int TExportFrame::GetExportFormat() const
{
    // Formats count from 1 and list entries from 0: index 0 gives 1 and index 2 gives 3. No
    // choice, index -1, gives 0, for which StartExport creates no exporter.
    const int index = ExportFormatComboBox->currentIndex();
    return index >= 0 && index <= 2 ? index + 1 : 0;
}

void TExportFrame::SetExportFormat(int Value)
{
    // The reverse of GetExportFormat: 1 to 3 become 0 to 2, and any other value, such as 0 or 7
    // from the settings, clears the choice.
    ExportFormatComboBox->setCurrentIndex(Value >= 1 && Value <= 3 ? Value - 1 : -1);
    // Called by hand because the combo box emits activated only for a choice made by the user, not
    // for setCurrentIndex.
    ExportFormatComboBoxSelect();
}

QString TExportFrame::GetOutputDirectory() const
{
    // The result can be put straight in front of a file name: "/tmp/out" gives "/tmp/out/", and
    // "/tmp/out/" stays. An empty text stays empty, as a lone "/" would mean the root folder.
    QString dir = OutputDirEdit->text();
    // The folder separator of this system: a "\" would end up in the file's name.
    if (!dir.isEmpty() && !dir.endsWith(u'/') && !dir.endsWith(u'\\'))
        dir += u'/';
    return dir;
}

void TExportFrame::SetOutputDirectory(const QString &Value)
{
    OutputDirEdit->setText(Value);
}

bool TExportFrame::GetCompressInZip() const
{
    return ToZipCheckBox->isChecked();
}

void TExportFrame::SetCompressInZip(bool Value)
{
    ToZipCheckBox->setChecked(Value);
}

TStrArray TExportFrame::GetCheckedObjectNames() const
{
    TStrArray names;
    for (int row = DatasetGrid->FixedRows(); row < DatasetGrid->RowCount(); ++row)
        if (RowChecked(row))
            names << DatasetGrid->Cells(NameCol, row);
    return names;
}

TMExportFieldsArray TExportFrame::GetFieldMaps() const
{
    // One entry for the one dataset.
    if (FSingleDataSet)
        return {FFieldMap.get()};
    TMExportFieldsArray maps;
    // The same rows, order and test as in GetCheckedObjectNames, so entry i here is the map of
    // name i there. StartExport hands both lists to the thread, so a change to one loop has to be
    // made in the other.
    for (int row = DatasetGrid->FixedRows(); row < DatasetGrid->RowCount(); ++row)
        if (RowChecked(row))
            maps << FieldMapOfRow(row);
    return maps;
}

// ---- validation, start, stop ------------------------------------------------------------------

void TExportFrame::Warn(const QString &Text)
{
    QMessageBox::warning(this, UIStrings::WarningCaption(), Text, QMessageBox::Ok);
}

// Stops at the first problem: it warns, brings up the tab with the control to correct and moves
// the focus there, so the user sees one message per attempt. While an export runs it refuses
// without a message.
bool TExportFrame::ValidateSettings()
{
    if (FRunning)
        return false;
    if (OutputDirEdit->text().isEmpty()) {
        Warn(UIStrings::SelectOutputDirectory());
        ExportPageControl->setCurrentWidget(OptionsTab);
        OutputDirEdit->setFocus();
        return false;
    }
    // A qualifier that is also the delimiter writes a file no reader can split again.
    if (GetExportFormat() == 1 && !CSVSettingCtrl->GetFieldDelimiter().isEmpty() &&
        CSVSettingCtrl->GetFieldDelimiter() == CSVSettingCtrl->GetTextQualifier()) {
        Warn(UIStrings::DelimiterIsQualifier());
        ExportPageControl->setCurrentWidget(OptionsTab);
        CSVSettingCtrl->FieldDelimiterComboBox->setFocus();
        return false;
    }
    if (FSingleDataSet) {
        // Tested in this mode alone: with whole objects the table name is hidden and not passed to
        // the thread.
        if (GetExportFormat() == 3 && SQLSettingCtrl->GetTable().isEmpty()) {
            Warn(UIStrings::TableNameEmpty());
            ExportPageControl->setCurrentWidget(OptionsTab);
            SQLSettingCtrl->TableEdit->setFocus();
            return false;
        }
        if (FFieldMap && FFieldMap->ExportedCount() == 0) {
            Warn(UIStrings::SelectFields());
            ExportPageControl->setCurrentWidget(DataSetTab);
            if (ExportFieldsGrid->isVisible() && ExportFieldsGrid->isEnabled())
                ExportFieldsGrid->setFocus();
            return false;
        }
        return true;
    }
    if (GetCheckedObjectNames().isEmpty()) {
        Warn(UIStrings::ChooseObjects());
        ExportPageControl->setCurrentWidget(DataSetTab);
        if (!DatasetGrid->hasFocus() && DatasetGrid->isVisible() && DatasetGrid->isEnabled()) {
            DatasetGrid->setFocus();
            ShowFields(DatasetGrid->Row());
        }
        return false;
    }
    return true;
}

// Every export starts at the first record and leaves the dataset where it was.
static void FromFirstRecord(TCustomFileExporter &Exporter)
{
    Exporter.FromCurrent = false;
    Exporter.RestorePosition = true;
}

void TExportFrame::ApplyCSVSettings(TMCSVExporter *Exporter)
{
    if (!Exporter)
        return;
    CSVSettingCtrl->ApplyTo(*Exporter);
    // Comes after ApplyTo, so these two values hold whatever the setting frame writes. The XML and
    // SQL methods keep the same order.
    FromFirstRecord(*Exporter);
}

void TExportFrame::ApplyXMLSettings(TMSimpleXMLExporter *Exporter)
{
    if (!Exporter)
        return;
    XMLSettingCtrl->ApplyTo(*Exporter);
    FromFirstRecord(*Exporter);
}

void TExportFrame::ApplySQLSettings(TMSQLExporter *Exporter)
{
    if (!Exporter)
        return;
    SQLSettingCtrl->ApplyTo(*Exporter, GetDatabaseKind());
    FromFirstRecord(*Exporter);
}

// Reads everything the worker needs out of the controls before start(), because Qt widgets may be
// used only from the GUI thread. An export that fails validation, or whose remaining rows cannot
// be fetched, ends before a thread is made.
void TExportFrame::StartExport()
{
    if (!ValidateSettings())
        return;
    // A result read as it is shown is read whole first: the worker must not change a page's
    // dataset, and the file must hold every row.
    if (FSingleDataSet && FDataSet && FDataSet->MoreRows()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            FDataSet->FetchAllRows();
        } catch (const std::exception &E) {
            // Restored before the message opens, or the wait cursor would lie over the dialog.
            // Each setOverrideCursor needs one restore on either way out.
            QApplication::restoreOverrideCursor();
            ShowError(E);
            return;
        }
        QApplication::restoreOverrideCursor();
    }
    auto *thread = new TExportThread;
    thread->OnStart = [this](TExportThread *) { ExportStarted(); };
    thread->OnTerminate = [this](TExportThread *) { ExportFinished(); };
    // The frame's OnMessage is looked up when a message arrives and not when the export starts, so
    // a handler set later still receives it.
    thread->OnMessage = [this](const QString &Text, bool IsError) {
        if (OnMessage)
            OnMessage(Text, IsError);
    };
    thread->Connection = GetConnection();
    thread->BusyCaption = window()->windowTitle();
    thread->Format = GetExportFormat();
    thread->OutputDirectory = GetOutputDirectory();
    thread->CompressInZip = GetCompressInZip();
    thread->Database = Database;
    thread->Schema = Schema;
    if (FSingleDataSet) {
        thread->DataSet = FDataSet;
        // An unnamed result gets the same base name that SafeFileBaseName gives for an empty name.
        thread->FileBaseName = ObjectName.isEmpty() ? QStringLiteral("dataset") : ObjectName;
        thread->TableName = SQLSettingCtrl->GetTable();
    } else {
        thread->SetObjectNames(GetCheckedObjectNames());
    }
    // The array holds pointers; the maps still belong to the grid cells or to this frame.
    thread->SetFieldMaps(GetFieldMaps());
    // Each case fills its exporter through the concrete type, which the Apply methods need, and
    // then moves it into this common pointer.
    std::unique_ptr<TCustomFileExporter> exporter;
    switch (thread->Format) {
    case 1: {
        auto csv = std::make_unique<TMCSVExporter>();
        ApplyCSVSettings(csv.get());
        exporter = std::move(csv);
        break;
    }
    case 2: {
        auto xml = std::make_unique<TMSimpleXMLExporter>();
        ApplyXMLSettings(xml.get());
        exporter = std::move(xml);
        break;
    }
    case 3: {
        auto sql = std::make_unique<TMSQLExporter>();
        ApplySQLSettings(sql.get());
        exporter = std::move(sql);
        break;
    }
    default:
        // The thread was never started, so no callback will follow and it has to be deleted here.
        // FThread has not been set yet and does not point to it.
        delete thread;
        return;
    }
    thread->SetExporter(std::move(exporter));
    // Set before start(), so the destructor can find the thread from the moment it may be running.
    FThread = thread;
    thread->start();
}

TExportThread *TExportFrame::Thread() const
{
    return FThread;
}

void TExportFrame::StopExport()
{
    if (FRunning && FThread)
        FThread->Stop();
}

void TExportFrame::ExportStarted()
{
    FRunning = true;
    // What the last run ended with says nothing of this one (its overwrite question, its
    // Save As included).
    if (OnMessage)
        OnMessage(QString(), false);
    OptionsTab->setEnabled(false);
    // Removes goEditing and keeps the other options, so the list can still be browsed but its
    // ticks are frozen. ExportFinished sets the same flag again.
    DatasetGrid->SetOptions(DatasetGrid->Options() & ~TGridOptions(goEditing));
}

// Takes back what ExportStarted did. With FThread null, the destructor and StopExport no longer
// reach for a thread that has ended.
void TExportFrame::ExportFinished()
{
    FThread = nullptr;
    FRunning = false;
    OptionsTab->setEnabled(true);
    DatasetGrid->SetOptions(DatasetGrid->Options() | goEditing);
}

// ---- settings ---------------------------------------------------------------------------------

void TExportFrame::LoadSettings()
{
    // Each configuration object lives in its own block, so it is gone before the next one is made.
    // One try covers all four groups: an error in one is shown, and the groups after it keep the
    // values their controls already have.
    try {
        {
            TExportConfig config;
            SetExportFormat(config.GetFormat());
            SetOutputDirectory(config.GetDirectory());
            SetCompressInZip(config.GetCompressInZip());
        }
        {
            TCSVExportConfig config;
            CSVSettingCtrl->LoadSettings(config);
        }
        {
            TXMLExportConfig config;
            XMLSettingCtrl->LoadSettings(config);
        }
        {
            TSQLExportConfig config;
            SQLSettingCtrl->LoadSettings(config);
        }
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TExportFrame::SaveSettings()
{
    try {
        {
            TExportConfig config;
            // With no format chosen 0 is stored, and SetExportFormat turns that back into an empty
            // choice.
            config.SetFormat(GetExportFormat());
            // Stored with the closing separator: a typed "/tmp/out" comes back as "/tmp/out/", and
            // saving that again adds nothing.
            config.SetDirectory(GetOutputDirectory());
            config.SetCompressInZip(GetCompressInZip());
            // Each group is flushed before the next begins, so an error in a later group does not
            // hold back the earlier ones.
            config.Flush();
        }
        {
            TCSVExportConfig config;
            CSVSettingCtrl->SaveSettings(config);
            config.Flush();
        }
        {
            TXMLExportConfig config;
            XMLSettingCtrl->SaveSettings(config);
            config.Flush();
        }
        {
            TSQLExportConfig config;
            SQLSettingCtrl->SaveSettings(config);
            config.Flush();
        }
    } catch (const std::exception &E) {
        ShowError(E);
    }
}
