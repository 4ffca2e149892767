/*
 * Builds the page on which a MySQL table is designed. A load copies the server's table into
 * LoadedTable, the grids and the option controls; what a grid has no column for is kept in data
 * objects attached to the rows' name cells. A save turns all of this back into a TMySQLTableInfo,
 * and comparing it with LoadedTable gives the script. MySQL commits each table change as it runs,
 * so when a script fails halfway the page reads the table again and runs a second script that
 * leads back. Ready is lowered while controls are filled, and FSavingChanges tells the script
 * runner whether an undo applies.
 */
#include "dbms/mysql/mysqldesigntablefrm.h"

#include "controls/MStringGrid.h"
#include "controls/MSynEdit.h"
#include "controls/MToolBar.h"
#include "controls/imagelist.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "dbms/mysql/editkeyfilter.h"
#include "dbms/mysql/mysqldesignertabs.h"
#include "dbms/mysql/mysqlsqlmode.h"
#include "dbms/mysql/mysqlstatements.h"
#include "dbms/mysql/mysqltablerowdata.h"
#include "dbms/mysql/mysqltablesql.h"
#include "platform/access/scriptprocessor.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/mainimages.h"
#include "shell/pages/designtablepage.h"
#include "shell/pages/pageframes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

static const TPageFrameRegistration<TDesignTablePage, TMySQLDesignTableFrame>
    Registration(DatabaseKind::MySQL);

namespace
{

constexpr int GranteeImage = 28;
// The text between a character set's name and its description in the lists.
const QString CharsetSeparator = QStringLiteral(" -- ");

// Kept apart from the ordinary type names because FillLists offers them only from MySQLVersion50
// on.
QStringList SpatialTypes()
{
    return {"geometry",   "point",           "linestring",   "polygon",
            "multipoint", "multilinestring", "multipolygon", "geometrycollection"};
}

// Each pair is the caption shown and the privilege word used in SQL. GRANT OPTION is one of the
// rows, so CreateOtherTabs switches off the frame's own display of it.
TPrivilegeItems TablePrivilegeItems()
{
    return {{UIStrings::InsertPrivilege(), "INSERT"},
            {UIStrings::SelectPrivilege(), "SELECT"},
            {UIStrings::UpdatePrivilege(), "UPDATE"},
            {UIStrings::DeletePrivilege(), "DELETE"},
            {UIStrings::CreatePrivilege(), "CREATE"},
            {UIStrings::DropPrivilege(), "DROP"},
            {UIStrings::GrantPrivilege(), "GRANT OPTION"},
            {UIStrings::ReferencesPrivilege(), "REFERENCES"},
            {UIStrings::IndexPrivilege(), "INDEX"},
            {UIStrings::AlterPrivilege(), "ALTER"},
            {UIStrings::CreateViewPrivilege(), "CREATE VIEW"},
            {UIStrings::ShowViewPrivilege(), "SHOW VIEW"},
            {UIStrings::TriggerPrivilege(), "TRIGGER"}};
}

// A key drawn in code: the icon theme has none.
QIcon KeyIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The shape is laid out on a grid of 16 units and scaled. At size 32, s is 2, and the
        // head, 7 units wide at (1, 4), becomes a circle of 14 pixels at (2, 8).
        const qreal s = size / 16.0;
        painter.setPen(QPen(QColor(150, 110, 0), qMax(1.0, s)));
        painter.setBrush(QColor(240, 200, 40));
        painter.drawEllipse(QRectF(1 * s, 4 * s, 7 * s, 7 * s));
        QPainterPath shaft;
        shaft.addRect(QRectF(7 * s, 6.5 * s, 8 * s, 2 * s));
        shaft.addRect(QRectF(11 * s, 8.5 * s, 1.5 * s, 2.5 * s));
        shaft.addRect(QRectF(13.5 * s, 8.5 * s, 1.5 * s, 3 * s));
        painter.drawPath(shaft);
        // A transparent brush paints nothing over the yellow, so the hole in the head shows as an
        // outline only.
        painter.setBrush(Qt::transparent);
        painter.drawEllipse(QRectF(3 * s, 6.5 * s, 2 * s, 2 * s));
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The item whose text begins with Prefix; -1 when none.
int ItemStartingWith(const QComboBox *Combo, const QString &Prefix)
{
    for (int i = 0; i < Combo->count(); ++i)
        if (Combo->itemText(i).startsWith(Prefix))
            return i;
    return -1;
}

// Selects the item of that text (case ignored where no item matches exactly); a text the list
// does not hold is added, so that what was loaded is not lost.
void SelectComboText(QComboBox *Combo, const QString &Text)
{
    // The exact match goes first so that of two items differing only in case the right one is
    // taken. Without one, "innodb" still finds "InnoDB".
    int at = Combo->findText(Text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (at < 0)
        at = Combo->findText(Text, Qt::MatchFixedString);
    if (at < 0 && !Text.isEmpty()) {
        Combo->addItem(Text);
        at = Combo->count() - 1;
    }
    // Only an empty text can still be unmatched here; it selects the first item, which is the
    // blank one in the lists that have it.
    Combo->setCurrentIndex(at < 0 ? 0 : at);
}

// The character set list's item for a name: "name -- description", else the bare name added.
void SelectCharset(QComboBox *Combo, const QString &Name)
{
    // No name selects the blank item that FillLists puts first; a list not yet filled gets no
    // selection.
    if (Name.isEmpty()) {
        Combo->setCurrentIndex(Combo->count() > 0 ? 0 : -1);
        return;
    }
    // The separator is part of the prefix, so "utf8" looks for "utf8 -- " and does not stop at
    // "utf8mb4 -- ...".
    const int at = ItemStartingWith(Combo, Name + CharsetSeparator);
    if (at >= 0)
        Combo->setCurrentIndex(at);
    else
        SelectComboText(Combo, Name);
}

// A whole number of an Options edit: empty is 0; anything else must parse.
qint64 OptionNumber(const QLineEdit *Edit, const QString &Label)
{
    const QString text = Edit->text().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // The key filter lets a dot through and does not judge the number as a whole, so "1.5" is
    // refused here, as is a number too large for qint64. The message names the option by its label
    // without the colon.
    if (!ok || value < 0)
        throw Exception(UIStrings::NotANumber(QString(Label).remove(u':'), text));
    return value;
}

// The text of a default as the Default box shows it.
QString DefaultBoxText(const TDefaultValue &Default)
{
    // The box has to tell three cases apart: no default is an empty box, an empty string is a
    // marker text, and anything else is the value. BuildTableInfo reads the box back by the same
    // rule.
    if (!Default.HasDefault)
        return {};
    return Default.Value.isEmpty() ? UIStrings::EmptyStringDefault() : Default.Value;
}

QLineEdit *NumberEdit(QWidget *Parent, const QString &Name)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(Name);
    // Filters the keys typed into the edit; the finished number is still checked by OptionNumber
    // when the table is built.
    edit->installEventFilter(
        new TEditKeyFilter(edit, &TMySQLDesignTableFrame::AutoIncrementEditKeyPress));
    return edit;
}

QComboBox *ListCombo(QWidget *Parent, const QString &Name)
{
    auto *combo = new QComboBox(Parent);
    combo->setObjectName(Name);
    combo->setEditable(false);
    return combo;
}

} // namespace

TMySQLDesignTableFrame::TMySQLDesignTableFrame(QWidget *AOwner) : TDesignTableFrame(AOwner)
{
    setObjectName(QStringLiteral("TMySQLDesignTableFrame"));
    // The key keeps the index the designers' image list gives it.
    FixedColsImages = CreateKeyImages(PrimaryKeyImage, KeyIcon());

    // The tabs come first: the calls after them work on the controls and grids that these create.
    CreateFieldsTab();
    CreateIndexesTab();
    CreateForeignKeysTab();
    CreateOptionsTab();
    CreateOtherTabs();

    StartIdle();
    // No field is selected yet, so the property controls are set up for an empty type.
    UpdateFieldPropertyControls(QString(), false);
    UpdateCommandStates();
}

TMySQLDesignTableFrame::~TMySQLDesignTableFrame() = default;

void TMySQLDesignTableFrame::CreateOptionsTab()
{
    OptionsTab = new QWidget;
    OptionsTab->setObjectName(QStringLiteral("OptionsTab"));
    auto *form = new QFormLayout(OptionsTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    EngineComboBox = ListCombo(OptionsTab, QStringLiteral("EngineComboBox"));
    CharacterSetComboBox = ListCombo(OptionsTab, QStringLiteral("CharacterSetComboBox"));
    CollationComboBox = ListCombo(OptionsTab, QStringLiteral("CollationComboBox"));
    AutoIncrementEdit = NumberEdit(OptionsTab, QStringLiteral("AutoIncrementEdit"));
    RowFormatComboBox = ListCombo(OptionsTab, QStringLiteral("RowFormatComboBox"));
    // The blank first item stands for no row format. BuildTableInfo takes the chosen text as the
    // value, so these stay SQL words.
    RowFormatComboBox->addItems(
        {"", "COMPACT", "COMPRESSED", "DEFAULT", "DYNAMIC", "FIXED", "REDUNDANT"});
    AvgRowLengthEdit = NumberEdit(OptionsTab, QStringLiteral("AvgRowLengthEdit"));
    MaxRowsEdit = NumberEdit(OptionsTab, QStringLiteral("MaxRowsEdit"));
    MinRowsEdit = NumberEdit(OptionsTab, QStringLiteral("MinRowsEdit"));
    KeyBlockSizeEdit = NumberEdit(OptionsTab, QStringLiteral("KeyBlockSizeEdit"));
    DataDirectoryEdit = new QLineEdit(OptionsTab);
    DataDirectoryEdit->setObjectName(QStringLiteral("DataDirectoryEdit"));
    IndexDirectoryEdit = new QLineEdit(OptionsTab);
    IndexDirectoryEdit->setObjectName(QStringLiteral("IndexDirectoryEdit"));
    for (QWidget *w : std::initializer_list<QWidget *>{EngineComboBox, CharacterSetComboBox,
                                                       CollationComboBox, RowFormatComboBox})
        w->setMinimumWidth(260);
    for (QLineEdit *edit : {AutoIncrementEdit, AvgRowLengthEdit, MaxRowsEdit, MinRowsEdit,
                            KeyBlockSizeEdit, DataDirectoryEdit, IndexDirectoryEdit})
        edit->setMinimumWidth(260);
    form->addRow(UIStrings::EngineLabel(), EngineComboBox);
    form->addRow(UIStrings::CharacterSetLabel(), CharacterSetComboBox);
    form->addRow(UIStrings::CollationLabel(), CollationComboBox);
    form->addRow(UIStrings::AutoIncrementLabel(), AutoIncrementEdit);
    form->addRow(UIStrings::RowFormatLabel(), RowFormatComboBox);
    form->addRow(UIStrings::AvgRowLengthLabel(), AvgRowLengthEdit);
    form->addRow(UIStrings::MaxRowsLabel(), MaxRowsEdit);
    form->addRow(UIStrings::MinRowsLabel(), MinRowsEdit);
    form->addRow(UIStrings::KeyBlockSizeLabel(), KeyBlockSizeEdit);
    form->addRow(UIStrings::DataDirectoryLabel(), DataDirectoryEdit);
    form->addRow(UIStrings::IndexDirectoryLabel(), IndexDirectoryEdit);
    PageControl->addTab(OptionsTab, UIStrings::OptionsTab());

    // One handler serves every option control except the character set, which must also refill the
    // collations. The connections are made after the row formats are added, so that filling is not
    // taken for an edit.
    for (QComboBox *combo : {EngineComboBox, CollationComboBox, RowFormatComboBox})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { EngineComboBoxChange(); });
    connect(CharacterSetComboBox, &QComboBox::currentIndexChanged, this,
            [this] { CharacterSetComboBoxChange(); });
    for (QLineEdit *edit : {AutoIncrementEdit, AvgRowLengthEdit, MaxRowsEdit, MinRowsEdit,
                            KeyBlockSizeEdit, DataDirectoryEdit, IndexDirectoryEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { EngineComboBoxChange(); });
}

void TMySQLDesignTableFrame::CreateOtherTabs()
{
    CommentFrame = AddCommentTab(UIStrings::CommentTab(), QStringLiteral("CommentFrame"));
    // Grants are read from the frame when the page asks whether it is modified.
    AddSecurityTab(UIStrings::SecurityTab(), TablePrivilegeItems(), false);
    TablePrivilegesFrame->SetShowGrantOption(false);
    PreviewFrame = AddMySQLPreviewTab(this, PreviewTab);
    SetPreviewPart(PreviewTab, PreviewFrame);
}

// ---- state -------------------------------------------------------------------------------------

void TMySQLDesignTableFrame::UpdateCommandStates()
{
    TDesignTableFrame::UpdateCommandStates();
    UpdateGridButtons();
}

bool TMySQLDesignTableFrame::PreviewNeedsRefresh() const
{
    // The script is rebuilt only if the preview shows the full statement or the page has changes;
    // otherwise the text already there is kept.
    return PreviewFrame->ShowFull || GetModified();
}

void TMySQLDesignTableFrame::EngineComboBoxChange()
{
    Changed();
}

void TMySQLDesignTableFrame::CharacterSetComboBoxChange()
{
    // During a load LoadTable fills the collations and picks one itself.
    if (!Ready)
        return;
    SetModified(true);
    const QString collation = CollationComboBox->currentText();
    // The items read "name -- description", so the part before the separator is the name: "latin1
    // -- some text" gives "latin1".
    FillCollations(CollationComboBox,
                   CharacterSetComboBox->currentText().section(CharsetSeparator, 0, 0).trimmed());
    // The collation stays chosen if the new character set has it. Going from utf8mb4 with
    // utf8mb4_bin to latin1, it is not in the list, and the blank first item remains selected.
    const int kept = CollationComboBox->findText(collation);
    if (kept >= 0)
        CollationComboBox->setCurrentIndex(kept);
}

void TMySQLDesignTableFrame::AutoIncrementEditKeyPress(QObject *Sender, QChar &Key)
{
    Q_UNUSED(Sender);
    // Digits, a dot, Backspace and Enter pass. Setting Key to the null character refuses the
    // others.
    if (Key.isDigit() || Key == u'.' || Key == u'\b' || Key == u'\r' || Key == u'\n')
        return;
    Key = QChar();
}

void TMySQLDesignTableFrame::FillCollations(QComboBox *Combo, const QString &CharacterSet)
{
    // The old value is put back at the end, not simply true: LoadTable calls this with Ready
    // already down, and it must stay down until that load is finished.
    const bool ready = Ready;
    Ready = false;
    Combo->clear();
    // The blank item means no collation. It is the only one when no character set is given.
    Combo->addItem(QString());
    // A collation belongs to the character set its name begins with ("utf8mb4_bin" to
    // utf8mb4, not to utf8).
    if (!CharacterSet.isEmpty())
        for (const QString &collation : Collations)
            if (collation == CharacterSet || collation.startsWith(CharacterSet + u'_'))
                Combo->addItem(collation);
    Ready = ready;
}

// ---- open and load -----------------------------------------------------------------------------

bool TMySQLDesignTableFrame::Open()
{
    // The lists are filled before the table is loaded, because LoadTable selects items in them and
    // marks the privileges of grantees they name.
    if (!TDesignTableFrame::Open())
        return false;
    BeginWait();
    try {
        FillLists();
    } catch (const std::exception &E) {
        // The wait is ended before the message, and on this path too, so each BeginWait has its
        // EndWait.
        EndWait();
        ShowError(E);
        return false;
    }
    EndWait();
    // A new table has nothing to load. LoadedTable is cleared, and the page starts unmodified.
    if (GetIsNew()) {
        ClearMySQLTableInfo(LoadedTable);
        UpdateFieldPropertyControls(QString(), false);
        SetModified(false);
        return true;
    }
    if (!LoadTable())
        return false;
    // The load leaves the modified flag alone, so it is cleared here once the controls match the
    // server.
    SetModified(false);
    return true;
}

void TMySQLDesignTableFrame::FillLists()
{
    const bool ready = Ready;
    Ready = false;
    // Ready goes back to what it was even when one of the queries below throws.
    const auto restore = qScopeGuard([this, ready] { Ready = ready; });
    TMReadOnlyQuery query(Connection);
    const auto firstColumn = [](TMReadOnlyQuery &Query, const QString &SQL) {
        Query.Close();
        Query.SetSQL(SQL);
        Query.Open();
        QStringList values;
        for (; !Query.Eof(); Query.Next())
            values << Query.Fields()[0]->AsString();
        Query.Close();
        return values;
    };

    TGridColumn *types = FieldsGrid->ColumnFromGridColumn(FieldTypeCol);
    types->PickList = MySQLTypeNames();
    // Spatial types are added to the pick list only where the server knows them.
    if (Connection->ServerVersionNumber() >= MySQLVersion50)
        types->PickList << SpatialTypes();

    query.SetSQL(QStringLiteral("SHOW ENGINES"));
    query.Open();
    EngineComboBox->clear();
    EngineComboBox->addItem(QString());
    // SHOW ENGINES also names engines the server cannot use and marks them NO. Those are left out,
    // while the engine marked DEFAULT stays in the list like those marked YES.
    for (; !query.Eof(); query.Next())
        if (query.FieldByName(QStringLiteral("Support"))->AsString() != QLatin1String("NO"))
            EngineComboBox->addItem(query.FieldByName(QStringLiteral("Engine"))->AsString());
    query.Close();

    query.SetSQL(QStringLiteral("SHOW CHARACTER SET"));
    query.Open();
    CharacterSetComboBox->clear();
    FieldCharacterSetComboBox->clear();
    CharacterSetComboBox->addItem(QString());
    FieldCharacterSetComboBox->addItem(QString());
    for (; !query.Eof(); query.Next()) {
        // The table and the field lists get the same text, and the code that reads a name back
        // cuts it at this separator; a change of format must be made in both places.
        const QString item =
            query.Fields()[0]->AsString() + CharsetSeparator + query.Fields()[1]->AsString();
        CharacterSetComboBox->addItem(item);
        FieldCharacterSetComboBox->addItem(item);
    }
    query.Close();

    // Read once and kept, so FillCollations can filter by character set without asking the server
    // again.
    Collations = firstColumn(query, QStringLiteral("SHOW COLLATION"));

    // Databases and users come from the page's own query object, which is closed before and after
    // each list so that the next one can be opened.
    TBaseQuery *dialect = GetBaseQuery();
    dialect->Close();
    dialect->ListDatabases();
    QStringList databases;
    for (; !dialect->Eof(); dialect->Next())
        databases << dialect->Fields()[0]->AsString();
    dialect->Close();
    ForeignKeysGrid->ColumnFromGridColumn(RefDatabaseCol)->PickList = databases;

    dialect->ListUsers(QString());
    QStringList grantees;
    for (; !dialect->Eof(); dialect->Next())
        grantees << dialect->Fields()[0]->AsString();
    dialect->Close();
    // Table and field grants are given to the same accounts, so both frames get one list.
    for (TPrivilegesFrame *frame : {TablePrivilegesFrame, FieldPrivilegesFrame}) {
        frame->AddGrantees(grantees, true, GranteeImage);
        SelectFirstGrantee(frame);
    }
}

bool TMySQLDesignTableFrame::LoadTable()
{
    Ready = false;
    BeginWait();
    RefDatabaseIndex = -1;
    RefTableIndex = -1;
    // Filled first and copied only on success. After a failed load LoadedTable still describes
    // what the page shows, and Ready is raised again so that edits keep counting.
    TMySQLTableInfo info;
    if (!LoadMySQLTableInfo(Connection, Database, GetObjectName(), info)) {
        EndWait();
        Ready = true;
        return false;
    }
    LoadedTable = info;

    const TMySQLOptionsInfo &options = LoadedTable.Options;
    SelectComboText(EngineComboBox, options.Engine);
    SelectCharset(CharacterSetComboBox, options.CharacterSet);
    // With Ready down, selecting the character set does not refill the collations, so it is done
    // here, and before the collation is selected.
    FillCollations(CollationComboBox, options.CharacterSet);
    SelectComboText(CollationComboBox, options.Collation);
    // A zero is shown as "0". OptionNumber returns 0 for "0" and for an empty edit alike, so
    // clearing the box is not a change.
    AutoIncrementEdit->setText(QString::number(options.AutoIncrement));
    AvgRowLengthEdit->setText(QString::number(options.AvgRowLength));
    MinRowsEdit->setText(QString::number(options.MinRows));
    MaxRowsEdit->setText(QString::number(options.MaxRows));
    KeyBlockSizeEdit->setText(QString::number(options.KeyBlockSize));
    SelectComboText(RowFormatComboBox, options.RowFormat);
    CommentFrame->CommentEdit->setPlainText(LoadedTable.Comment);
    TablePrivilegesFrame->SetUsersPrivileges(LoadedTable.Privileges);
    FillGrids();

    EndWait();
    Ready = true;
    // The property controls show one row's data object, so this waits until FillGrids has attached
    // them.
    ShowFieldProperties();
    return true;
}

void TMySQLDesignTableFrame::FillGrids()
{
    const TMySQLFieldsInfo &fields = LoadedTable.Fields;
    FieldsGrid->ClearRows();
    // The row count includes the fixed heading rows. With one of them, field 0 stands in row 1,
    // which is why each loop adds FixedRows().
    FieldsGrid->SetRowCount(FieldsGrid->FixedRows() + int(fields.size()));
    for (int k = 0; k < fields.size(); ++k) {
        const TMySQLFieldInfo &field = fields.at(k);
        const int row = FieldsGrid->FixedRows() + k;
        FieldsGrid->SetCells(FieldAllowNullCol, row, QStringLiteral("1"));
        FieldsGrid->SetCells(FieldNameCol, row, field.Name);
        // The object keeps the loaded name when the user edits the name cell. BuildTableInfo hands
        // it on as LoadedName beside the new name, which lets a renamed column be told from a new
        // one.
        auto *data = new TMySQLFieldData(field.Name);
        data->OriginalIndex = k;
        // The neighbours at load time. For the columns a, b, c, the row of b gets a and c; the
        // first row has no name before it and the last none after it.
        data->Value1 = k > 0 ? fields.at(k - 1).LoadedName : QString();
        data->Value2 = k + 1 < fields.size() ? fields.at(k + 1).LoadedName : QString();
        FieldsGrid->SetCells(FieldTypeCol, row, field.DataType);
        // A length of 0 is shown as blank, and a blank is read back as 0. The decimals below work
        // the same way.
        FieldsGrid->SetCells(FieldLengthCol, row,
                             field.Length > 0 ? QString::number(field.Length) : QString());
        FieldsGrid->SetCells(FieldDecimalsCol, row,
                             field.Scale > 0 ? QString::number(field.Scale) : QString());
        if (!field.AllowNull)
            FieldsGrid->SetCells(FieldAllowNullCol, row, QStringLiteral("0"));
        data->Unsigned = field.Unsigned;
        data->ZeroFill = field.ZeroFill;
        data->AutoIncrement = field.AutoIncrement;
        data->InPrimaryKey = field.InPrimaryKey;
        data->PrimaryKeyPosition = field.PrimaryKeyPosition;
        data->PrimaryKeySuffix = field.PrimaryKeySuffix;
        data->Comment = field.Comment;
        data->CharacterSet = field.CharacterSet;
        data->Collation = field.Collation;
        data->Privileges = field.Privileges;
        data->Default = DefaultBoxText(field.Default);
        // The default is kept in its loaded form beside the box text, since the text alone cannot
        // say whether it was an expression or a plain value.
        data->LoadedDefault = field.Default;
        data->LoadedDefaultIsExpression = field.DefaultIsExpression;
        data->OnUpdate = field.OnUpdate;
        data->Generated = field.Generated;
        data->GeneratedKind = field.GeneratedKind;
        FieldsGrid->SetCellData(FieldNameCol, row, data);
    }

    IndexesGrid->ClearRows();
    IndexesGrid->SetRowCount(IndexesGrid->FixedRows() + int(LoadedTable.Indexes.size()));
    for (int k = 0; k < LoadedTable.Indexes.size(); ++k) {
        const TMySQLIndexInfo &index = LoadedTable.Indexes.at(k);
        const int row = IndexesGrid->FixedRows() + k;
        IndexesGrid->SetCells(IndexNameCol, row, index.Name);
        auto *data = new TMySQLIndexData(index.Name);
        for (const TMySQLIndexFieldInfo &column : index.Columns) {
            data->Columns << column.Name;
            // Only columns that have a suffix are stored. Reading the map for another column gives
            // an empty text, so nothing is lost on the way back.
            if (!column.Suffix.isEmpty())
                data->Suffixes.insert(column.Name, column.Suffix);
        }
        // This text is for display. The save takes the columns from the data object, so a column
        // name that contains a comma is not split.
        IndexesGrid->SetCells(IndexFieldsCol, row, data->Columns.join(u','));
        IndexesGrid->SetCells(IndexTypeCol, row, index.Kind);
        IndexesGrid->SetCells(IndexMethodCol, row, index.Method);
        IndexesGrid->SetCellData(IndexNameCol, row, data);
    }

    ForeignKeysGrid->ClearRows();
    ForeignKeysGrid->SetRowCount(ForeignKeysGrid->FixedRows() +
                                 int(LoadedTable.ForeignKeys.size()));
    for (int k = 0; k < LoadedTable.ForeignKeys.size(); ++k) {
        const TMySQLForeignKeyInfo &key = LoadedTable.ForeignKeys.at(k);
        const int row = ForeignKeysGrid->FixedRows() + k;
        ForeignKeysGrid->SetCells(ForeignKeyNameCol, row, key.Name);
        auto *data = new TMySQLForeignKeyData(key.Name);
        // Columns are kept in pairs, each with the one it refers to: 3 columns against 2
        // referenced ones keep the first 2 pairs.
        const int pairs = int(qMin(key.Columns.size(), key.ReferencedColumns.size()));
        data->Columns = key.Columns.mid(0, pairs);
        data->ReferencedColumns = key.ReferencedColumns.mid(0, pairs);
        ForeignKeysGrid->SetCells(ForeignKeyFieldsCol, row, data->Columns.join(u','));
        ForeignKeysGrid->SetCells(RefDatabaseCol, row, key.ReferencedDatabase);
        ForeignKeysGrid->SetCells(RefTableCol, row, key.ReferencedTable);
        ForeignKeysGrid->SetCells(RefFieldsCol, row, data->ReferencedColumns.join(u','));
        ForeignKeysGrid->SetCells(OnUpdateCol, row, key.OnUpdate);
        ForeignKeysGrid->SetCells(OnDeleteCol, row, key.OnDelete);
        ForeignKeysGrid->SetCellData(ForeignKeyNameCol, row, data);
    }
}

void TMySQLDesignTableFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadTable())
        throw EAbort();
}

void TMySQLDesignTableFrame::ReloadAfterFailedSave()
{
    // LoadedTable still has the old or an empty name if the page has just moved to a table it
    // created. Case is ignored because a MySQL server may store table names in lower case.
    if (LoadedTable.Name.compare(GetObjectName(), Qt::CaseInsensitive) != 0) {
        // The create of a new table or a copy ran: the rows must name the columns the server
        // now holds, so the controls load the table; the grants, which came after the create,
        // keep what the user gave.
        const TUsersPrivilegesInfo tablePrivileges = TablePrivilegesFrame->GetUsersPrivileges();
        // Keyed by the name in the cell, which is the name the create used. After the reload the
        // same name is found in data->Name.
        QHash<QString, TUsersPrivilegesInfo> fieldPrivileges;
        for (int row = FieldsGrid->FixedRows(); row < FieldsGrid->RowCount(); ++row)
            if (const TMySQLFieldData *data = FieldData(row))
                fieldPrivileges.insert(FieldsGrid->Cells(FieldNameCol, row).trimmed(),
                                       data->Privileges);
        // The load overwrites the grants in the controls, so they must be saved before it and put
        // back after it.
        if (!LoadTable())
            throw EAbort();
        TablePrivilegesFrame->SetUsersPrivileges(tablePrivileges);
        for (int row = FieldsGrid->FixedRows(); row < FieldsGrid->RowCount(); ++row)
            if (TMySQLFieldData *data = FieldData(row))
                data->Privileges = fieldPrivileges.value(data->Name, data->Privileges);
        ShowFieldProperties();
        // The grants put back may not be on the server yet, so the page has to remain savable.
        SetModified(true);
        return;
    }
    // For a table the page already had, only the base of comparison is renewed. The controls keep
    // the edits, and the next save is worked out against what the server holds now; if the load
    // fails, the old base stays.
    TMySQLTableInfo info;
    if (LoadMySQLTableInfo(Connection, Database, GetObjectName(), info))
        LoadedTable = info;
    SetModified(true);
}

// ---- save --------------------------------------------------------------------------------------

TMySQLTableInfo TMySQLDesignTableFrame::BuildTableInfo(const QString &Name)
{
    // The way back from FillGrids. A text that is not a number throws, so no script is made from a
    // half-read table.
    TMySQLTableInfo info;
    info.Database = Database;
    info.Name = Name;

    // Reads a length or decimals cell: blank is 0, and "abc", "-1" or a number beyond int throws
    // with the column's caption in the message.
    const auto size = [](const QString &Text, const QString &Column) {
        const QString text = Text.trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        if (!ok || value < 0)
            throw Exception(UIStrings::NotANumber(Column, text));
        return value;
    };
    for (int row = FieldsGrid->FixedRows(); row < FieldsGrid->RowCount(); ++row) {
        TMySQLFieldInfo field;
        field.Name = FieldsGrid->Cells(FieldNameCol, row).trimmed();
        field.DataType = FieldsGrid->Cells(FieldTypeCol, row).trimmed();
        field.Length = size(FieldsGrid->Cells(FieldLengthCol, row), UIStrings::LengthColumn());
        field.Scale = size(FieldsGrid->Cells(FieldDecimalsCol, row), UIStrings::DecimalsColumn());
        field.AllowNull = FieldsGrid->Cells(FieldAllowNullCol, row) == QLatin1String("1");
        if (const TMySQLFieldData *data = FieldData(row)) {
            // Empty for a field that was not loaded from the server.
            field.LoadedName = data->Name;
            field.Position = data->OriginalIndex;
            field.Unsigned = data->Unsigned;
            field.ZeroFill = data->ZeroFill;
            field.AutoIncrement = data->AutoIncrement;
            field.InPrimaryKey = data->InPrimaryKey;
            field.PrimaryKeyPosition = data->PrimaryKeyPosition;
            field.PrimaryKeySuffix = data->PrimaryKeySuffix;
            field.Comment = data->Comment;
            field.CharacterSet = data->CharacterSet;
            field.Collation = data->Collation;
            field.Privileges = data->Privileges;
            field.OnUpdate = data->OnUpdate;
            field.Generated = data->Generated;
            field.GeneratedKind = data->GeneratedKind;
            // This test comes before the others, so a loaded default whose text happens to be the
            // marker or the word NULL is kept as it was and not read anew.
            if (!data->Name.isEmpty() && data->Default == DefaultBoxText(data->LoadedDefault)) {
                // Untouched: as loaded, an expression still one.
                field.Default = data->LoadedDefault;
                field.DefaultIsExpression = data->LoadedDefaultIsExpression;
            } else if (data->Default == UIStrings::EmptyStringDefault()) {
                // The marker text stands for a default that exists and is the empty string, unlike
                // an empty box, which means none.
                field.Default = {true, QString()};
            } else if (!data->Default.isEmpty() &&
                       data->Default.compare(UIStrings::NullDefault(), Qt::CaseInsensitive) != 0) {
                // Reached by any other text. An empty box or the word NULL in any case sets
                // nothing, so the field is left without a default.
                field.Default = {true, data->Default};
            }
        }
        info.Fields << field;
    }

    for (int row = IndexesGrid->FixedRows(); row < IndexesGrid->RowCount(); ++row) {
        TMySQLIndexInfo index;
        index.Name = IndexesGrid->Cells(IndexNameCol, row).trimmed();
        index.Kind = IndexesGrid->Cells(IndexTypeCol, row).trimmed();
        index.Method = IndexesGrid->Cells(IndexMethodCol, row).trimmed();
        if (const auto *data = dynamic_cast<const TMySQLIndexData *>(
                IndexesGrid->GetCellData(IndexNameCol, row))) {
            // Taken from the data object, not from the joined cell text, and in its order, since
            // the order of columns matters to an index.
            for (const QString &column : data->Columns)
                index.Columns.append({column, data->Suffixes.value(column)});
            index.LoadedName = data->Name;
        }
        info.Indexes << index;
    }

    for (int row = ForeignKeysGrid->FixedRows(); row < ForeignKeysGrid->RowCount(); ++row) {
        TMySQLForeignKeyInfo key;
        key.Name = ForeignKeysGrid->Cells(ForeignKeyNameCol, row).trimmed();
        key.ReferencedDatabase = ForeignKeysGrid->Cells(RefDatabaseCol, row).trimmed();
        key.ReferencedTable = ForeignKeysGrid->Cells(RefTableCol, row).trimmed();
        key.OnDelete = ForeignKeysGrid->Cells(OnDeleteCol, row).trimmed();
        key.OnUpdate = ForeignKeysGrid->Cells(OnUpdateCol, row).trimmed();
        if (const auto *data = dynamic_cast<const TMySQLForeignKeyData *>(
                ForeignKeysGrid->GetCellData(ForeignKeyNameCol, row))) {
            // The two lists run in parallel: entry i of one refers to entry i of the other.
            key.Columns = data->Columns;
            key.ReferencedColumns = data->ReferencedColumns;
            key.LoadedName = data->Name;
        }
        info.ForeignKeys << key;
    }

    // The grid has no place for the key's method: kept as loaded.
    info.PrimaryKeyMethod = LoadedTable.PrimaryKeyMethod;
    // Nor for CHECK constraints, which a Save As carries as the server stores them.
    info.Checks = LoadedTable.Checks;
    TMySQLOptionsInfo &options = info.Options;
    options.Engine = EngineComboBox->currentText();
    // Drops the description that the list shows after the name.
    options.CharacterSet =
        CharacterSetComboBox->currentText().section(CharsetSeparator, 0, 0).trimmed();
    options.Collation = CollationComboBox->currentText();
    options.AutoIncrement = OptionNumber(AutoIncrementEdit, UIStrings::AutoIncrementLabel());
    options.AvgRowLength = OptionNumber(AvgRowLengthEdit, UIStrings::AvgRowLengthLabel());
    options.MaxRows = OptionNumber(MaxRowsEdit, UIStrings::MaxRowsLabel());
    options.MinRows = OptionNumber(MinRowsEdit, UIStrings::MinRowsLabel());
    options.KeyBlockSize = OptionNumber(KeyBlockSizeEdit, UIStrings::KeyBlockSizeLabel());
    options.RowFormat = RowFormatComboBox->currentText().trimmed();
    options.DataDirectory = DataDirectoryEdit->text().trimmed();
    options.IndexDirectory = IndexDirectoryEdit->text().trimmed();
    info.Comment = TrimLeadingBlankLines(CommentFrame->CommentEdit->toPlainText());
    info.Privileges = TablePrivilegesFrame->GetUsersPrivileges();
    return info;
}

QStringList TMySQLDesignTableFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    // Throws when a number cannot be read, before any SQL exists.
    const TMySQLTableInfo edited = BuildTableInfo(Name);
    if (IsNew)
        return GenerateMySQLTableCreateSQL(edited, 0);
    // A copy is written in full like a new table. The flag tells the generator that it will stand
    // in the same database as the table it is copied from.
    if (SaveAs)
        return GenerateMySQLTableCreateSQL(edited, MySQLCopyFlags::SameDatabase);
    // How a foreign key is dropped depends on the server's version, which is asked for only while
    // connected. Without a connection the script is still built, with the other form.
    const bool byConstraint = Connection && Connection->Connected() &&
                              MySQLDropsForeignKeysByConstraint(Connection->ServerVersionNumber(),
                                                                Connection->ServerVersionText());
    return GenerateMySQLTableSQL(edited, LoadedTable, byConstraint);
}

bool TMySQLDesignTableFrame::SaveObject(bool IsNew, bool SaveAs)
{
    // Only a change of an existing table can be undone; a create or a copy has no earlier state.
    // ExecuteTableScript reads the flag while RunSaveFlow is working, and the guard clears it even
    // when the save throws.
    FSavingChanges = !IsNew && !SaveAs;
    const auto done = qScopeGuard([this] { FSavingChanges = false; });
    return RunSaveFlow(IsNew, SaveAs);
}

void TMySQLDesignTableFrame::ExecuteSaveScript(const QStringList &Script, int *Kept)
{
    // A failed save runs its undo script inside this callback too, so both scripts are sent under
    // the same treatment of backslashes.
    RunWithBackslashEscapes(Connection, Script.join(u'\n'),
                            [&] { ExecuteTableScript(Script, Kept); });
}

void TMySQLDesignTableFrame::ExecuteTableScript(const QStringList &Script, int *Kept)
{
    if (!FSavingChanges) {
        // A create that ran stays: the page follows the new table.
        TDesignTableFrame::ExecuteSaveScript(Script, Kept);
        return;
    }
    // What an undo puts back: the table as the server holds it now, which may hold more than
    // the page loaded (another session's column must not go with an undo).
    TMySQLTableInfo before;
    // Nothing has run at this point. If the present state cannot be read there would be no way
    // back, so the save stops before it begins.
    if (!LoadMySQLTableInfo(Connection, Database, GetObjectName(), before))
        throw EAbort();
    // Counts the statements that ran, and keeps the count when the script throws partway.
    int executed = 0;
    try {
        Connection->ExecuteScript(Script.join(u'\n'), GetScriptDelimiter(), &executed);
    } catch (const std::exception &E) {
        if (Kept)
            *Kept = executed;
        // The first statement already failed, so the table is as it was and the server's error
        // goes on unchanged.
        if (executed <= 0)
            throw;
        // The program's own exceptions carry a QString message; others have only what(), read here
        // as UTF-8.
        const auto *own = dynamic_cast<const Exception *>(&E);
        UndoFailedSave(Script, executed, before, own ? own->message() : QString::fromUtf8(E.what()),
                       Kept);
    }
    if (Kept)
        *Kept = executed;
}

// Leads the table back after a script that ran in part. It reads what the server holds now, works
// out the state to return to, runs the script from one to the other, and reads the table again to
// see whether it matches Before. It ends by throwing in either case, with the statements that ran,
// the undo statements that ran and what could not be undone.
void TMySQLDesignTableFrame::UndoFailedSave(const QStringList &Script, int Executed,
                                            const TMySQLTableInfo &Before, const QString &Error,
                                            int *Kept)
{
    // Gives the first Count statements as text for the message. The split uses the delimiter and
    // dialect of the connection, so that it agrees with the executor's count: a script of three
    // that failed at the third has a count of 2 and gives the first two, each with a semicolon. A
    // count of 0 gives an empty text.
    const auto statements = [this](const QStringList &Lines, int Count) {
        const QStringList all = SplitSQLScript(Lines.join(u'\n'), GetScriptDelimiter(),
                                               ScriptDialectOfProtocol(Connection->Protocol()));
        const QStringList ran = all.mid(0, Count);
        return ran.isEmpty() ? QString() : ran.join(QStringLiteral(";\n")) + u';';
    };
    const auto text = [](const std::exception &E) {
        const auto *own = dynamic_cast<const Exception *>(&E);
        return own ? own->message() : QString::fromUtf8(E.what());
    };
    const QString ran = statements(Script, Executed);
    QStringList notUndone;
    QString undoRan;
    bool restored = false;
    try {
        TMySQLTableInfo current;
        // The state the failed script left behind, which is neither Before nor what the user asked
        // for.
        if (!LoadMySQLTableInfo(Connection, Database, GetObjectName(), current))
            throw EAbort();
        QStringList lost;
        // Three states go in: the table before the save, the table as edited on the page, and the
        // table now. Columns whose values cannot be brought back are returned in lost.
        const TMySQLTableInfo target =
            MySQLTableUndoTarget(Before, BuildTableInfo(GetObjectName()), current, true, &lost);
        // Adding a dropped column again restores its definition but not its contents. One such
        // column is enough to make the undo count as partial.
        for (const QString &column : lost)
            notUndone << UIStrings::ColumnValuesLost(MySQLQuote(column));
        const bool byConstraint = MySQLDropsForeignKeysByConstraint(
            Connection->ServerVersionNumber(), Connection->ServerVersionText());
        // The generator for an ordinary save is used in the other direction: the target takes the
        // place of the edited table and the current state that of the loaded one.
        const QStringList undo = GenerateMySQLTableSQL(target, current, byConstraint);
        int undone = 0;
        // A refused undo does not end the work here. The reason is noted, undone tells how far it
        // got, and the table is still read again below.
        try {
            Connection->ExecuteScript(undo.join(u'\n'), GetScriptDelimiter(), &undone);
        } catch (const std::exception &U) {
            notUndone << UIStrings::UndoRefused(text(U));
        }
        undoRan = statements(undo, undone);
        TMySQLTableInfo after;
        if (!LoadMySQLTableInfo(Connection, Database, GetObjectName(), after))
            throw EAbort();
        // The result is judged by the table the server reports, not by the undo script having run
        // without an error.
        restored = notUndone.isEmpty() && MySQLSameTable(after, Before);
        // The general reason is added only when no precise one is known, so a partial undo has at
        // least one line to show.
        if (!restored && notUndone.isEmpty())
            notUndone << UIStrings::TableStillDiffers();
    } catch (const EAbort &) {
        // The load has shown its error.
        notUndone << UIStrings::TableStillDiffers();
    } catch (const std::exception &U) {
        // Also catches a page whose fields can no longer be turned into a table; the user still
        // gets the message below with the first error.
        notUndone << UIStrings::UndoRefused(text(U));
    }
    // The page follows the server here: the message says all there is to say.
    if (Kept)
        *Kept = 0;
    // The table is back as it was before the save. The edits are still in the controls, so the
    // user can correct them and save again.
    if (restored)
        throw Exception(UIStrings::SaveUndone(Error, ran, undoRan));
    // Undone only in part, so the base of comparison must be read again. An error in doing so is
    // shown by itself and must not take the place of the message about the save.
    try {
        ReloadAfterFailedSave();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    // Each entry of notUndone stands on its own line of the message.
    throw Exception(UIStrings::SaveUndoneInPart(Error, ran, undoRan, notUndone.join(u'\n')));
}
