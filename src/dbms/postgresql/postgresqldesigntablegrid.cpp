// Editing inside the PostgreSQL table designer's grids and property panels: the selected row's
// properties, the field type boxes, cell editors, field check lists, the reference pick lists,
// adding, deleting, copying, pasting and resetting rows, and the primary key.

#include "controls/ChecksListEditor.h"
#include "controls/MStringGridEditors.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "dbms/postgresql/postgresqldesigntablefrm.h"
#include "dbms/postgresql/postgresqltablerowdata.h"
#include "resources/uistrings.h"
#include "shell/designer/designtablegrids.h"
#include "shell/designer/privilegesfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>

namespace
{

// The reference cells of the foreign keys grid.
TRefCells RefCells()
{
    using F = TPostgreSQLDesignTableFrame;
    // The initialisation is positional: referenced schema, referenced table, the table's own
    // fields, then the referenced fields. Keep this order, because every caller passes the result
    // on unchanged.
    return {F::kcRefSchema, F::kcRefTable, F::kcFields, F::kcRefFields};
}

} // namespace

// Checked at compile time, so a change to this frame that breaks what the shared fields grid code
// expects stops the build instead of showing up at run time.
static_assert(TDesignTableGrids::FitsFieldsGrid<TPostgreSQLDesignTableFrame>());

// Ties each grid role to its widgets, to the class its row data must have and to the question
// asked before a delete. The data class has to match the one the Add handler of the same grid
// creates. Both lambdas capture this, so the returned set must not be used after the frame is
// gone.
TTableGridSet TPostgreSQLDesignTableFrame::TableGrids()
{
    return {
        {{TTableGridRole::Fields, FieldsGrid, FieldsToolBar, FieldsPopupMenu,
          CellDataClass<TPostgreSQLFieldData>(), &UIStrings::PgDeleteFieldQuestion},
         {TTableGridRole::Indexes, IndexesGrid, IndexesToolBar, IndexesPopupMenu,
          CellDataClass<TPostgreSQLIndexData>(), &UIStrings::PgDeleteIndexQuestion},
         {TTableGridRole::ForeignKeys, ForeignKeysGrid, ForeignKeysToolBar, ForeignKeysPopupMenu,
          CellDataClass<TPostgreSQLForeignKeyData>(), &UIStrings::PgDeleteForeignKeyQuestion},
         {TTableGridRole::Uniques, UniquesGrid, UniquesToolBar, UniquesPopupMenu,
          CellDataClass<TPostgreSQLUniqueData>(), &UIStrings::PgDeleteUniqueQuestion},
         {TTableGridRole::Checks, ChecksGrid, ChecksToolBar, ChecksPopupMenu,
          CellDataClass<TPostgreSQLCheckData>(), &UIStrings::PgDeleteCheckQuestion},
         {TTableGridRole::Rules, RulesGrid, RulesToolBar, RulesPopupMenu,
          CellDataClass<TPostgreSQLRuleData>(), &UIStrings::PgDeleteRuleQuestion}},
        TableFieldKeys<TPostgreSQLFieldData>(),
        PrimaryKeyBtn,
        [this](TMStringGrid *Grid) { RunRowSelectChanged(Grid); },
        [this] { IdleTimerTimer(); }};
}

// --- Row selection and property panels -------------------------------------------------------

void TPostgreSQLDesignTableFrame::UpdateFieldTypeControls(const QString &TypeText, bool Enabled)
{
    // The tab follows Enabled alone, while the visibility of the schema and name boxes below
    // follows the type text alone.
    EnableFieldPropertiesTab(FieldPageControl, FieldPropertiesTab, Enabled);
    // The comparison ignores case but not surrounding blanks, so callers pass text that is already
    // trimmed.
    const bool objectType = TypeText.toUpper() == UIStrings::PgObjectTypes().toUpper();
    for (QWidget *control :
         std::initializer_list<QWidget *>{FieldTypeSchemaLabel, FieldTypeSchemaComboBox,
                                          FieldTypeNameLabel, FieldTypeNameComboBox})
        control->setVisible(objectType);
}

// Shows the selected field's data in the property controls. Nothing happens while Ready is false,
// which also keeps a row change during another load from starting a second one.
void TPostgreSQLDesignTableFrame::FieldsGridRowSelectChanged(int OldRow, int NewRow)
{
    Q_UNUSED(OldRow);
    if (!Ready)
        return;
    auto *data = GridRowData<TPostgreSQLFieldData>(FieldsGrid, NewRow);
    // A row without data disables the tab and hides the type boxes. The controls keep the previous
    // row's values, which cannot be edited while the tab is disabled.
    if (!data) {
        UpdateFieldTypeControls(QString(), false);
        return;
    }
    // Filling the boxes can fire their change handlers. With Ready false,
    // FieldTypeSchemaComboBoxChange returns at once instead of treating the loaded value as a
    // user's edit.
    Ready = false;
    // One button serves the whole grid, so its check mark has to follow the selected row.
    PrimaryKeyBtn->defaultAction()->setChecked(data->PrimaryKey);
    FieldDefaultComboBox->setEditText(data->DefaultText);
    FieldCommentEdit->setText(data->Comment);
    FieldDimensionsEdit->setValue(data->Dimensions);
    // The type names are read again only when the schema differs from the one in the box. The box
    // must be set first, since ReloadTypeNames takes the schema from it and not from the row.
    if (FieldTypeSchemaComboBox->currentText() != data->TypeSchema) {
        SetComboText(FieldTypeSchemaComboBox, data->TypeSchema);
        ReloadTypeNames();
    }
    // Set after the reload, because refilling the list keeps the text of the previously selected
    // row, which this line then replaces.
    FieldTypeNameComboBox->setEditText(data->TypeName);
    FieldPrivilegesFrame->SetUsersPrivileges(data->Privileges);
    Ready = true;
    // The type itself lives in the grid cell and not in the row data, so it is read from NewRow
    // here.
    UpdateFieldTypeControls(FieldsGrid->Cells(fcType, NewRow).trimmed(), true);
}

void TPostgreSQLDesignTableFrame::IndexesGridRowSelectChanged(int OldRow, int NewRow)
{
    Q_UNUSED(OldRow);
    if (!Ready)
        return;
    auto *data = GridRowData<TPostgreSQLIndexData>(IndexesGrid, NewRow);
    // The pointer serves as the flag: a row without data gives null and disables the panel, and
    // the return below then leaves the old texts standing.
    IndexPropertiesPanel->setEnabled(data);
    if (!data)
        return;
    // Ready stays false until the last control is filled, so that loading a row is not mistaken
    // for editing it. A control added to this panel belongs between the two assignments.
    Ready = false;
    SetComboText(IndexTablespaceComboBox, data->Tablespace);
    IndexConditionEdit->setText(data->Where);
    IndexCommentEdit->setText(data->Comment);
    Ready = true;
}

void TPostgreSQLDesignTableFrame::ForeignKeysGridRowSelectChanged(int OldRow, int NewRow)
{
    Q_UNUSED(OldRow);
    if (!Ready)
        return;
    auto *data = GridRowData<TPostgreSQLForeignKeyData>(ForeignKeysGrid, NewRow);
    // Enabled or disabled before the null check, so that moving to a row without data also updates
    // the panel.
    ForeignKeyPropertiesPanel->setEnabled(data);
    if (!data)
        return;
    Ready = false;
    ForeignKeyDeferrableCheckBox->setChecked(data->Deferrable);
    ForeignKeyDeferredCheckBox->setChecked(data->Deferred);
    ForeignKeyMatchFullCheckBox->setChecked(data->MatchFull);
    ForeignKeyNotValidCheckBox->setChecked(data->NotValid);
    ForeignKeyCommentEdit->setText(data->Comment);
    Ready = true;
}

void TPostgreSQLDesignTableFrame::UniquesGridRowSelectChanged(int OldRow, int NewRow)
{
    Q_UNUSED(OldRow);
    if (!Ready)
        return;
    auto *data = GridRowData<TPostgreSQLUniqueData>(UniquesGrid, NewRow);
    UniquePropertiesPanel->setEnabled(data);
    if (!data)
        return;
    Ready = false;
    SetComboText(UniqueTablespaceComboBox, data->Tablespace);
    // The fill factor is held as text, so an unset value can stay an empty string instead of
    // turning into a number.
    UniqueFillFactorEdit->setText(data->FillFactor);
    UniqueDeferrableCheckBox->setChecked(data->Deferrable);
    UniqueDeferredCheckBox->setChecked(data->Deferred);
    UniqueCommentEdit->setText(data->Comment);
    Ready = true;
}

void TPostgreSQLDesignTableFrame::ChecksGridRowSelectChanged(int OldRow, int NewRow)
{
    Q_UNUSED(OldRow);
    if (!Ready)
        return;
    auto *data = GridRowData<TPostgreSQLCheckData>(ChecksGrid, NewRow);
    CheckPropertiesPanel->setEnabled(data);
    if (!data)
        return;
    // The check's comment is the only property shown here, but it needs the same Ready bracket as
    // the larger panels.
    Ready = false;
    CheckCommentEdit->setText(data->Comment);
    Ready = true;
}

void TPostgreSQLDesignTableFrame::RulesGridRowSelectChanged(int OldRow, int NewRow)
{
    Q_UNUSED(OldRow);
    if (!Ready)
        return;
    auto *data = GridRowData<TPostgreSQLRuleData>(RulesGrid, NewRow);
    RulePropertiesPanel->setEnabled(data);
    if (!data)
        return;
    Ready = false;
    RuleConditionEdit->setText(data->Condition);
    // The definition goes in as plain text, so characters such as < are shown as they are and line
    // breaks survive.
    RuleDefinitionEdit->setPlainText(data->Definition);
    RuleCommentEdit->setText(data->Comment);
    Ready = true;
}

// --- Property controls write back ------------------------------------------------------------

void TPostgreSQLDesignTableFrame::FieldDefaultComboBoxChange()
{
    // Stored as typed: a default may begin or end with blanks that matter.
    WriteBackGridRow<TPostgreSQLFieldData>(*this, FieldsGrid, [this](TPostgreSQLFieldData &D) {
        D.DefaultText = FieldDefaultComboBox->currentText();
    });
}

void TPostgreSQLDesignTableFrame::FieldCommentEditChange()
{
    // The lambda receives the row's data by reference and changes just one member, so the other
    // properties of the row keep their values. The handlers below follow the same pattern.
    WriteBackGridRow<TPostgreSQLFieldData>(*this, FieldsGrid, [this](TPostgreSQLFieldData &D) {
        // Blanks around the comment are dropped here, unlike in the default above, so a comment
        // made only of blanks is stored as empty.
        D.Comment = FieldCommentEdit->text().trimmed();
    });
}

void TPostgreSQLDesignTableFrame::FieldDimensionsEditChange()
{
    WriteBackGridRow<TPostgreSQLFieldData>(*this, FieldsGrid, [this](TPostgreSQLFieldData &D) {
        D.Dimensions = FieldDimensionsEdit->value();
    });
}

void TPostgreSQLDesignTableFrame::FieldTypeSchemaComboBoxChange()
{
    // This handler needs its own Ready check: without it, loading a row would go on to
    // ReloadTypeNames below from inside the load.
    if (!Ready)
        return;
    WriteBackGridRow<TPostgreSQLFieldData>(*this, FieldsGrid, [this](TPostgreSQLFieldData &D) {
        D.TypeSchema = FieldTypeSchemaComboBox->currentText().trimmed();
    });
    // Runs for each change of the schema text, but ReloadTypeNames returns without a query if the
    // names of that schema are already listed.
    ReloadTypeNames();
}

void TPostgreSQLDesignTableFrame::FieldTypeNameComboBoxChange()
{
    WriteBackGridRow<TPostgreSQLFieldData>(*this, FieldsGrid, [this](TPostgreSQLFieldData &D) {
        D.TypeName = FieldTypeNameComboBox->currentText().trimmed();
    });
}

void TPostgreSQLDesignTableFrame::FieldPrivilegesChange()
{
    WriteBackGridRow<TPostgreSQLFieldData>(*this, FieldsGrid, [this](TPostgreSQLFieldData &D) {
        // The whole privilege set is taken from the frame and replaces the stored one; nothing is
        // merged.
        D.Privileges = FieldPrivilegesFrame->GetUsersPrivileges();
    });
}

void TPostgreSQLDesignTableFrame::IndexTablespaceComboBoxChange()
{
    WriteBackGridRow<TPostgreSQLIndexData>(*this, IndexesGrid, [this](TPostgreSQLIndexData &D) {
        // A cleared box is stored as an empty string, so the data itself records that no
        // tablespace was chosen.
        D.Tablespace = IndexTablespaceComboBox->currentText().trimmed();
    });
}

void TPostgreSQLDesignTableFrame::IndexConditionEditChange()
{
    WriteBackGridRow<TPostgreSQLIndexData>(*this, IndexesGrid, [this](TPostgreSQLIndexData &D) {
        D.Where = IndexConditionEdit->text().trimmed();
    });
}

void TPostgreSQLDesignTableFrame::IndexCommentEditChange()
{
    WriteBackGridRow<TPostgreSQLIndexData>(*this, IndexesGrid, [this](TPostgreSQLIndexData &D) {
        D.Comment = IndexCommentEdit->text().trimmed();
    });
}

void TPostgreSQLDesignTableFrame::ForeignKeyDeferrableCheckBoxChange()
{
    // The lambda takes auto, so the type of D comes from the template argument; the data class
    // named there must be the one this grid's rows hold.
    WriteBackGridRow<TPostgreSQLForeignKeyData>(*this, ForeignKeysGrid, [this](auto &D) {
        D.Deferrable = ForeignKeyDeferrableCheckBox->isChecked();
    });
}

void TPostgreSQLDesignTableFrame::ForeignKeyDeferredCheckBoxChange()
{
    // Deferrable and Deferred are stored independently: changing one box here leaves the other
    // flag as it was.
    WriteBackGridRow<TPostgreSQLForeignKeyData>(*this, ForeignKeysGrid, [this](auto &D) {
        D.Deferred = ForeignKeyDeferredCheckBox->isChecked();
    });
}

void TPostgreSQLDesignTableFrame::ForeignKeyMatchFullCheckBoxChange()
{
    WriteBackGridRow<TPostgreSQLForeignKeyData>(*this, ForeignKeysGrid, [this](auto &D) {
        D.MatchFull = ForeignKeyMatchFullCheckBox->isChecked();
    });
}

void TPostgreSQLDesignTableFrame::ForeignKeyNotValidCheckBoxChange()
{
    WriteBackGridRow<TPostgreSQLForeignKeyData>(*this, ForeignKeysGrid, [this](auto &D) {
        D.NotValid = ForeignKeyNotValidCheckBox->isChecked();
    });
}

void TPostgreSQLDesignTableFrame::ForeignKeyCommentEditChange()
{
    WriteBackGridRow<TPostgreSQLForeignKeyData>(*this, ForeignKeysGrid, [this](auto &D) {
        D.Comment = ForeignKeyCommentEdit->text().trimmed();
    });
}

void TPostgreSQLDesignTableFrame::UniqueTablespaceComboBoxChange()
{
    WriteBackGridRow<TPostgreSQLUniqueData>(*this, UniquesGrid, [this](auto &D) {
        D.Tablespace = UniqueTablespaceComboBox->currentText().trimmed();
    });
}

void TPostgreSQLDesignTableFrame::UniqueFillFactorEditChange()
{
    WriteBackGridRow<TPostgreSQLUniqueData>(*this, UniquesGrid, [this](auto &D) {
        // Stored as typed apart from outer blanks; no check for a number or a range takes place at
        // this point.
        D.FillFactor = UniqueFillFactorEdit->text().trimmed();
    });
}

void TPostgreSQLDesignTableFrame::UniqueDeferrableCheckBoxChange()
{
    WriteBackGridRow<TPostgreSQLUniqueData>(*this, UniquesGrid, [this](auto &D) {
        D.Deferrable = UniqueDeferrableCheckBox->isChecked();
    });
}

void TPostgreSQLDesignTableFrame::UniqueDeferredCheckBoxChange()
{
    WriteBackGridRow<TPostgreSQLUniqueData>(
        *this, UniquesGrid, [this](auto &D) { D.Deferred = UniqueDeferredCheckBox->isChecked(); });
}

void TPostgreSQLDesignTableFrame::UniqueCommentEditChange()
{
    WriteBackGridRow<TPostgreSQLUniqueData>(
        *this, UniquesGrid, [this](auto &D) { D.Comment = UniqueCommentEdit->text().trimmed(); });
}

void TPostgreSQLDesignTableFrame::CheckCommentEditChange()
{
    WriteBackGridRow<TPostgreSQLCheckData>(
        *this, ChecksGrid, [this](auto &D) { D.Comment = CheckCommentEdit->text().trimmed(); });
}

void TPostgreSQLDesignTableFrame::RuleConditionEditChange()
{
    WriteBackGridRow<TPostgreSQLRuleData>(
        *this, RulesGrid, [this](auto &D) { D.Condition = RuleConditionEdit->text().trimmed(); });
}

void TPostgreSQLDesignTableFrame::RuleDefinitionEditChange()
{
    WriteBackGridRow<TPostgreSQLRuleData>(*this, RulesGrid, [this](auto &D) {
        // Only whitespace at the two ends goes, including line breaks: "\n  NOTHING \n" becomes
        // "NOTHING", while breaks between the lines of a longer definition stay.
        D.Definition = RuleDefinitionEdit->toPlainText().trimmed();
    });
}

void TPostgreSQLDesignTableFrame::RuleCommentEditChange()
{
    WriteBackGridRow<TPostgreSQLRuleData>(
        *this, RulesGrid, [this](auto &D) { D.Comment = RuleCommentEdit->text().trimmed(); });
}

// Fills the type name box for the schema chosen in the schema box, and remembers which schema the
// list belongs to so that moving between rows does not query the server each time.
void TPostgreSQLDesignTableFrame::ReloadTypeNames()
{
    const QString chosen = FieldTypeSchemaComboBox->currentText().trimmed();
    // An empty box stands for the table's own schema. With Schema "public", an empty box and a
    // typed "public" both give "public", so switching between them finds the list already loaded.
    const QString schema = chosen.isEmpty() ? Schema : chosen;
    // TypeNamesListed is tested as well, because the remembered schema name means nothing until a
    // list has been loaded.
    if (TypeNamesListed && schema == TypeNamesSchema)
        return;
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        return;
    // The refill reports whether it worked. On failure the method leaves before the two
    // assignments below, so the next call tries again instead of treating the old list as current.
    if (!RefillKeepingText(*this, FieldTypeNameComboBox, [query, &schema] {
            query->ListTypes(schema, QString(), true);
            QStringList names;
            query->FillStringLists({&names}, true, false);
            return names;
        }))
        return;
    TypeNamesSchema = schema;
    TypeNamesListed = true;
}

// --- Cell editors and check lists ------------------------------------------------------------

void TPostgreSQLDesignTableFrame::IndexesGridSelectEditor(int ACol, int ARow, QWidget *&Editor)
{
    Q_UNUSED(ARow);
    // The method column gets the list-only style, whereas the reference cells of the foreign keys
    // grid use csDropDown.
    if (ACol == icMethod)
        SetPickListStyle(Editor, csDropDownList);
}

void TPostgreSQLDesignTableFrame::ForeignKeysGridSelectEditor(int ACol, int ARow, QWidget *&Editor)
{
    // The references as they stand before this edit: only a real change empties what they
    // lead to.
    RememberRefCells(ForeignKeysGrid, ARow, RefCells(), FRefEditRow, FRefEditSchema, FRefEditTable);
    // The referenced schema and table use the style that also takes typed text, since the wanted
    // name may not be in the pick list; the two action columns choose from their list.
    if (ACol == kcRefSchema || ACol == kcRefTable)
        SetPickListStyle(Editor, csDropDown);
    else if (ACol == kcOnDelete || ACol == kcOnUpdate)
        SetPickListStyle(Editor, csDropDownList);
}

// No column of this grid needs its editor adjusted, so the parameters are only marked as used.
void TPostgreSQLDesignTableFrame::UniquesGridSelectEditor(int ACol, int ARow, QWidget *&Editor)
{
    Q_UNUSED(ACol);
    Q_UNUSED(ARow);
    Q_UNUSED(Editor);
}

// Prepares the check list when the user enters the fields cell of an index. Other columns have no
// check list and are left alone.
void TPostgreSQLDesignTableFrame::IndexesGridSelectCell(int ACol, int ARow)
{
    if (!Ready || ACol != icFields)
        return;
    const auto *data = GridRowData<TPostgreSQLIndexData>(IndexesGrid, ARow);
    // An expression key has no field row: it is offered from the row's own keys, also once
    // unchecked, so it can be checked again.
    TStrArray expressions;
    // An expression is recognised by an entry in KeyTexts that maps its text to itself. With
    // Columns {id, lower(name)} and KeyTexts {lower(name) → lower(name)}, looking up id yields an
    // empty string, so only lower(name) is collected. This pass keeps the order of the index keys.
    if (data) {
        for (const QString &key : data->Columns)
            if (data->KeyTexts.value(key) == key)
                expressions << key;
        // The second pass finds expressions that are no longer in Columns. If lower(name) was
        // unchecked, Columns holds only id, but the KeyTexts entry still brings it back. The
        // contains test prevents a second copy of those found above.
        for (auto it = data->KeyTexts.cbegin(); it != data->KeyTexts.cend(); ++it)
            if (it.key() == it.value() && !expressions.contains(it.key()))
                expressions << it.key();
    }
    // A row without data still loads the list, with nothing checked, so that the marks of the row
    // before do not linger.
    LoadFieldChecks(IndexesGrid, ACol, data ? data->Columns : TStrArray(), expressions);
}

void TPostgreSQLDesignTableFrame::UniquesGridSelectCell(int ACol, int ARow)
{
    // The member pointer tells the shared helper which list of the row data holds the checked
    // fields. Unlike index keys, unique constraints take plain columns only, so no expressions are
    // gathered.
    SelectFieldChecksCell(UniquesGrid, ACol, ARow, ucFields, &TPostgreSQLUniqueData::Columns);
}

void TPostgreSQLDesignTableFrame::IndexesGridEditorTextChanged(int ACol, int ARow,
                                                               const QString &Value)
{
    // The editor's text is not needed, because the helper is told where to store the checked
    // fields and not given the joined text.
    Q_UNUSED(Value);
    StoreFieldChecks(IndexesGrid, ACol, ARow, icFields, &TPostgreSQLIndexData::Columns);
}

void TPostgreSQLDesignTableFrame::UniquesGridEditorTextChanged(int ACol, int ARow,
                                                               const QString &Value)
{
    Q_UNUSED(Value);
    StoreFieldChecks(UniquesGrid, ACol, ARow, ucFields, &TPostgreSQLUniqueData::Columns);
}

void TPostgreSQLDesignTableFrame::FieldsGridEditorTextChanged(int ACol, int ARow,
                                                              const QString &Value)
{
    Q_UNUSED(ARow);
    if (!Ready || ACol != fcType)
        return;
    // Value is used instead of the cell, so the boxes follow the text while it is still being
    // edited.
    UpdateFieldTypeControls(Value.trimmed(), true);
    // This must stay the same test as in UpdateFieldTypeControls: the names are loaded exactly
    // when the boxes that show them are visible.
    if (Value.trimmed().toUpper() == UIStrings::PgObjectTypes().toUpper())
        ReloadTypeNames();
}

// Gives the schema to use for lookups. An empty cell means the schema of the table being designed;
// the cell itself stays empty.
QString TPostgreSQLDesignTableFrame::RefSchemaOf(int Row) const
{
    const QString schema = ForeignKeysGrid->Cells(kcRefSchema, Row).trimmed();
    return schema.isEmpty() ? Schema : schema;
}

void TPostgreSQLDesignTableFrame::ListRefTables(const QString &RefSchema)
{
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        return;
    // The two marks are set only once the list has been read. If the query throws, the error is
    // shown and RefTablesSchema keeps its old value, so selecting the cell again can repeat the
    // attempt.
    try {
        query->ListTables(RefSchema);
        QStringList names;
        query->FillStringLists({&names}, false, false);
        // The pick list belongs to the column and is shared by all rows, which is why the schema
        // it was read for has to be remembered.
        ForeignKeysGrid->ColumnFromGridColumn(kcRefTable)->PickList = names;
        RefTablesSchema = RefSchema;
        RefTablesListed = true;
        // Makes the next visit to the referenced fields cell read the fields again, even if schema
        // and table look unchanged.
        RefFieldsListed = false;
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TPostgreSQLDesignTableFrame::ListRefFields(const QString &RefSchema, const QString &Table)
{
    QStringList names;
    // Without a table there is nothing to ask the server: the names stay empty, the pick list is
    // cleared below and that empty result counts as listed.
    if (!Table.isEmpty()) {
        TBaseQuery *query = GetBaseQuery();
        if (!query)
            return;
        try {
            query->OpenSQL(PostgreSQLTableInfoSQL::TableColumnsSQL(RefSchema, Table));
            query->FillStringLists({&names}, false, false);
            query->Close();
        } catch (const std::exception &E) {
            // Leaving here keeps both the former pick list and the marks that describe it, so the
            // two still match each other.
            ShowError(E);
            return;
        }
    }
    ForeignKeysGrid->ColumnFromGridColumn(kcRefFields)->PickList = names;
    RefFieldsSchema = RefSchema;
    RefFieldsTable = Table;
    RefFieldsListed = true;
}

// Prepares the lists for the cell being entered: checks for the own fields, tables for the chosen
// schema, or columns of the chosen table. Each server list is read only when the remembered schema
// or table no longer fits the row.
void TPostgreSQLDesignTableFrame::ForeignKeysGridSelectCell(int ACol, int ARow)
{
    if (!Ready)
        return;
    const auto *data = GridRowData<TPostgreSQLForeignKeyData>(ForeignKeysGrid, ARow);
    // The references are recorded again on a new row or on entering a reference cell. Entering any
    // other cell of the same row keeps the recorded pair.
    if (ARow != FRefEditRow || ACol == kcRefSchema || ACol == kcRefTable)
        RememberRefCells(ForeignKeysGrid, ARow, RefCells(), FRefEditRow, FRefEditSchema,
                         FRefEditTable);
    const QString refSchema = RefSchemaOf(ARow);
    if (ACol == kcFields) {
        LoadFieldChecks(ForeignKeysGrid, ACol, data ? data->Columns : TStrArray());
    } else if (ACol == kcRefTable) {
        // Only the pick list follows the schema; the row keeps its references until the
        // user changes them.
        if (!RefTablesListed || refSchema != RefTablesSchema)
            ListRefTables(refSchema);
    } else if (ACol == kcRefFields) {
        // With the list read for sales and orders, returning to this cell costs no query; once the
        // row names items instead, the table differs and the columns are read again.
        const QString table = ForeignKeysGrid->Cells(kcRefTable, ARow).trimmed();
        if (!RefFieldsListed || table != RefFieldsTable || refSchema != RefFieldsSchema)
            ListRefFields(refSchema, table);
        // The checks belong to the row while the list belongs to the column, so they are set on
        // every visit, also when the list was not read again, and after any refill.
        ForeignKeysGrid->ChecksListEditor()->SetCheckedItems(data ? data->RefColumns : TStrArray());
    }
}

void TPostgreSQLDesignTableFrame::ForeignKeysGridEditorTextChanged(int ACol, int ARow,
                                                                   const QString &Value)
{
    if (!Ready)
        return;
    auto *data = GridRowData<TPostgreSQLForeignKeyData>(ForeignKeysGrid, ARow);
    if (!data)
        return;
    // Without recorded references for this row there is nothing to compare the edit with. The
    // present cells become the starting point and this change goes no further.
    if (ARow != FRefEditRow) {
        RememberRefCells(ForeignKeysGrid, ARow, RefCells(), FRefEditRow, FRefEditSchema,
                         FRefEditTable);
        return;
    }
    // The schema and table recorded before the edit go along with the new text, as do both column
    // lists, which depend on those references.
    ForeignKeyCellEdited(ForeignKeysGrid, ACol, ARow, Value.trimmed(), RefCells(), FRefEditSchema,
                         FRefEditTable, data->Columns, data->RefColumns);
}

// --- Grid commands ---------------------------------------------------------------------------

void TPostgreSQLDesignTableFrame::AddFieldBtnClick()
{
    if (!Ready)
        return;
    // The row has to exist before its cell is set: SetCells below addresses the current row and
    // counts on AddRow having moved there. New fields thus start out allowing nulls.
    AddRow(FieldsGrid, new TPostgreSQLFieldData);
    FieldsGrid->SetCells(fcAllowNull, FieldsGrid->Row(), QStringLiteral("1"));
}

void TPostgreSQLDesignTableFrame::AddIndexBtnClick()
{
    // The data object is created only after the Ready test and handed straight to AddRow; no
    // pointer to it is kept here.
    if (Ready)
        AddRow(IndexesGrid, new TPostgreSQLIndexData);
}

void TPostgreSQLDesignTableFrame::AddForeignKeyBtnClick()
{
    if (Ready)
        AddRow(ForeignKeysGrid, new TPostgreSQLForeignKeyData);
}

void TPostgreSQLDesignTableFrame::AddUniqueBtnClick()
{
    if (Ready)
        AddRow(UniquesGrid, new TPostgreSQLUniqueData);
}

void TPostgreSQLDesignTableFrame::AddCheckBtnClick()
{
    if (Ready)
        AddRow(ChecksGrid, new TPostgreSQLCheckData);
}

void TPostgreSQLDesignTableFrame::AddRuleBtnClick()
{
    if (!Ready)
        return;
    AddRow(RulesGrid, new TPostgreSQLRuleData);
    // A new rule starts with a definite event instead of an empty cell. As with new fields, this
    // relies on the added row being the current one.
    RulesGrid->SetCells(rcEvent, RulesGrid->Row(), QStringLiteral("INSERT"));
}

bool TPostgreSQLDesignTableFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    // The grids see the event first. If they consume it, the short circuit keeps it from the base
    // class; otherwise the base class decides.
    return GridEventFilter(Watched, Event) || TDesignObjectFrame::eventFilter(Watched, Event);
}
