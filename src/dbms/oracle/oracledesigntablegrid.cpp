// Editing inside the Oracle table designer's grids and property panels: the selected row's
// properties, the field type controls, cell editors, field check lists, the reference pick
// lists, adding, deleting, copying, pasting and resetting rows, and the primary key.

#include "controls/ChecksListEditor.h"
#include "controls/MStringGridEditors.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/sqltext.h"
#include "dbms/oracle/oracledesigntablefrm.h"
#include "dbms/oracle/oracletablerowdata.h"
#include "dbms/oracle/oracletypes.h"
#include "resources/uistrings.h"
#include "shell/designer/combotext.h"
#include "shell/designer/designtablegrids.h"
#include "shell/designer/privilegesfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSpinBox>
#include <QToolButton>

namespace
{

// Compares a type cell with the UI string for the object types entry, which is a caption and not
// an Oracle type name. The cell is trimmed and both sides are upper-cased, so neither case nor
// surrounding blanks matter.
bool IsObjectTypes(const QString &Text)
{
    return Text.trimmed().toUpper() == UIStrings::PgObjectTypes().toUpper();
}

// The reference cells of the foreign keys grid.
TRefCells RefCells()
{
    using F = TOracleDesignTableFrame;
    // The values are positional: they follow the order TRefCells expects, not the order of the
    // grid's columns, where kcFields comes before kcRefSchema.
    return {F::kcRefSchema, F::kcRefTable, F::kcFields, F::kcRefFields};
}

} // namespace

// Breaks the build as soon as the frame stops meeting what the shared fields grid code requires of
// it, rather than letting the mismatch show at run time.
static_assert(TDesignTableGrids::FitsFieldsGrid<TOracleDesignTableFrame>());

// Describes the five grids to the shared command code in TDesignTableGrids. The two lambdas
// capture this frame, so the returned set must not be used after the frame is gone.
TTableGridSet TOracleDesignTableFrame::TableGrids()
{
    // The data class named for a grid has to be the one its Add method creates and its handlers
    // ask GridRowData for; change them together. The delete questions are passed as function
    // addresses, so their text is fetched when it is needed and not when the set is built.
    return {
        {{TTableGridRole::Fields, FieldsGrid, FieldsToolBar, FieldsPopupMenu,
          CellDataClass<TOracleFieldData>(), &UIStrings::PgDeleteFieldQuestion},
         {TTableGridRole::Indexes, IndexesGrid, IndexesToolBar, IndexesPopupMenu,
          CellDataClass<TOracleIndexData>(), &UIStrings::PgDeleteIndexQuestion},
         {TTableGridRole::ForeignKeys, ForeignKeysGrid, ForeignKeysToolBar, ForeignKeysPopupMenu,
          CellDataClass<TOracleForeignKeyData>(), &UIStrings::PgDeleteForeignKeyQuestion},
         {TTableGridRole::Uniques, UniquesGrid, UniquesToolBar, UniquesPopupMenu,
          CellDataClass<TOracleUniqueData>(), &UIStrings::PgDeleteUniqueQuestion},
         {TTableGridRole::Checks, ChecksGrid, ChecksToolBar, ChecksPopupMenu,
          CellDataClass<TOracleCheckData>(), &UIStrings::PgDeleteCheckQuestion}},
        TableFieldKeys<TOracleFieldData>(),
        PrimaryKeyBtn,
        [this](TMStringGrid *Grid) { RunRowSelectChanged(Grid); },
        [this] { IdleTimerTimer(); }};
}

// --- Row selection and property panels -------------------------------------------------------

void TOracleDesignTableFrame::UpdateFieldProperties(const QString &TypeName, bool Enabled)
{
    EnableFieldPropertiesTab(FieldPageControl, FieldPropertiesTab, Enabled);
    // The lookup in noDefault is an exact match, so the name is upper-cased here and callers pass
    // it trimmed: "clob" becomes "CLOB", is found, and the default row is hidden.
    const QString upper = TypeName.toUpper();
    static const QStringList noDefault = {"CLOB", "NCLOB", "BLOB", "BFILE", "XMLTYPE"};
    const bool objectType = IsObjectTypes(upper);
    // The tab's layout has to be a QFormLayout with these controls as its fields. setRowVisible
    // finds the row by its control and hides the label along with it, so the labels need no
    // handling of their own.
    auto *form = qobject_cast<QFormLayout *>(FieldPropertiesTab->layout());
    form->setRowVisible(FieldDefaultComboBox, !noDefault.contains(upper));
    form->setRowVisible(FieldCommentEdit, true);
    form->setRowVisible(FieldUnitComboBox, IsOracleCharUnitType(upper));
    form->setRowVisible(FieldTypeSchemaComboBox, objectType);
    form->setRowVisible(FieldTypeNameComboBox, objectType);
}

// Copies the selected row's data into the property controls, the primary key button and the
// privileges frame. It is the counterpart of the Change methods below, which write the controls
// back into the row.
void TOracleDesignTableFrame::FieldsGridRowSelectChanged(int OldRow, int NewRow)
{
    Q_UNUSED(OldRow);
    if (!Ready)
        return;
    auto *data = GridRowData<TOracleFieldData>(FieldsGrid, NewRow);
    // Without row data nothing is loaded: the tab is disabled and the controls keep the values of
    // the row shown before.
    if (!data) {
        UpdateFieldProperties(QString(), false);
        return;
    }
    // Filling the controls fires their change signals. While Ready is false those are not taken
    // for user edits, so any exit added between here and the line that sets it back must restore
    // it.
    Ready = false;
    PrimaryKeyBtn->defaultAction()->setChecked(data->PrimaryKey);
    // Text that already matches is not set again, because setting it would move the caret and drop
    // the selection.
    if (FieldDefaultComboBox->currentText() != data->DefaultText)
        FieldDefaultComboBox->setEditText(data->DefaultText);
    if (FieldCommentEdit->text() != data->Comment)
        FieldCommentEdit->setText(data->Comment);
    SetComboText(FieldUnitComboBox, data->CharUnit);
    // The schema goes in before ReloadTypeNames, which reads it from the combo box, and the type
    // name goes in after, once the list belongs to the right schema.
    if (FieldTypeSchemaComboBox->currentText() != data->TypeSchema) {
        SetComboText(FieldTypeSchemaComboBox, data->TypeSchema);
        ReloadTypeNames();
    }
    if (FieldTypeNameComboBox->currentText() != data->TypeName)
        FieldTypeNameComboBox->setEditText(data->TypeName);
    FieldPrivilegesFrame->SetUsersPrivileges(data->Privileges);
    Ready = true;
    // The type is read from the grid cell, since the row data holds only the object type's schema
    // and name, not the column's type.
    UpdateFieldProperties(FieldsGrid->Cells(fcType, NewRow).trimmed(), true);
}

void TOracleDesignTableFrame::IndexesGridRowSelectChanged(int OldRow, int NewRow)
{
    Q_UNUSED(OldRow);
    if (!Ready)
        return;
    auto *data = GridRowData<TOracleIndexData>(IndexesGrid, NewRow);
    // The pointer converts to bool: the tab is enabled exactly when the row has index data.
    IndexPropertiesTab->setEnabled(data);
    if (!data)
        return;
    Ready = false;
    SetComboText(IndexTablespaceComboBox, data->Tablespace);
    IndexParallelDegreeCheckBox->setChecked(data->Parallel);
    IndexParallelDegreeEdit->setEnabled(data->Parallel);
    // The spin box never gets less than 1: a stored degree of "4" shows as 4, while "0" shows as
    // 1. This changes only the display, as Ready is still false.
    IndexParallelDegreeEdit->setValue(qMax(1, TextToInt(data->ParallelDegree)));
    Ready = true;
}

// --- Property controls write back ------------------------------------------------------------

void TOracleDesignTableFrame::FieldDefaultComboBoxChange()
{
    // Stored as typed: a default may begin or end with blanks that matter.
    WriteBackGridRow<TOracleFieldData>(*this, FieldsGrid, [this](TOracleFieldData &D) {
        D.DefaultText = FieldDefaultComboBox->currentText();
    });
}

void TOracleDesignTableFrame::FieldCommentEditChange()
{
    WriteBackGridRow<TOracleFieldData>(*this, FieldsGrid, [this](TOracleFieldData &D) {
        D.Comment = TrimLeadingBlankLines(FieldCommentEdit->text());
    });
}

void TOracleDesignTableFrame::FieldUnitComboBoxChange()
{
    WriteBackGridRow<TOracleFieldData>(*this, FieldsGrid, [this](TOracleFieldData &D) {
        D.CharUnit = FieldUnitComboBox->currentText().trimmed();
    });
}

void TOracleDesignTableFrame::FieldTypeSchemaComboBoxChange()
{
    // Tested here as well because ReloadTypeNames below must not run while a row is being loaded;
    // FieldsGridRowSelectChanged calls it itself at the right moment.
    if (!Ready)
        return;
    WriteBackGridRow<TOracleFieldData>(*this, FieldsGrid, [this](TOracleFieldData &D) {
        D.TypeSchema = FieldTypeSchemaComboBox->currentText().trimmed();
    });
    ReloadTypeNames();
}

void TOracleDesignTableFrame::FieldTypeNameComboBoxChange()
{
    WriteBackGridRow<TOracleFieldData>(*this, FieldsGrid, [this](TOracleFieldData &D) {
        D.TypeName = FieldTypeNameComboBox->currentText().trimmed();
    });
}

void TOracleDesignTableFrame::FieldPrivilegesChange()
{
    WriteBackGridRow<TOracleFieldData>(*this, FieldsGrid, [this](TOracleFieldData &D) {
        D.Privileges = FieldPrivilegesFrame->GetUsersPrivileges();
    });
}

void TOracleDesignTableFrame::IndexTablespaceComboBoxChange()
{
    WriteBackGridRow<TOracleIndexData>(*this, IndexesGrid, [this](TOracleIndexData &D) {
        D.Tablespace = IndexTablespaceComboBox->currentText().trimmed();
    });
}

// Shares the write-back with the spin box, so the flag and the degree are stored together
// whichever control changed.
void TOracleDesignTableFrame::IndexParallelDegreeCheckBoxChange()
{
    IndexParallelDegreeEdit->setEnabled(IndexParallelDegreeCheckBox->isChecked());
    IndexParallelDegreeEditChange();
}

void TOracleDesignTableFrame::IndexParallelDegreeEditChange()
{
    WriteBackGridRow<TOracleIndexData>(*this, IndexesGrid, [this](TOracleIndexData &D) {
        D.Parallel = IndexParallelDegreeCheckBox->isChecked();
        // The degree is kept only for a parallel index. With the spin box at 4, a ticked check box
        // stores "4" and a cleared one stores an empty string; the spin box itself still holds 4,
        // so ticking the box again brings it back.
        D.ParallelDegree =
            D.Parallel ? QString::number(IndexParallelDegreeEdit->value()) : QString();
    });
}

// Uses TypeSchemaIndex to remember which schema's types are listed, so moving between rows of the
// same schema runs no query.
void TOracleDesignTableFrame::ReloadTypeNames()
{
    const QString chosen = FieldTypeSchemaComboBox->currentText().trimmed();
    const QString schema = chosen.isEmpty() ? Schema : chosen;
    const int index = FieldTypeSchemaComboBox->findText(schema);
    // An index of -1 means a schema that is not in the list, and two different unlisted schemas
    // would both give it. Equal indexes therefore count as "already listed" only from 0 up.
    if (index == TypeSchemaIndex && index >= 0)
        return;
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        return;
    // The index is recorded only after a successful refill, so a failed one is tried again next
    // time. The empty first entry lets the user choose no type.
    if (RefillKeepingText(*this, FieldTypeNameComboBox, [query, &schema] {
            query->ListTypes(schema, QString(), true);
            return QStringList{QString()} + ListedNames(query);
        }))
        TypeSchemaIndex = index;
}

// --- Cell editors and check lists ------------------------------------------------------------

void TOracleDesignTableFrame::IndexesGridSelectEditor(int ACol, int ARow, QWidget *&Editor)
{
    Q_UNUSED(ARow);
    // Index types can only be picked, not typed, which keeps out the unknown types that EditedInfo
    // raises for.
    if (ACol == icType)
        SetPickListStyle(Editor, csDropDownList);
}

void TOracleDesignTableFrame::ForeignKeysGridSelectEditor(int ACol, int ARow, QWidget *&Editor)
{
    // The references as they stand before this edit: only a real change empties what they
    // lead to.
    RememberRefCells(ForeignKeysGrid, ARow, RefCells(), FRefEditRow, FRefEditSchema, FRefEditTable);
    // Schema and table accept typed text as well as a pick, so a reference may name something the
    // lists do not hold. The delete rule is limited to its list.
    if (ACol == kcRefSchema || ACol == kcRefTable)
        SetPickListStyle(Editor, csDropDown);
    else if (ACol == kcOnDelete)
        SetPickListStyle(Editor, csDropDownList);
}

void TOracleDesignTableFrame::IndexesGridSelectCell(int ACol, int ARow)
{
    if (!Ready || ACol != icFields)
        return;
    // Index columns are stored as structures, while the check list works with plain names, so the
    // names are extracted first.
    TStrArray checked;
    if (const auto *data = GridRowData<TOracleIndexData>(IndexesGrid, ARow))
        for (const TOracleIndexFieldInfo &column : data->Columns)
            checked << column.ColumnName;
    LoadFieldChecks(IndexesGrid, ACol, checked);
}

void TOracleDesignTableFrame::UniquesGridSelectCell(int ACol, int ARow)
{
    // The pointer to member tells the shared helper where the row keeps its columns;
    // UniquesGridEditorTextChanged stores through the same member.
    SelectFieldChecksCell(UniquesGrid, ACol, ARow, ucFields, &TOracleUniqueData::Columns);
}

void TOracleDesignTableFrame::IndexesGridEditorTextChanged(int ACol, int ARow, const QString &Value)
{
    Q_UNUSED(Value);
    if (!Ready || ACol != icFields)
        return;
    // The check list, not the cell's text, is the source of the columns, which is why Value is
    // unused. The row's list is rebuilt from scratch, so unticked fields drop out.
    if (auto *data = GridRowData<TOracleIndexData>(IndexesGrid, ARow)) {
        data->Columns.clear();
        for (const QString &name : CheckedItems(IndexesGrid))
            data->Columns.append(TOracleIndexFieldInfo{name, QString()});
    }
}

void TOracleDesignTableFrame::UniquesGridEditorTextChanged(int ACol, int ARow, const QString &Value)
{
    Q_UNUSED(Value);
    StoreFieldChecks(UniquesGrid, ACol, ARow, ucFields, &TOracleUniqueData::Columns);
}

void TOracleDesignTableFrame::FieldsGridEditorTextChanged(int ACol, int ARow, const QString &Value)
{
    Q_UNUSED(ARow);
    if (!Ready || ACol != fcType)
        return;
    // Works from the text being edited, so the visible properties follow the type as it changes.
    UpdateFieldProperties(Value.trimmed(), true);
    // Runs the schema handler as if the user had chosen the schema shown: the row takes it over
    // and the type names are listed for it.
    if (IsObjectTypes(Value))
        FieldTypeSchemaComboBoxChange();
}

// An empty schema cell means the schema of the designed table itself. The pick lists are looked up
// with this result, never with the raw cell.
QString TOracleDesignTableFrame::RefSchemaOf(int Row) const
{
    const QString schema = ForeignKeysGrid->Cells(kcRefSchema, Row).trimmed();
    return schema.isEmpty() ? Schema : schema;
}

// Prepares the pick list or the ticks of the selected cell just before it is edited, querying only
// when the list held may not fit the row.
void TOracleDesignTableFrame::ForeignKeysGridSelectCell(int ACol, int ARow)
{
    if (!Ready)
        return;
    const auto *data = GridRowData<TOracleForeignKeyData>(ForeignKeysGrid, ARow);
    if (ARow != FRefEditRow)
        RememberRefCells(ForeignKeysGrid, ARow, RefCells(), FRefEditRow, FRefEditSchema,
                         FRefEditTable);
    TBaseQuery *query = GetBaseQuery();
    const QString refSchema = RefSchemaOf(ARow);
    const QStringList &schemas = ForeignKeysGrid->ColumnFromGridColumn(kcRefSchema)->PickList;
    if (ACol == kcFields) {
        LoadFieldChecks(ForeignKeysGrid, ACol, data ? data->Columns : TStrArray());
    } else if (ACol == kcRefTable) {
        // Only the pick list follows the schema; the row keeps its references until the
        // user changes them.
        const int index = schemas.indexOf(refSchema);
        // A schema missing from the pick list gives -1, which identifies no schema, so its tables
        // are queried each time.
        if ((index != RefSchemaIndex || index < 0) && query) {
            try {
                query->ListTables(refSchema);
                ForeignKeysGrid->ColumnFromGridColumn(kcRefTable)->PickList = ListedNames(query);
                // Both indexes change only after the query succeeded; after an error the old list
                // stays and the next selection tries again. RefTableIndex is a position in the
                // list just replaced, where position 3 may now be another table, so it is reset.
                RefSchemaIndex = index;
                RefTableIndex = -1;
            } catch (const std::exception &E) {
                ShowError(E);
            }
        }
    } else if (ACol == kcRefFields) {
        const QString table = ForeignKeysGrid->Cells(kcRefTable, ARow).trimmed();
        const QStringList &tables = ForeignKeysGrid->ColumnFromGridColumn(kcRefTable)->PickList;
        const int index = tables.indexOf(table);
        const int schemaIndex = schemas.indexOf(refSchema);
        if ((index != RefTableIndex || index < 0 || schemaIndex != RefSchemaIndex) && query) {
            // Stays empty when no table is named, so the pick list is cleared instead of offering
            // another table's columns.
            QStringList names;
            try {
                if (!table.isEmpty()) {
                    query->Close();
                    // The names are compared as text with Oracle's dictionary, so their case
                    // counts: a table stored as EMP is not found as emp. ALL_TAB_COLUMNS covers
                    // only what the connected user may access; a table outside it yields an empty
                    // list, not an error. COLUMN_ID gives the columns in table order.
                    query->OpenSQL(
                        QStringList{QStringLiteral("SELECT c.COLUMN_NAME"),
                                    QStringLiteral("FROM ALL_TAB_COLUMNS c"),
                                    "WHERE c.OWNER='" +
                                        EscapeSQLString(refSchema, DatabaseKind::Oracle, u'\'') +
                                        "' AND c.TABLE_NAME='" +
                                        EscapeSQLString(table, DatabaseKind::Oracle, u'\'') + u'\'',
                                    QStringLiteral("ORDER BY c.COLUMN_ID ASC")}
                            .join(u'\n'));
                    names = ListedNames(query);
                }
                ForeignKeysGrid->ColumnFromGridColumn(kcRefFields)->PickList = names;
                RefTableIndex = index;
            } catch (const std::exception &E) {
                ShowError(E);
            }
        }
        // Done even when the pick list was kept, because another row may refer to the same table
        // with different columns ticked. It comes after the list is filled, so the ticks apply to
        // the new items.
        ForeignKeysGrid->ChecksListEditor()->SetCheckedItems(data ? data->RefColumns : TStrArray());
    }
}

void TOracleDesignTableFrame::ForeignKeysGridEditorTextChanged(int ACol, int ARow,
                                                               const QString &Value)
{
    if (!Ready)
        return;
    auto *data = GridRowData<TOracleForeignKeyData>(ForeignKeysGrid, ARow);
    if (!data)
        return;
    // The edit counts also when it comes with a row change.
    if (ARow != FRefEditRow)
        RememberRefCells(ForeignKeysGrid, ARow, RefCells(), FRefEditRow, FRefEditSchema,
                         FRefEditTable);
    // Gets the cells as remembered before the edit, to tell a real change from a retyped value,
    // together with both column lists of the row, which must stay in step with the cells.
    ForeignKeyCellEdited(ForeignKeysGrid, ACol, ARow, Value.trimmed(), RefCells(), FRefEditSchema,
                         FRefEditTable, data->Columns, data->RefColumns);
}

// --- Grid commands ---------------------------------------------------------------------------

void TOracleDesignTableFrame::AddFieldBtnClick()
{
    if (!Ready)
        return;
    AddRow(FieldsGrid, new TOracleFieldData);
    // Relies on AddRow leaving the new row selected. A new field starts out nullable, as an Oracle
    // column does unless NOT NULL is stated.
    FieldsGrid->SetCells(fcAllowNull, FieldsGrid->Row(), QStringLiteral("1"));
}

void TOracleDesignTableFrame::InsertFieldBtnClick()
{
    if (!Ready)
        return;
    // The selected row's number is the place of insertion; -1 is passed when the selection is not
    // on a data row, for instance in an empty grid.
    AddRow(FieldsGrid, new TOracleFieldData,
           FieldsGrid->IsDataRowSelected() ? FieldsGrid->Row() : -1);
    FieldsGrid->SetCells(fcAllowNull, FieldsGrid->Row(), QStringLiteral("1"));
}

void TOracleDesignTableFrame::AddIndexBtnClick()
{
    if (Ready)
        AddRow(IndexesGrid, new TOracleIndexData);
}

void TOracleDesignTableFrame::AddForeignKeyBtnClick()
{
    if (!Ready)
        return;
    AddRow(ForeignKeysGrid, new TOracleForeignKeyData);
    // A new foreign key starts enabled, like the new uniques and checks below, matching Oracle's
    // default for constraints.
    ForeignKeysGrid->SetCells(kcEnabled, ForeignKeysGrid->Row(), QStringLiteral("1"));
}

void TOracleDesignTableFrame::AddUniqueBtnClick()
{
    if (!Ready)
        return;
    AddRow(UniquesGrid, new TOracleUniqueData);
    UniquesGrid->SetCells(ucEnable, UniquesGrid->Row(), QStringLiteral("1"));
}

void TOracleDesignTableFrame::AddCheckBtnClick()
{
    if (!Ready)
        return;
    AddRow(ChecksGrid, new TOracleCheckData);
    ChecksGrid->SetCells(ccEnabled, ChecksGrid->Row(), QStringLiteral("1"));
}

bool TOracleDesignTableFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // The grids see the event first. The base class gets it only if they did not consume it, since
    // a true result ends the evaluation and stops the event.
    return GridEventFilter(Watched, Event) || TDesignObjectFrame::eventFilter(Watched, Event);
}
