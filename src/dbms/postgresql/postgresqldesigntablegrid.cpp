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
#include "shell/designer/designgridparts.h"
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

void SetPickStyle(QWidget *Editor, TComboBoxStyle Style)
{
    if (auto *pickList = qobject_cast<TPickListCellEditor *>(Editor))
        pickList->SetStyle(Style);
}

} // namespace

template <class T> T *TPostgreSQLDesignTableFrame::CurrentData(TMStringGrid *Grid) const
{
    return Grid->IsDataRowSelected() ? GridRowData<T>(Grid, Grid->Row()) : nullptr;
}

TMToolBar *TPostgreSQLDesignTableFrame::ToolBarOf(TMStringGrid *Grid) const
{
    if (Grid == FieldsGrid)
        return FieldsToolBar;
    if (Grid == IndexesGrid)
        return IndexesToolBar;
    if (Grid == ForeignKeysGrid)
        return ForeignKeysToolBar;
    if (Grid == UniquesGrid)
        return UniquesToolBar;
    if (Grid == ChecksGrid)
        return ChecksToolBar;
    return RulesToolBar;
}

QMenu *TPostgreSQLDesignTableFrame::MenuOf(TMStringGrid *Grid) const
{
    if (Grid == FieldsGrid)
        return FieldsPopupMenu;
    if (Grid == IndexesGrid)
        return IndexesPopupMenu;
    if (Grid == ForeignKeysGrid)
        return ForeignKeysPopupMenu;
    if (Grid == UniquesGrid)
        return UniquesPopupMenu;
    if (Grid == ChecksGrid)
        return ChecksPopupMenu;
    return RulesPopupMenu;
}

namespace
{
// The row data class of each grid, which the row clipboard matches.
TMStringCellDataClass DataClassOf(const TPostgreSQLDesignTableFrame &F, const TMStringGrid *Grid)
{
    if (Grid == F.FieldsGrid)
        return CellDataClass<TPostgreSQLFieldData>();
    if (Grid == F.IndexesGrid)
        return CellDataClass<TPostgreSQLIndexData>();
    if (Grid == F.ForeignKeysGrid)
        return CellDataClass<TPostgreSQLForeignKeyData>();
    if (Grid == F.UniquesGrid)
        return CellDataClass<TPostgreSQLUniqueData>();
    if (Grid == F.ChecksGrid)
        return CellDataClass<TPostgreSQLCheckData>();
    return CellDataClass<TPostgreSQLRuleData>();
}
} // namespace

// --- Row selection and property panels -------------------------------------------------------

void TPostgreSQLDesignTableFrame::UpdateFieldTypeControls(const QString &TypeText, bool Enabled)
{
    const int tab = FieldPageControl->indexOf(FieldPropertiesTab);
    const bool wasEnabled = FieldPageControl->isTabEnabled(tab);
    FieldPageControl->setTabEnabled(tab, Enabled);
    // The tab control moved away from the disabled tab; a field row brings it back.
    if (Enabled && !wasEnabled)
        FieldPageControl->setCurrentIndex(tab);
    const bool objectType = TypeText.toUpper() == UIStrings::PgObjectTypes().toUpper();
    for (QWidget *control :
         std::initializer_list<QWidget *>{FieldTypeSchemaLabel, FieldTypeSchemaComboBox,
                                          FieldTypeNameLabel, FieldTypeNameComboBox})
        control->setVisible(objectType);
}

void TPostgreSQLDesignTableFrame::FieldsGridRowSelectChanged(int OldRow, int NewRow)
{
    Q_UNUSED(OldRow);
    if (!Ready)
        return;
    auto *data = GridRowData<TPostgreSQLFieldData>(FieldsGrid, NewRow);
    if (!data) {
        UpdateFieldTypeControls(QString(), false);
        return;
    }
    Ready = false;
    PrimaryKeyBtn->defaultAction()->setChecked(data->PrimaryKey);
    FieldDefaultComboBox->setEditText(data->DefaultText);
    FieldCommentEdit->setText(data->Comment);
    FieldDimensionsEdit->setValue(data->Dimensions);
    if (FieldTypeSchemaComboBox->currentText() != data->TypeSchema) {
        SetComboText(FieldTypeSchemaComboBox, data->TypeSchema);
        ReloadTypeNames();
    }
    FieldTypeNameComboBox->setEditText(data->TypeName);
    FieldPrivilegesFrame->SetUsersPrivileges(data->Privileges);
    Ready = true;
    UpdateFieldTypeControls(FieldsGrid->Cells(fcType, NewRow).trimmed(), true);
}

void TPostgreSQLDesignTableFrame::IndexesGridRowSelectChanged(int OldRow, int NewRow)
{
    Q_UNUSED(OldRow);
    if (!Ready)
        return;
    auto *data = GridRowData<TPostgreSQLIndexData>(IndexesGrid, NewRow);
    IndexPropertiesPanel->setEnabled(data);
    if (!data)
        return;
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
    RuleDefinitionEdit->setPlainText(data->Definition);
    RuleCommentEdit->setText(data->Comment);
    Ready = true;
}

// --- Property controls write back ------------------------------------------------------------

namespace
{
// Stores a control's value in the current row's data and marks the frame, while it is ready.
template <class T, class Store>
void WriteBack(TPostgreSQLDesignTableFrame &F, TMStringGrid *Grid, Store Apply)
{
    if (!F.Ready || !Grid->IsDataRowSelected())
        return;
    if (auto *data = GridRowData<T>(Grid, Grid->Row())) {
        Apply(*data);
        F.SetModified(true);
    }
}
} // namespace

void TPostgreSQLDesignTableFrame::FieldDefaultComboBoxChange()
{
    // Stored as typed: a default may begin or end with blanks that matter.
    WriteBack<TPostgreSQLFieldData>(*this, FieldsGrid, [this](TPostgreSQLFieldData &D) {
        D.DefaultText = FieldDefaultComboBox->currentText();
    });
}

void TPostgreSQLDesignTableFrame::FieldCommentEditChange()
{
    WriteBack<TPostgreSQLFieldData>(*this, FieldsGrid, [this](TPostgreSQLFieldData &D) {
        D.Comment = FieldCommentEdit->text().trimmed();
    });
}

void TPostgreSQLDesignTableFrame::FieldDimensionsEditChange()
{
    WriteBack<TPostgreSQLFieldData>(*this, FieldsGrid, [this](TPostgreSQLFieldData &D) {
        D.Dimensions = FieldDimensionsEdit->value();
    });
}

void TPostgreSQLDesignTableFrame::FieldTypeSchemaComboBoxChange()
{
    if (!Ready)
        return;
    WriteBack<TPostgreSQLFieldData>(*this, FieldsGrid, [this](TPostgreSQLFieldData &D) {
        D.TypeSchema = FieldTypeSchemaComboBox->currentText().trimmed();
    });
    ReloadTypeNames();
}

void TPostgreSQLDesignTableFrame::FieldTypeNameComboBoxChange()
{
    WriteBack<TPostgreSQLFieldData>(*this, FieldsGrid, [this](TPostgreSQLFieldData &D) {
        D.TypeName = FieldTypeNameComboBox->currentText().trimmed();
    });
}

void TPostgreSQLDesignTableFrame::FieldPrivilegesChange()
{
    WriteBack<TPostgreSQLFieldData>(*this, FieldsGrid, [this](TPostgreSQLFieldData &D) {
        D.Privileges = FieldPrivilegesFrame->GetUsersPrivileges();
    });
}

void TPostgreSQLDesignTableFrame::IndexTablespaceComboBoxChange()
{
    WriteBack<TPostgreSQLIndexData>(*this, IndexesGrid, [this](TPostgreSQLIndexData &D) {
        D.Tablespace = IndexTablespaceComboBox->currentText().trimmed();
    });
}

void TPostgreSQLDesignTableFrame::IndexConditionEditChange()
{
    WriteBack<TPostgreSQLIndexData>(*this, IndexesGrid, [this](TPostgreSQLIndexData &D) {
        D.Where = IndexConditionEdit->text().trimmed();
    });
}

void TPostgreSQLDesignTableFrame::IndexCommentEditChange()
{
    WriteBack<TPostgreSQLIndexData>(*this, IndexesGrid, [this](TPostgreSQLIndexData &D) {
        D.Comment = IndexCommentEdit->text().trimmed();
    });
}

void TPostgreSQLDesignTableFrame::ForeignKeyDeferrableCheckBoxChange()
{
    WriteBack<TPostgreSQLForeignKeyData>(*this, ForeignKeysGrid, [this](auto &D) {
        D.Deferrable = ForeignKeyDeferrableCheckBox->isChecked();
    });
}

void TPostgreSQLDesignTableFrame::ForeignKeyDeferredCheckBoxChange()
{
    WriteBack<TPostgreSQLForeignKeyData>(*this, ForeignKeysGrid, [this](auto &D) {
        D.Deferred = ForeignKeyDeferredCheckBox->isChecked();
    });
}

void TPostgreSQLDesignTableFrame::ForeignKeyMatchFullCheckBoxChange()
{
    WriteBack<TPostgreSQLForeignKeyData>(*this, ForeignKeysGrid, [this](auto &D) {
        D.MatchFull = ForeignKeyMatchFullCheckBox->isChecked();
    });
}

void TPostgreSQLDesignTableFrame::ForeignKeyNotValidCheckBoxChange()
{
    WriteBack<TPostgreSQLForeignKeyData>(*this, ForeignKeysGrid, [this](auto &D) {
        D.NotValid = ForeignKeyNotValidCheckBox->isChecked();
    });
}

void TPostgreSQLDesignTableFrame::ForeignKeyCommentEditChange()
{
    WriteBack<TPostgreSQLForeignKeyData>(*this, ForeignKeysGrid, [this](auto &D) {
        D.Comment = ForeignKeyCommentEdit->text().trimmed();
    });
}

void TPostgreSQLDesignTableFrame::UniqueTablespaceComboBoxChange()
{
    WriteBack<TPostgreSQLUniqueData>(*this, UniquesGrid, [this](auto &D) {
        D.Tablespace = UniqueTablespaceComboBox->currentText().trimmed();
    });
}

void TPostgreSQLDesignTableFrame::UniqueFillFactorEditChange()
{
    WriteBack<TPostgreSQLUniqueData>(*this, UniquesGrid, [this](auto &D) {
        D.FillFactor = UniqueFillFactorEdit->text().trimmed();
    });
}

void TPostgreSQLDesignTableFrame::UniqueDeferrableCheckBoxChange()
{
    WriteBack<TPostgreSQLUniqueData>(*this, UniquesGrid, [this](auto &D) {
        D.Deferrable = UniqueDeferrableCheckBox->isChecked();
    });
}

void TPostgreSQLDesignTableFrame::UniqueDeferredCheckBoxChange()
{
    WriteBack<TPostgreSQLUniqueData>(
        *this, UniquesGrid, [this](auto &D) { D.Deferred = UniqueDeferredCheckBox->isChecked(); });
}

void TPostgreSQLDesignTableFrame::UniqueCommentEditChange()
{
    WriteBack<TPostgreSQLUniqueData>(
        *this, UniquesGrid, [this](auto &D) { D.Comment = UniqueCommentEdit->text().trimmed(); });
}

void TPostgreSQLDesignTableFrame::CheckCommentEditChange()
{
    WriteBack<TPostgreSQLCheckData>(
        *this, ChecksGrid, [this](auto &D) { D.Comment = CheckCommentEdit->text().trimmed(); });
}

void TPostgreSQLDesignTableFrame::RuleConditionEditChange()
{
    WriteBack<TPostgreSQLRuleData>(
        *this, RulesGrid, [this](auto &D) { D.Condition = RuleConditionEdit->text().trimmed(); });
}

void TPostgreSQLDesignTableFrame::RuleDefinitionEditChange()
{
    WriteBack<TPostgreSQLRuleData>(*this, RulesGrid, [this](auto &D) {
        D.Definition = RuleDefinitionEdit->toPlainText().trimmed();
    });
}

void TPostgreSQLDesignTableFrame::RuleCommentEditChange()
{
    WriteBack<TPostgreSQLRuleData>(
        *this, RulesGrid, [this](auto &D) { D.Comment = RuleCommentEdit->text().trimmed(); });
}

void TPostgreSQLDesignTableFrame::ReloadTypeNames()
{
    const QString chosen = FieldTypeSchemaComboBox->currentText().trimmed();
    const QString schema = chosen.isEmpty() ? Schema : chosen;
    if (TypeNamesListed && schema == TypeNamesSchema)
        return;
    TBaseQuery *query = GetBaseQuery();
    if (!query)
        return;
    // Refilling the box must not reach the row's type name.
    const bool ready = Ready;
    Ready = false;
    const QString typed = FieldTypeNameComboBox->currentText();
    try {
        query->ListTypes(schema, QString(), true);
        QStringList names;
        query->FillStringLists({&names}, true, false);
        FieldTypeNameComboBox->clear();
        FieldTypeNameComboBox->addItems(names);
        TypeNamesSchema = schema;
        TypeNamesListed = true;
    } catch (const std::exception &E) {
        ShowError(E);
    }
    FieldTypeNameComboBox->setEditText(typed);
    Ready = ready;
}

// --- Cell editors and check lists ------------------------------------------------------------

void TPostgreSQLDesignTableFrame::NumericEditKeyPress(QObject *Sender, QChar &Key)
{
    Q_UNUSED(Sender);
    if (!Key.isDigit() && Key != u'.' && Key != QChar(8) && Key != QChar(13))
        Key = QChar();
}

void TPostgreSQLDesignTableFrame::FieldsGridSelectEditor(int ACol, int ARow, QWidget *&Editor)
{
    Q_UNUSED(ARow);
    if (ACol == fcType)
        SetPickStyle(Editor, csDropDown);
    else if (auto *edit = qobject_cast<TStringCellEditor *>(Editor))
        edit->OnKeyPress = ACol == fcLength || ACol == fcDecimals
                               ? TKeyPressEvent(NumericEditKeyPress)
                               : TKeyPressEvent();
}

void TPostgreSQLDesignTableFrame::IndexesGridSelectEditor(int ACol, int ARow, QWidget *&Editor)
{
    Q_UNUSED(ARow);
    if (ACol == icMethod)
        SetPickStyle(Editor, csDropDownList);
}

void TPostgreSQLDesignTableFrame::ForeignKeysGridSelectEditor(int ACol, int ARow, QWidget *&Editor)
{
    // The references as they stand before this edit: only a real change empties what they
    // lead to.
    FRefEditRow = ARow;
    FRefEditSchema = ForeignKeysGrid->Cells(kcRefSchema, ARow).trimmed();
    FRefEditTable = ForeignKeysGrid->Cells(kcRefTable, ARow).trimmed();
    if (ACol == kcRefSchema || ACol == kcRefTable)
        SetPickStyle(Editor, csDropDown);
    else if (ACol == kcOnDelete || ACol == kcOnUpdate)
        SetPickStyle(Editor, csDropDownList);
}

void TPostgreSQLDesignTableFrame::UniquesGridSelectEditor(int ACol, int ARow, QWidget *&Editor)
{
    Q_UNUSED(ACol);
    Q_UNUSED(ARow);
    Q_UNUSED(Editor);
}

void TPostgreSQLDesignTableFrame::LoadFieldChecks(TMStringGrid *Grid, int ACol,
                                                  const TStrArray &Checked, const TStrArray &Extra)
{
    QStringList names;
    for (int r = FieldsGrid->FixedRows(); r < FieldsGrid->RowCount(); ++r)
        names << FieldsGrid->Cells(fcName, r).trimmed();
    for (const QString &item : Extra)
        if (!names.contains(item))
            names << item;
    Grid->ColumnFromGridColumn(ACol)->PickList = names;
    Grid->ChecksListEditor()->SetCheckedItems(Checked);
}

TStrArray TPostgreSQLDesignTableFrame::CheckedItems(TMStringGrid *Grid) const
{
    return GridCheckedItems(Grid);
}

void TPostgreSQLDesignTableFrame::IndexesGridSelectCell(int ACol, int ARow)
{
    if (!Ready || ACol != icFields)
        return;
    const auto *data = GridRowData<TPostgreSQLIndexData>(IndexesGrid, ARow);
    // An expression key has no field row: it is offered from the row's own keys, also once
    // unchecked, so it can be checked again.
    TStrArray expressions;
    if (data) {
        for (const QString &key : data->Columns)
            if (data->KeyTexts.value(key) == key)
                expressions << key;
        for (auto it = data->KeyTexts.cbegin(); it != data->KeyTexts.cend(); ++it)
            if (it.key() == it.value() && !expressions.contains(it.key()))
                expressions << it.key();
    }
    LoadFieldChecks(IndexesGrid, ACol, data ? data->Columns : TStrArray(), expressions);
}

void TPostgreSQLDesignTableFrame::UniquesGridSelectCell(int ACol, int ARow)
{
    if (!Ready || ACol != ucFields)
        return;
    const auto *data = GridRowData<TPostgreSQLUniqueData>(UniquesGrid, ARow);
    LoadFieldChecks(UniquesGrid, ACol, data ? data->Columns : TStrArray());
}

void TPostgreSQLDesignTableFrame::IndexesGridEditorTextChanged(int ACol, int ARow,
                                                               const QString &Value)
{
    Q_UNUSED(Value);
    if (!Ready || ACol != icFields)
        return;
    if (auto *data = GridRowData<TPostgreSQLIndexData>(IndexesGrid, ARow))
        data->Columns = CheckedItems(IndexesGrid);
}

void TPostgreSQLDesignTableFrame::UniquesGridEditorTextChanged(int ACol, int ARow,
                                                               const QString &Value)
{
    Q_UNUSED(Value);
    if (!Ready || ACol != ucFields)
        return;
    if (auto *data = GridRowData<TPostgreSQLUniqueData>(UniquesGrid, ARow))
        data->Columns = CheckedItems(UniquesGrid);
}

void TPostgreSQLDesignTableFrame::FieldsGridEditorTextChanged(int ACol, int ARow,
                                                              const QString &Value)
{
    Q_UNUSED(ARow);
    if (!Ready || ACol != fcType)
        return;
    UpdateFieldTypeControls(Value.trimmed(), true);
    if (Value.trimmed().toUpper() == UIStrings::PgObjectTypes().toUpper())
        ReloadTypeNames();
}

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
    try {
        query->ListTables(RefSchema);
        QStringList names;
        query->FillStringLists({&names}, false, false);
        ForeignKeysGrid->ColumnFromGridColumn(kcRefTable)->PickList = names;
        RefTablesSchema = RefSchema;
        RefTablesListed = true;
        RefFieldsListed = false;
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

void TPostgreSQLDesignTableFrame::ListRefFields(const QString &RefSchema, const QString &Table)
{
    QStringList names;
    if (!Table.isEmpty()) {
        TBaseQuery *query = GetBaseQuery();
        if (!query)
            return;
        try {
            query->OpenSQL(PostgreSQLTableInfoSQL::TableColumnsSQL(RefSchema, Table));
            query->FillStringLists({&names}, false, false);
            query->Close();
        } catch (const std::exception &E) {
            ShowError(E);
            return;
        }
    }
    ForeignKeysGrid->ColumnFromGridColumn(kcRefFields)->PickList = names;
    RefFieldsSchema = RefSchema;
    RefFieldsTable = Table;
    RefFieldsListed = true;
}

void TPostgreSQLDesignTableFrame::ForeignKeysGridSelectCell(int ACol, int ARow)
{
    if (!Ready)
        return;
    const auto *data = GridRowData<TPostgreSQLForeignKeyData>(ForeignKeysGrid, ARow);
    if (ARow != FRefEditRow || ACol == kcRefSchema || ACol == kcRefTable) {
        FRefEditRow = ARow;
        FRefEditSchema = ForeignKeysGrid->Cells(kcRefSchema, ARow).trimmed();
        FRefEditTable = ForeignKeysGrid->Cells(kcRefTable, ARow).trimmed();
    }
    const QString refSchema = RefSchemaOf(ARow);
    if (ACol == kcFields) {
        LoadFieldChecks(ForeignKeysGrid, ACol, data ? data->Columns : TStrArray());
    } else if (ACol == kcRefTable) {
        // Only the pick list follows the schema; the row keeps its references until the
        // user changes them.
        if (!RefTablesListed || refSchema != RefTablesSchema)
            ListRefTables(refSchema);
    } else if (ACol == kcRefFields) {
        const QString table = ForeignKeysGrid->Cells(kcRefTable, ARow).trimmed();
        if (!RefFieldsListed || table != RefFieldsTable || refSchema != RefFieldsSchema)
            ListRefFields(refSchema, table);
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
    const QString text = Value.trimmed();
    if (ARow != FRefEditRow) {
        FRefEditRow = ARow;
        FRefEditSchema = ForeignKeysGrid->Cells(kcRefSchema, ARow).trimmed();
        FRefEditTable = ForeignKeysGrid->Cells(kcRefTable, ARow).trimmed();
        return;
    }
    if (ACol == kcRefSchema && text != FRefEditSchema) {
        // Another schema: the table and its columns no longer stand.
        FRefEditSchema = text;
        FRefEditTable.clear();
        ForeignKeysGrid->SetCells(kcRefTable, ARow, QString());
        ForeignKeysGrid->SetCells(kcRefFields, ARow, QString());
        data->RefColumns.clear();
    } else if (ACol == kcRefTable && text != FRefEditTable) {
        FRefEditTable = text;
        ForeignKeysGrid->SetCells(kcRefFields, ARow, QString());
        data->RefColumns.clear();
    } else if (ACol == kcFields) {
        data->Columns = CheckedItems(ForeignKeysGrid);
    } else if (ACol == kcRefFields) {
        data->RefColumns = CheckedItems(ForeignKeysGrid);
    }
}

// --- Grid commands ---------------------------------------------------------------------------

void TPostgreSQLDesignTableFrame::AddRow(TMStringGrid *Grid, TGridCellData *Data)
{
    AppendGridRow(Grid, Data);
    RunRowSelectChanged(Grid);
    Changed();
}

void TPostgreSQLDesignTableFrame::AddFieldBtnClick()
{
    if (!Ready)
        return;
    AddRow(FieldsGrid, new TPostgreSQLFieldData);
    FieldsGrid->SetCells(fcAllowNull, FieldsGrid->Row(), QStringLiteral("1"));
    // The user types the new field's name next: the keys go to its cell.
    FieldsGrid->setFocus();
}

void TPostgreSQLDesignTableFrame::AddIndexBtnClick()
{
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
    RulesGrid->SetCells(rcEvent, RulesGrid->Row(), QStringLiteral("INSERT"));
}

QString TPostgreSQLDesignTableFrame::RowName(TMStringGrid *Grid, int Row) const
{
    return GridRowName(Grid, Row);
}

void TPostgreSQLDesignTableFrame::DeleteRow(TMStringGrid *Grid, const QString &Question)
{
    if (QMessageBox::question(this, UIStrings::Confirm(), Question,
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return;
    Grid->SetEditorMode(false);
    if (Grid == FieldsGrid) {
        // The key closes up behind a removed key column.
        if (const auto *data = GridRowData<TPostgreSQLFieldData>(FieldsGrid, Grid->Row());
            data && data->PrimaryKey)
            RenumberKeyFrom(data->PrimaryKeyPosition, Grid->Row());
    }
    Grid->DeleteRow(Grid->Row());
    RunRowSelectChanged(Grid);
    Changed();
}

void TPostgreSQLDesignTableFrame::DeleteFieldBtnClick()
{
    if (Ready && FieldsGrid->IsDataRowSelected())
        DeleteRow(FieldsGrid,
                  UIStrings::PgDeleteFieldQuestion(RowName(FieldsGrid, FieldsGrid->Row())));
}

void TPostgreSQLDesignTableFrame::DeleteIndexBtnClick()
{
    if (Ready && IndexesGrid->IsDataRowSelected())
        DeleteRow(IndexesGrid,
                  UIStrings::PgDeleteIndexQuestion(RowName(IndexesGrid, IndexesGrid->Row())));
}

void TPostgreSQLDesignTableFrame::DeleteForeignKeyBtnClick()
{
    if (Ready && ForeignKeysGrid->IsDataRowSelected())
        DeleteRow(ForeignKeysGrid, UIStrings::PgDeleteForeignKeyQuestion(
                                       RowName(ForeignKeysGrid, ForeignKeysGrid->Row())));
}

void TPostgreSQLDesignTableFrame::DeleteUniqueBtnClick()
{
    if (Ready && UniquesGrid->IsDataRowSelected())
        DeleteRow(UniquesGrid,
                  UIStrings::PgDeleteUniqueQuestion(RowName(UniquesGrid, UniquesGrid->Row())));
}

void TPostgreSQLDesignTableFrame::DeleteCheckBtnClick()
{
    if (Ready && ChecksGrid->IsDataRowSelected())
        DeleteRow(ChecksGrid,
                  UIStrings::PgDeleteCheckQuestion(RowName(ChecksGrid, ChecksGrid->Row())));
}

void TPostgreSQLDesignTableFrame::DeleteRuleBtnClick()
{
    if (Ready && RulesGrid->IsDataRowSelected())
        DeleteRow(RulesGrid, UIStrings::PgDeleteRuleQuestion(RowName(RulesGrid, RulesGrid->Row())));
}

void TPostgreSQLDesignTableFrame::RenumberKeyFrom(int Position, int ExceptRow)
{
    CloseUpGridKey<TPostgreSQLFieldData>(FieldsGrid, Position, ExceptRow);
}

void TPostgreSQLDesignTableFrame::PrimaryKeyBtnClick()
{
    auto *data = Ready ? CurrentData<TPostgreSQLFieldData>(FieldsGrid) : nullptr;
    if (!data) {
        PrimaryKeyBtn->defaultAction()->setChecked(false);
        return;
    }
    ToggleGridKey(FieldsGrid, FieldsGrid->Row(), *data);
    FieldsGrid->verticalHeader()->viewport()->update();
    PrimaryKeyBtn->defaultAction()->setChecked(data->PrimaryKey);
    SetModified(true);
}

void TPostgreSQLDesignTableFrame::FieldsGridFixedCellClick(int ACol, int ARow)
{
    Q_UNUSED(ACol);
    if (ARow < FieldsGrid->FixedRows() || ARow >= FieldsGrid->RowCount())
        return;
    FieldsGrid->MoveTo(qMax(FieldsGrid->Col(), int(fcName)), ARow);
    PrimaryKeyBtnClick();
}

void TPostgreSQLDesignTableFrame::FieldsGridGetFixedColImage(int ACol, int ARow, int &ImageIndex,
                                                             int &Number)
{
    Q_UNUSED(ACol);
    GridKeyImage<TPostgreSQLFieldData>(FieldsGrid, ARow, 21, ImageIndex, Number);
}

void TPostgreSQLDesignTableFrame::FieldsGridColRowExchanged()
{
    Changed();
}

void TPostgreSQLDesignTableFrame::FieldsGridColRowMoved()
{
    Changed();
}

void TPostgreSQLDesignTableFrame::GridCopyMenuClick(TMStringGrid *Grid)
{
    CopyGridRow(Grid, DataClassOf(*this, Grid));
}

void TPostgreSQLDesignTableFrame::GridPasteMenuClick(TMStringGrid *Grid)
{
    if (!Ready || !PasteGridRows(Grid, DataClassOf(*this, Grid)))
        return;
    RunRowSelectChanged(Grid);
    SetModified(true);
}

void TPostgreSQLDesignTableFrame::GridGridBeforePaste(TMStringGrid *Grid, TMStringCellData *Data)
{
    MarkGridRowPasted<TPostgreSQLFieldData>(FieldsGrid, Grid, Data);
}

void TPostgreSQLDesignTableFrame::GridResetMenuClick(TMStringGrid *Grid)
{
    if (!ResetGridRow(Grid))
        return;
    if (Grid == FieldsGrid)
        FieldsGrid->verticalHeader()->viewport()->update();
    RunRowSelectChanged(Grid);
}

void TPostgreSQLDesignTableFrame::GridContextPopup(TMStringGrid *Grid, const QPoint &Pos)
{
    IdleTimerTimer();
    PopupGridRowMenu(this, MenuOf(Grid), ToolBarOf(Grid), Grid,
                     Grid->CanPasteRows(DataClassOf(*this, Grid)), Pos);
}

bool TPostgreSQLDesignTableFrame::GridKeyDown(TMStringGrid *Grid, int Key,
                                              Qt::KeyboardModifiers Shift)
{
    switch (GridRowKey(Grid, Key, Shift)) {
    case TGridRowKey::Copy:
        GridCopyMenuClick(Grid);
        return true;
    case TGridRowKey::Paste:
        GridPasteMenuClick(Grid);
        return true;
    case TGridRowKey::Delete:
        if (Grid == FieldsGrid)
            DeleteFieldBtnClick();
        else if (Grid == IndexesGrid)
            DeleteIndexBtnClick();
        else if (Grid == ForeignKeysGrid)
            DeleteForeignKeyBtnClick();
        else if (Grid == UniquesGrid)
            DeleteUniqueBtnClick();
        else if (Grid == ChecksGrid)
            DeleteCheckBtnClick();
        else
            DeleteRuleBtnClick();
        return true;
    case TGridRowKey::None:
        break;
    }
    return false;
}

bool TPostgreSQLDesignTableFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (GridKeyEvent(Watched, Event, Grids(),
                     [this](TMStringGrid *Grid, int Key, Qt::KeyboardModifiers Shift) {
                         return GridKeyDown(Grid, Key, Shift);
                     }))
        return true;
    return TDesignObjectFrame::eventFilter(Watched, Event);
}
