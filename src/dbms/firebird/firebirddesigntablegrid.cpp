// Editing inside the Firebird table designer's grids and property panels: the selected row's
// properties, cell editors, field check lists, the Ref. Fields look-up, adding, inserting,
// moving, deleting, copying, pasting and resetting rows, and the primary key.

#include "controls/ChecksListEditor.h"
#include "controls/MStringGridEditors.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/sqltext.h"
#include "dbms/firebird/firebirdddlhelpers.h"
#include "dbms/firebird/firebirddesigntablefrm.h"
#include "dbms/firebird/firebirdtablerowdata.h"
#include "resources/uistrings.h"
#include "shell/designer/combotext.h"
#include "shell/designer/designtablegrids.h"
#include "shell/designer/privilegesfrm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>

namespace
{

// The reference cells of the foreign keys grid; a reference names no schema.
TRefCells RefCells()
{
    using F = TFirebirdDesignTableFrame;
    // The -1 stands where the schema column would go, so the schema string the callers pass along
    // is a local they throw away afterwards.
    return {-1, F::kcRefTable, F::kcFields, F::kcRefFields};
}

} // namespace

// Fails the build rather than a running designer when the field column enum no longer fits what
// the shared grid code expects.
static_assert(TDesignTableGrids::FitsFieldsGrid<TFirebirdDesignTableFrame>());

// Describes the five grids to the shared grid commands, so that delete, copy, paste and the like
// need no code of their own here. Each entry ties a grid to its toolbar, menu, row data class and
// delete question; a grid without an entry would be unknown to those commands. The two callbacks
// lead back into this frame: one reruns the row selection handler of a grid, the other the idle
// update.
TTableGridSet TFirebirdDesignTableFrame::TableGrids()
{
    return {
        {{TTableGridRole::Fields, FieldsGrid, FieldsToolBar, FieldsPopupMenu,
          CellDataClass<TFirebirdFieldData>(), &UIStrings::ConfirmDeleteField},
         {TTableGridRole::Indexes, IndexesGrid, IndexesToolBar, IndexesPopupMenu,
          CellDataClass<TFirebirdIndexData>(), &UIStrings::ConfirmDeleteIndex},
         {TTableGridRole::ForeignKeys, ForeignKeysGrid, ForeignKeysToolBar, ForeignKeysPopupMenu,
          CellDataClass<TFirebirdForeignKeyData>(), &UIStrings::ConfirmDeleteForeignKey},
         {TTableGridRole::Uniques, UniquesGrid, UniquesToolBar, UniquesPopupMenu,
          CellDataClass<TFirebirdUniqueData>(), &UIStrings::PgDeleteUniqueQuestion},
         {TTableGridRole::Checks, ChecksGrid, ChecksToolBar, ChecksPopupMenu,
          CellDataClass<TFirebirdCheckData>(), &UIStrings::PgDeleteCheckQuestion}},
        TableFieldKeys<TFirebirdFieldData>(),
        PrimaryKeyBtn,
        [this](TMStringGrid *Grid) { RunRowSelectChanged(Grid); },
        [this] { IdleTimerTimer(); }};
}

// --- Field properties ------------------------------------------------------------------------

int TFirebirdDesignTableFrame::GetFieldSubType() const
{
    // An empty box, which SetFieldSubType leaves for subtypes other than 0 and 1, also reads as 0
    // here.
    return FieldSubTypeComboBox->currentText() == QLatin1String("TEXT") ? 1 : 0;
}

// Subtypes other than 0 and 1 clear the selection, so the box does not show a name the column does
// not have.
void TFirebirdDesignTableFrame::SetFieldSubType(int SubType)
{
    if (SubType == 0)
        FieldSubTypeComboBox->setCurrentIndex(FieldSubTypeComboBox->findText("BINARY"));
    else if (SubType == 1)
        FieldSubTypeComboBox->setCurrentIndex(FieldSubTypeComboBox->findText("TEXT"));
    else
        FieldSubTypeComboBox->setCurrentIndex(-1);
}

// Matches the type without regard to case or outer blanks. For example "blob" with subtype 0 shows
// Subtype and hides Array, Character Set and Collation; with subtype 1 Character Set and Collation
// join it; "INTEGER" shows just Array of these four. SubType matters for BLOB alone.
void TFirebirdDesignTableFrame::UpdateFieldProperties(const QString &TypeText, int SubType,
                                                      bool Enabled)
{
    EnableFieldPropertiesTab(FieldPropertiesPageControl, FieldPropertiesTab, Enabled);
    const QString T = TypeText.trimmed().toUpper();
    const bool blob = T == u"BLOB";
    const bool text = T == u"CHAR" || T == u"VARCHAR" || (blob && SubType == 1);
    auto *form = qobject_cast<QFormLayout *>(FieldPropertiesTab->layout());
    // Hidden rows take no room: the shown ones stack from the top.
    form->setRowVisible(FieldSubTypeComboBox, blob);
    form->setRowVisible(FieldArrayEdit, !blob);
    form->setRowVisible(FieldCharacterSetComboBox, text);
    form->setRowVisible(FieldCollationComboBox, text);
}

// Rebuilds the collation box from CollationList for the character set now in its box. With "UTF8"
// chosen, the entry "UTF8=UNICODE_CI" becomes the item "UNICODE_CI". The list begins with a blank
// item, so a column can go without a collation, and without a character set the blank is the sole
// item.
void TFirebirdDesignTableFrame::FillCollations()
{
    const QString charset = FieldCharacterSetComboBox->currentText().trimmed();
    QStringList items{QString()};
    if (!charset.isEmpty()) {
        // The equals sign belongs to the prefix: without it "ISO8859_1" would also match the
        // entries of "ISO8859_13".
        const QString prefix = charset + u'=';
        for (const QString &entry : CollationList)
            if (entry.startsWith(prefix))
                items << entry.mid(prefix.size());
    }
    // Refilling the box raises its change signals, which must not count as an edit. The earlier
    // value of Ready is put back rather than true, because a row load calls this with Ready
    // already down.
    const bool ready = Ready;
    Ready = false;
    FieldCollationComboBox->clear();
    FieldCollationComboBox->addItems(items);
    Ready = ready;
}

// Copies the row's data into the property controls. Ready stays down while they are filled,
// otherwise their change handlers would take the values for edits and write them back, some before
// the later controls hold this row's values.
void TFirebirdDesignTableFrame::FieldsGridRowSelectChanged(int OldRow, int NewRow)
{
    Q_UNUSED(OldRow);
    if (!Ready)
        return;
    auto *data = GridRowData<TFirebirdFieldData>(FieldsGrid, NewRow);
    if (!data) {
        // Without row data the tab is disabled; subtype -1 matches neither BINARY nor TEXT.
        UpdateFieldProperties(QString(), -1, false);
        return;
    }
    Ready = false;
    PrimaryKeyBtn->defaultAction()->setChecked(data->PrimaryKey);
    SetFieldSubType(data->SubType);
    FieldDefaultComboBox->setEditText(data->Default);
    FieldCommentEdit->setText(data->Comment);
    FieldArrayEdit->setText(data->Dimensions);
    // The order of these three steps matters: FillCollations reads the character set box, and it
    // clears the collation box, so the collation is set last.
    SetComboText(FieldCharacterSetComboBox, data->CharacterSet);
    FillCollations();
    SetComboText(FieldCollationComboBox, data->Collation);
    FieldComputedByEdit->setText(data->ComputedBy);
    FieldPrivilegesFrame->SetUsersPrivileges(data->Privileges);
    Ready = true;
    // The type comes from the grid cell, since that is where it is edited; the subtype comes from
    // the box filled above.
    UpdateFieldProperties(FieldsGrid->Cells(fcType, NewRow).trimmed(), GetFieldSubType(), true);
}

void TFirebirdDesignTableFrame::FieldSubTypeComboBoxChange()
{
    WriteBackGridRow<TFirebirdFieldData>(
        *this, FieldsGrid, [this](TFirebirdFieldData &D) { D.SubType = GetFieldSubType(); });
    // Turning a BLOB from BINARY to TEXT brings in the character set and collation rows. A row
    // load skips this, as it updates the rows itself once all controls are filled.
    if (Ready && FieldsGrid->IsDataRowSelected())
        UpdateFieldProperties(FieldsGrid->Cells(fcType, FieldsGrid->Row()).trimmed(),
                              GetFieldSubType(), true);
}

void TFirebirdDesignTableFrame::FieldDefaultComboBoxChange()
{
    // Stored as typed: a default may begin or end with blanks that matter.
    WriteBackGridRow<TFirebirdFieldData>(*this, FieldsGrid, [this](TFirebirdFieldData &D) {
        D.Default = FieldDefaultComboBox->currentText();
    });
}

void TFirebirdDesignTableFrame::FieldCommentEditChange()
{
    WriteBackGridRow<TFirebirdFieldData>(*this, FieldsGrid, [this](TFirebirdFieldData &D) {
        D.Comment = TrimLeadingBlankLines(FieldCommentEdit->text());
    });
}

void TFirebirdDesignTableFrame::FieldArrayEditChange()
{
    WriteBackGridRow<TFirebirdFieldData>(*this, FieldsGrid, [this](TFirebirdFieldData &D) {
        D.Dimensions = FieldArrayEdit->text().trimmed();
    });
}

void TFirebirdDesignTableFrame::FieldComputedByEditChange()
{
    WriteBackGridRow<TFirebirdFieldData>(*this, FieldsGrid, [this](TFirebirdFieldData &D) {
        D.ComputedBy = FieldComputedByEdit->text().trimmed();
    });
}

// Handles both a user's choice and the change a row load causes. During a load the collation list
// alone is refilled; the row's data is left as it is, because the load is still reading from it.
void TFirebirdDesignTableFrame::FieldCharacterSetComboBoxChange()
{
    if (!Ready) {
        FillCollations();
        return;
    }
    auto *data = CurrentGridRow<TFirebirdFieldData>(FieldsGrid);
    const QString charset = FieldCharacterSetComboBox->currentText().trimmed();
    // An unchanged character set must stop here, or the row would lose its collation below without
    // a real change.
    if (!data || data->CharacterSet == charset)
        return;
    data->CharacterSet = charset;
    SetModified(true);
    // The old collation belongs to the old character set.
    FillCollations();
    // Cleared in the data directly, because FillCollations runs with Ready down and its clearing
    // of the box is not meant to reach the row. A column going from UTF8 with UNICODE_CI to
    // WIN1252 so ends up with no collation.
    data->Collation.clear();
    UpdateFieldProperties(FieldsGrid->Cells(fcType, FieldsGrid->Row()).trimmed(), GetFieldSubType(),
                          true);
}

void TFirebirdDesignTableFrame::FieldCollationComboBoxChange()
{
    WriteBackGridRow<TFirebirdFieldData>(*this, FieldsGrid, [this](TFirebirdFieldData &D) {
        D.Collation = FieldCollationComboBox->currentText().trimmed();
    });
}

void TFirebirdDesignTableFrame::FieldPrivilegesChange()
{
    WriteBackGridRow<TFirebirdFieldData>(*this, FieldsGrid, [this](TFirebirdFieldData &D) {
        // Grantees the list does not show keep what they hold.
        D.Privileges = FieldPrivilegesFrame->GetUsersPrivileges(D.Privileges);
    });
}

void TFirebirdDesignTableFrame::SetIndexPropertiesEnabled(bool Value)
{
    IndexPropertiesPageControl->setTabEnabled(
        IndexPropertiesPageControl->indexOf(IndexPropertiesTab), Value);
    IndexCommentEdit->setEnabled(Value);
}

void TFirebirdDesignTableFrame::IndexesGridRowSelectChanged(int OldRow, int NewRow)
{
    Q_UNUSED(OldRow);
    if (!Ready)
        return;
    auto *data = GridRowData<TFirebirdIndexData>(IndexesGrid, NewRow);
    // The pointer serves as the flag: no row data, no editable comment.
    SetIndexPropertiesEnabled(data);
    if (!data)
        return;
    Ready = false;
    IndexCommentEdit->setText(data->Comment);
    Ready = true;
}

void TFirebirdDesignTableFrame::IndexCommentEditChange()
{
    WriteBackGridRow<TFirebirdIndexData>(*this, IndexesGrid, [this](TFirebirdIndexData &D) {
        D.Comment = TrimLeadingBlankLines(IndexCommentEdit->text());
    });
}

// --- Cell editors and check lists ------------------------------------------------------------

void TFirebirdDesignTableFrame::FieldsGridEditorTextChanged(int ACol, int ARow,
                                                            const QString &Value)
{
    Q_UNUSED(ARow);
    // Uses the text being typed instead of the cell, so the property rows follow the type while
    // its editor is still open.
    if (Ready && ACol == fcType)
        UpdateFieldProperties(Value.trimmed(), GetFieldSubType(), true);
}

void TFirebirdDesignTableFrame::IndexesGridSelectEditor(int ACol, int ARow, QWidget *&Editor)
{
    Q_UNUSED(ARow);
    // Sorting takes a value from the list and no free text.
    if (ACol == icSorting)
        SetPickListStyle(Editor, csDropDownList);
}

void TFirebirdDesignTableFrame::ForeignKeysGridSelectEditor(int ACol, int ARow, QWidget *&Editor)
{
    // The referenced table as it stands before this edit: only a real change empties the
    // referenced columns.
    QString schema;
    RememberRefCells(ForeignKeysGrid, ARow, RefCells(), FRefEditRow, schema, FRefEditTable);
    // The referenced table may be typed, so a name missing from the pick list is accepted; the
    // delete and update rules below must come from their lists.
    if (ACol == kcRefTable)
        SetPickListStyle(Editor, csDropDown);
    else if (ACol == kcOnDelete || ACol == kcOnUpdate)
        SetPickListStyle(Editor, csDropDownList);
}

// Prepares the check list of the Fields cell from the list kept in the row's data;
// IndexesGridEditorTextChanged takes the ticks back into that same list. The uniques grid works
// with the same pair of helpers.
void TFirebirdDesignTableFrame::IndexesGridSelectCell(int ACol, int ARow)
{
    SelectFieldChecksCell(IndexesGrid, ACol, ARow, icFields, &TFirebirdIndexData::Fields);
}

void TFirebirdDesignTableFrame::UniquesGridSelectCell(int ACol, int ARow)
{
    SelectFieldChecksCell(UniquesGrid, ACol, ARow, ucFields, &TFirebirdUniqueData::Fields);
}

void TFirebirdDesignTableFrame::IndexesGridEditorTextChanged(int ACol, int ARow,
                                                             const QString &Value)
{
    Q_UNUSED(Value);
    StoreFieldChecks(IndexesGrid, ACol, ARow, icFields, &TFirebirdIndexData::Fields);
}

// Keeps the two index forms apart while the user types: text in one cell empties the other. Typing
// "UPPER(NAME)" as the expression of an index on two columns clears both its stored column list
// and the Fields cell. Emptying a cell does nothing to its counterpart, hence the tests for
// non-blank text.
void TFirebirdDesignTableFrame::IndexesGridSetEditText(int ACol, int ARow, const QString &Value)
{
    if (!Ready)
        return;
    // An index has either columns or an expression.
    if (ACol == icFields && !Value.trimmed().isEmpty()) {
        IndexesGrid->SetCells(icExpression, ARow, QString());
    } else if (ACol == icExpression && !Value.trimmed().isEmpty()) {
        auto *data = GridRowData<TFirebirdIndexData>(IndexesGrid, ARow);
        // The columns live in the row's data as well as in the cell, so both must go; clearing the
        // cell alone would leave the old list to be ticked again. The second branch covers cell
        // text with no stored list behind it.
        if (data && !data->Fields.isEmpty()) {
            data->Fields.clear();
            IndexesGrid->SetCells(icFields, ARow, QString());
        } else if (!IndexesGrid->Cells(icFields, ARow).isEmpty()) {
            IndexesGrid->SetCells(icFields, ARow, QString());
        }
    }
}

void TFirebirdDesignTableFrame::UniquesGridEditorTextChanged(int ACol, int ARow,
                                                             const QString &Value)
{
    Q_UNUSED(Value);
    StoreFieldChecks(UniquesGrid, ACol, ARow, ucFields, &TFirebirdUniqueData::Fields);
}

// Gives -1 for a table that is not in the pick list, such as a typed name; the match is case
// sensitive.
int TFirebirdDesignTableFrame::RefTableIndex(const QString &Table) const
{
    return ForeignKeysGrid->ColumnFromGridColumn(kcRefTable)->PickList.indexOf(Table);
}

// Fills the Ref. Fields pick list in the order of the table's columns. An empty table name empties
// the list without a query. When there is no connection or the query fails, the list and
// FRefFieldsTable both keep their old values, so the next visit to a Ref. Fields cell sees a
// different table and tries again.
void TFirebirdDesignTableFrame::ListRefFields(const QString &Table)
{
    QStringList names;
    if (!Table.isEmpty()) {
        TBaseQuery *query = GetBaseQuery();
        if (!query)
            return;
        try {
            query->Close();
            query->OpenSQL(QStringLiteral("SELECT F.RDB$FIELD_NAME\n"
                                          "FROM RDB$RELATION_FIELDS F\n"
                                          "WHERE F.RDB$RELATION_NAME='%1'\n"
                                          "ORDER BY F.RDB$FIELD_POSITION")
                               .arg(EscapeSQLString(Table, GetDatabaseKind())));
            // Firebird pads names in its catalogue with blanks, which would otherwise end up in
            // the pick list and in the ticked names.
            for (const QString &name : ListedNames(query))
                names << FirebirdTrimName(name);
        } catch (const std::exception &E) {
            query->Close();
            ShowError(E);
            return;
        }
    }
    // The pick list belongs to the grid column and so is shared by the rows; FRefFieldsTable
    // records whose columns it holds now and must change together with it.
    ForeignKeysGrid->ColumnFromGridColumn(kcRefFields)->PickList = names;
    FRefFieldsTable = Table;
}

// Prepares the cell being entered: the columns of this table for Fields, those of the referenced
// table for Ref. Fields.
void TFirebirdDesignTableFrame::ForeignKeysGridSelectCell(int ACol, int ARow)
{
    if (!Ready)
        return;
    const auto *data = GridRowData<TFirebirdForeignKeyData>(ForeignKeysGrid, ARow);
    // Entering another row or the Ref. Table cell takes a new snapshot of the referenced table.
    // Moving between the other cells of the same row keeps the one already taken.
    if (ARow != FRefEditRow || ACol == kcRefTable) {
        QString schema;
        RememberRefCells(ForeignKeysGrid, ARow, RefCells(), FRefEditRow, schema, FRefEditTable);
    }
    if (ACol == kcFields) {
        LoadFieldChecks(ForeignKeysGrid, ACol, data ? data->Fields : TStrArray());
    } else if (ACol == kcRefFields) {
        const QString table = ForeignKeysGrid->Cells(kcRefTable, ARow).trimmed();
        // Reads the columns again when the row refers to another table than the list was filled
        // for. With CUSTOMER in one row and ORDERS in the next, moving between their Ref. Fields
        // cells reloads it; returning to the same table does not. A table outside the pick list
        // has index -1 and is read at each visit.
        if (LastRefTableIndex < 0 || table != FRefFieldsTable) {
            LastRefTableIndex = RefTableIndex(table);
            ListRefFields(table);
        }
        // The ticks go on last, once the pick list holds the columns they name.
        ForeignKeysGrid->ChecksListEditor()->SetCheckedItems(data ? data->RefFields : TStrArray());
    }
}

void TFirebirdDesignTableFrame::ForeignKeysGridEditorTextChanged(int ACol, int ARow,
                                                                 const QString &Value)
{
    if (!Ready)
        return;
    auto *data = GridRowData<TFirebirdForeignKeyData>(ForeignKeysGrid, ARow);
    if (!data)
        return;
    QString schema;
    // A row not yet remembered has no earlier table to compare with, so this call just takes the
    // snapshot.
    if (ARow != FRefEditRow) {
        RememberRefCells(ForeignKeysGrid, ARow, RefCells(), FRefEditRow, schema, FRefEditTable);
        return;
    }
    ForeignKeyCellEdited(ForeignKeysGrid, ACol, ARow, Value.trimmed(), RefCells(), schema,
                         FRefEditTable, data->Fields, data->RefFields);
}

// --- Grid commands ---------------------------------------------------------------------------

void TFirebirdDesignTableFrame::AddFieldBtnClick()
{
    if (!Ready)
        return;
    AddRow(FieldsGrid, new TFirebirdFieldData);
    // Relies on AddRow having made the new row the current one. "1" ticks Allow Null, in line with
    // Firebird, where a column is nullable unless declared otherwise.
    FieldsGrid->SetCells(fcAllowNull, FieldsGrid->Row(), QStringLiteral("1"));
}

void TFirebirdDesignTableFrame::InsertFieldBtnClick()
{
    if (!Ready)
        return;
    // The new field takes the place of the selected one, which moves down: with row 3 selected it
    // becomes row 3. With no data row selected it goes to the end.
    const int at = FieldsGrid->IsDataRowSelected() ? FieldsGrid->Row() : FieldsGrid->RowCount();
    AddRow(FieldsGrid, new TFirebirdFieldData, at);
    FieldsGrid->SetCells(fcAllowNull, FieldsGrid->Row(), QStringLiteral("1"));
}

void TFirebirdDesignTableFrame::AddIndexBtnClick()
{
    if (!Ready)
        return;
    AddRow(IndexesGrid, new TFirebirdIndexData);
    // A new index starts active, as one made by a plain CREATE INDEX would.
    IndexesGrid->SetCells(icActive, IndexesGrid->Row(), QStringLiteral("1"));
}

void TFirebirdDesignTableFrame::AddForeignKeyBtnClick()
{
    if (Ready)
        AddRow(ForeignKeysGrid, new TFirebirdForeignKeyData);
}

void TFirebirdDesignTableFrame::AddUniqueBtnClick()
{
    if (Ready)
        AddRow(UniquesGrid, new TFirebirdUniqueData);
}

void TFirebirdDesignTableFrame::AddCheckBtnClick()
{
    if (Ready)
        AddRow(ChecksGrid, new TFirebirdCheckData);
}

void TFirebirdDesignTableFrame::MoveUpBtnClick()
{
    const int row = FieldsGrid->Row();
    // The first data row has index FixedRows and has nothing above it to change places with.
    if (!Ready || !FieldsGrid->IsDataRowSelected() || row <= FieldsGrid->FixedRows())
        return;
    // The cell editor is closed before the rows change places, so that text still being typed
    // belongs to the row it was typed in.
    FieldsGrid->SetEditorMode(false);
    FieldsGrid->ExchangeRows(row, row - 1);
    // The selection follows the moved field, so repeated clicks carry the same field further.
    FieldsGrid->MoveTo(FieldsGrid->Col(), row - 1);
    SetModified(true);
}

void TFirebirdDesignTableFrame::MoveDownBtnClick()
{
    const int row = FieldsGrid->Row();
    // The last row has index RowCount - 1: in a grid of 5 rows, row 4 cannot go down.
    if (!Ready || !FieldsGrid->IsDataRowSelected() || row >= FieldsGrid->RowCount() - 1)
        return;
    FieldsGrid->SetEditorMode(false);
    FieldsGrid->ExchangeRows(row, row + 1);
    FieldsGrid->MoveTo(FieldsGrid->Col(), row + 1);
    SetModified(true);
}

bool TFirebirdDesignTableFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // The grids have first call on an event; one they consume does not reach the base class.
    return GridEventFilter(Watched, Event) || TDesignObjectFrame::eventFilter(Watched, Event);
}
