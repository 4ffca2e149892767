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
#include "shell/designer/designgridparts.h"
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

void SetPickStyle(QWidget *Editor, TComboBoxStyle Style)
{
    if (auto *pickList = qobject_cast<TPickListCellEditor *>(Editor))
        pickList->SetStyle(Style);
}

bool IsObjectTypes(const QString &Text)
{
    return Text.trimmed().toUpper() == UIStrings::PgObjectTypes().toUpper();
}

// The row data class of each grid, which the row clipboard matches.
TMStringCellDataClass DataClassOf(const TOracleDesignTableFrame &F, const TMStringGrid *Grid)
{
    if (Grid == F.FieldsGrid)
        return CellDataClass<TOracleFieldData>();
    if (Grid == F.IndexesGrid)
        return CellDataClass<TOracleIndexData>();
    if (Grid == F.ForeignKeysGrid)
        return CellDataClass<TOracleForeignKeyData>();
    if (Grid == F.UniquesGrid)
        return CellDataClass<TOracleUniqueData>();
    return CellDataClass<TOracleCheckData>();
}

// Stores a control's value in the current row's data and marks the frame, while it is ready.
template <class T, class Store>
void WriteBack(TOracleDesignTableFrame &F, TMStringGrid *Grid, Store Apply)
{
    if (!F.Ready || !Grid->IsDataRowSelected())
        return;
    if (auto *data = GridRowData<T>(Grid, Grid->Row())) {
        Apply(*data);
        F.SetModified(true);
    }
}

} // namespace

template <class T> T *TOracleDesignTableFrame::CurrentData(TMStringGrid *Grid) const
{
    return Grid->IsDataRowSelected() ? GridRowData<T>(Grid, Grid->Row()) : nullptr;
}

TMToolBar *TOracleDesignTableFrame::ToolBarOf(TMStringGrid *Grid) const
{
    if (Grid == FieldsGrid)
        return FieldsToolBar;
    if (Grid == IndexesGrid)
        return IndexesToolBar;
    if (Grid == ForeignKeysGrid)
        return ForeignKeysToolBar;
    if (Grid == UniquesGrid)
        return UniquesToolBar;
    return ChecksToolBar;
}

QMenu *TOracleDesignTableFrame::MenuOf(TMStringGrid *Grid) const
{
    if (Grid == FieldsGrid)
        return FieldsPopupMenu;
    if (Grid == IndexesGrid)
        return IndexesPopupMenu;
    if (Grid == ForeignKeysGrid)
        return ForeignKeysPopupMenu;
    if (Grid == UniquesGrid)
        return UniquesPopupMenu;
    return ChecksPopupMenu;
}

// --- Row selection and property panels -------------------------------------------------------

void TOracleDesignTableFrame::UpdateFieldProperties(const QString &TypeName, bool Enabled)
{
    const int tab = FieldPageControl->indexOf(FieldPropertiesTab);
    const bool wasEnabled = FieldPageControl->isTabEnabled(tab);
    FieldPageControl->setTabEnabled(tab, Enabled);
    // The tab control moved away from the disabled tab; a field row brings it back.
    if (Enabled && !wasEnabled)
        FieldPageControl->setCurrentIndex(tab);
    const QString upper = TypeName.toUpper();
    static const QStringList noDefault = {"CLOB", "NCLOB", "BLOB", "BFILE", "XMLTYPE"};
    const bool objectType = IsObjectTypes(upper);
    auto *form = qobject_cast<QFormLayout *>(FieldPropertiesTab->layout());
    form->setRowVisible(FieldDefaultComboBox, !noDefault.contains(upper));
    form->setRowVisible(FieldCommentEdit, true);
    form->setRowVisible(FieldUnitComboBox, IsOracleCharUnitType(upper));
    form->setRowVisible(FieldTypeSchemaComboBox, objectType);
    form->setRowVisible(FieldTypeNameComboBox, objectType);
}

void TOracleDesignTableFrame::FieldsGridRowSelectChanged(int OldRow, int NewRow)
{
    Q_UNUSED(OldRow);
    if (!Ready)
        return;
    auto *data = GridRowData<TOracleFieldData>(FieldsGrid, NewRow);
    if (!data) {
        UpdateFieldProperties(QString(), false);
        return;
    }
    Ready = false;
    PrimaryKeyBtn->defaultAction()->setChecked(data->PrimaryKey);
    if (FieldDefaultComboBox->currentText() != data->DefaultText)
        FieldDefaultComboBox->setEditText(data->DefaultText);
    if (FieldCommentEdit->text() != data->Comment)
        FieldCommentEdit->setText(data->Comment);
    SetComboText(FieldUnitComboBox, data->CharUnit);
    if (FieldTypeSchemaComboBox->currentText() != data->TypeSchema) {
        SetComboText(FieldTypeSchemaComboBox, data->TypeSchema);
        ReloadTypeNames();
    }
    if (FieldTypeNameComboBox->currentText() != data->TypeName)
        FieldTypeNameComboBox->setEditText(data->TypeName);
    FieldPrivilegesFrame->SetUsersPrivileges(data->Privileges);
    Ready = true;
    UpdateFieldProperties(FieldsGrid->Cells(fcType, NewRow).trimmed(), true);
}

void TOracleDesignTableFrame::IndexesGridRowSelectChanged(int OldRow, int NewRow)
{
    Q_UNUSED(OldRow);
    if (!Ready)
        return;
    auto *data = GridRowData<TOracleIndexData>(IndexesGrid, NewRow);
    IndexPropertiesTab->setEnabled(data);
    if (!data)
        return;
    Ready = false;
    SetComboText(IndexTablespaceComboBox, data->Tablespace);
    IndexParallelDegreeCheckBox->setChecked(data->Parallel);
    IndexParallelDegreeEdit->setEnabled(data->Parallel);
    IndexParallelDegreeEdit->setValue(qMax(1, TextToInt(data->ParallelDegree)));
    Ready = true;
}

// --- Property controls write back ------------------------------------------------------------

void TOracleDesignTableFrame::FieldDefaultComboBoxChange()
{
    // Stored as typed: a default may begin or end with blanks that matter.
    WriteBack<TOracleFieldData>(*this, FieldsGrid, [this](TOracleFieldData &D) {
        D.DefaultText = FieldDefaultComboBox->currentText();
    });
}

void TOracleDesignTableFrame::FieldCommentEditChange()
{
    WriteBack<TOracleFieldData>(*this, FieldsGrid, [this](TOracleFieldData &D) {
        D.Comment = TrimLeadingBlankLines(FieldCommentEdit->text());
    });
}

void TOracleDesignTableFrame::FieldUnitComboBoxChange()
{
    WriteBack<TOracleFieldData>(*this, FieldsGrid, [this](TOracleFieldData &D) {
        D.CharUnit = FieldUnitComboBox->currentText().trimmed();
    });
}

void TOracleDesignTableFrame::FieldTypeSchemaComboBoxChange()
{
    if (!Ready)
        return;
    WriteBack<TOracleFieldData>(*this, FieldsGrid, [this](TOracleFieldData &D) {
        D.TypeSchema = FieldTypeSchemaComboBox->currentText().trimmed();
    });
    ReloadTypeNames();
}

void TOracleDesignTableFrame::FieldTypeNameComboBoxChange()
{
    WriteBack<TOracleFieldData>(*this, FieldsGrid, [this](TOracleFieldData &D) {
        D.TypeName = FieldTypeNameComboBox->currentText().trimmed();
    });
}

void TOracleDesignTableFrame::FieldPrivilegesChange()
{
    WriteBack<TOracleFieldData>(*this, FieldsGrid, [this](TOracleFieldData &D) {
        D.Privileges = FieldPrivilegesFrame->GetUsersPrivileges();
    });
}

void TOracleDesignTableFrame::IndexTablespaceComboBoxChange()
{
    WriteBack<TOracleIndexData>(*this, IndexesGrid, [this](TOracleIndexData &D) {
        D.Tablespace = IndexTablespaceComboBox->currentText().trimmed();
    });
}

void TOracleDesignTableFrame::IndexParallelDegreeCheckBoxChange()
{
    IndexParallelDegreeEdit->setEnabled(IndexParallelDegreeCheckBox->isChecked());
    IndexParallelDegreeEditChange();
}

void TOracleDesignTableFrame::IndexParallelDegreeEditChange()
{
    WriteBack<TOracleIndexData>(*this, IndexesGrid, [this](TOracleIndexData &D) {
        D.Parallel = IndexParallelDegreeCheckBox->isChecked();
        D.ParallelDegree =
            D.Parallel ? QString::number(IndexParallelDegreeEdit->value()) : QString();
    });
}

void TOracleDesignTableFrame::ReloadTypeNames()
{
    const QString chosen = FieldTypeSchemaComboBox->currentText().trimmed();
    const QString schema = chosen.isEmpty() ? Schema : chosen;
    const int index = FieldTypeSchemaComboBox->findText(schema);
    if (index == TypeSchemaIndex && index >= 0)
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
        const QStringList names = QStringList{QString()} + ListedNames(query);
        FieldTypeNameComboBox->clear();
        FieldTypeNameComboBox->addItems(names);
        TypeSchemaIndex = index;
    } catch (const std::exception &E) {
        ShowError(E);
    }
    FieldTypeNameComboBox->setEditText(typed);
    Ready = ready;
}

// --- Cell editors and check lists ------------------------------------------------------------

void TOracleDesignTableFrame::NumberEditKeyPress(QObject *Sender, QChar &Key)
{
    Q_UNUSED(Sender);
    if (!Key.isDigit() && Key != u'.' && Key != QChar(8) && Key != QChar(13))
        Key = QChar();
}

void TOracleDesignTableFrame::FieldsGridSelectEditor(int ACol, int ARow, QWidget *&Editor)
{
    Q_UNUSED(ARow);
    if (ACol == fcType)
        SetPickStyle(Editor, csDropDown);
    else if (auto *edit = qobject_cast<TStringCellEditor *>(Editor))
        edit->OnKeyPress = ACol == fcLength || ACol == fcDecimals
                               ? TKeyPressEvent(NumberEditKeyPress)
                               : TKeyPressEvent();
}

void TOracleDesignTableFrame::IndexesGridSelectEditor(int ACol, int ARow, QWidget *&Editor)
{
    Q_UNUSED(ARow);
    if (ACol == icType)
        SetPickStyle(Editor, csDropDownList);
}

void TOracleDesignTableFrame::ForeignKeysGridSelectEditor(int ACol, int ARow, QWidget *&Editor)
{
    // The references as they stand before this edit: only a real change empties what they
    // lead to.
    FRefEditRow = ARow;
    FRefEditSchema = ForeignKeysGrid->Cells(kcRefSchema, ARow).trimmed();
    FRefEditTable = ForeignKeysGrid->Cells(kcRefTable, ARow).trimmed();
    if (ACol == kcRefSchema || ACol == kcRefTable)
        SetPickStyle(Editor, csDropDown);
    else if (ACol == kcOnDelete)
        SetPickStyle(Editor, csDropDownList);
}

void TOracleDesignTableFrame::LoadFieldChecks(TMStringGrid *Grid, int ACol,
                                              const TStrArray &Checked)
{
    QStringList names;
    for (int r = FieldsGrid->FixedRows(); r < FieldsGrid->RowCount(); ++r)
        names << FieldsGrid->Cells(fcName, r).trimmed();
    Grid->ColumnFromGridColumn(ACol)->PickList = names;
    Grid->ChecksListEditor()->SetCheckedItems(Checked);
}

TStrArray TOracleDesignTableFrame::CheckedItems(TMStringGrid *Grid) const
{
    return GridCheckedItems(Grid);
}

void TOracleDesignTableFrame::IndexesGridSelectCell(int ACol, int ARow)
{
    if (!Ready || ACol != icFields)
        return;
    TStrArray checked;
    if (const auto *data = GridRowData<TOracleIndexData>(IndexesGrid, ARow))
        for (const TOracleIndexFieldInfo &column : data->Columns)
            checked << column.ColumnName;
    LoadFieldChecks(IndexesGrid, ACol, checked);
}

void TOracleDesignTableFrame::UniquesGridSelectCell(int ACol, int ARow)
{
    if (!Ready || ACol != ucFields)
        return;
    const auto *data = GridRowData<TOracleUniqueData>(UniquesGrid, ARow);
    LoadFieldChecks(UniquesGrid, ACol, data ? data->Columns : TStrArray());
}

void TOracleDesignTableFrame::IndexesGridEditorTextChanged(int ACol, int ARow, const QString &Value)
{
    Q_UNUSED(Value);
    if (!Ready || ACol != icFields)
        return;
    if (auto *data = GridRowData<TOracleIndexData>(IndexesGrid, ARow)) {
        data->Columns.clear();
        for (const QString &name : CheckedItems(IndexesGrid))
            data->Columns.append(TOracleIndexFieldInfo{name, QString()});
    }
}

void TOracleDesignTableFrame::UniquesGridEditorTextChanged(int ACol, int ARow, const QString &Value)
{
    Q_UNUSED(Value);
    if (!Ready || ACol != ucFields)
        return;
    if (auto *data = GridRowData<TOracleUniqueData>(UniquesGrid, ARow))
        data->Columns = CheckedItems(UniquesGrid);
}

void TOracleDesignTableFrame::FieldsGridEditorTextChanged(int ACol, int ARow, const QString &Value)
{
    Q_UNUSED(ARow);
    if (!Ready || ACol != fcType)
        return;
    UpdateFieldProperties(Value.trimmed(), true);
    if (IsObjectTypes(Value))
        FieldTypeSchemaComboBoxChange();
}

QString TOracleDesignTableFrame::RefSchemaOf(int Row) const
{
    const QString schema = ForeignKeysGrid->Cells(kcRefSchema, Row).trimmed();
    return schema.isEmpty() ? Schema : schema;
}

void TOracleDesignTableFrame::ForeignKeysGridSelectCell(int ACol, int ARow)
{
    if (!Ready)
        return;
    const auto *data = GridRowData<TOracleForeignKeyData>(ForeignKeysGrid, ARow);
    if (ARow != FRefEditRow) {
        FRefEditRow = ARow;
        FRefEditSchema = ForeignKeysGrid->Cells(kcRefSchema, ARow).trimmed();
        FRefEditTable = ForeignKeysGrid->Cells(kcRefTable, ARow).trimmed();
    }
    TBaseQuery *query = GetBaseQuery();
    const QString refSchema = RefSchemaOf(ARow);
    const QStringList &schemas = ForeignKeysGrid->ColumnFromGridColumn(kcRefSchema)->PickList;
    if (ACol == kcFields) {
        LoadFieldChecks(ForeignKeysGrid, ACol, data ? data->Columns : TStrArray());
    } else if (ACol == kcRefTable) {
        // Only the pick list follows the schema; the row keeps its references until the
        // user changes them.
        const int index = schemas.indexOf(refSchema);
        if ((index != RefSchemaIndex || index < 0) && query) {
            try {
                query->ListTables(refSchema);
                ForeignKeysGrid->ColumnFromGridColumn(kcRefTable)->PickList = ListedNames(query);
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
            QStringList names;
            try {
                if (!table.isEmpty()) {
                    query->Close();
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
    const QString text = Value.trimmed();
    if (ARow != FRefEditRow) {
        FRefEditRow = ARow;
        FRefEditSchema = ForeignKeysGrid->Cells(kcRefSchema, ARow).trimmed();
        FRefEditTable = ForeignKeysGrid->Cells(kcRefTable, ARow).trimmed();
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

void TOracleDesignTableFrame::AddRow(TMStringGrid *Grid, TGridCellData *Data, int At)
{
    AppendGridRow(Grid, Data, At);
    RunRowSelectChanged(Grid);
    Changed();
}

void TOracleDesignTableFrame::AddFieldBtnClick()
{
    if (!Ready)
        return;
    AddRow(FieldsGrid, new TOracleFieldData);
    FieldsGrid->SetCells(fcAllowNull, FieldsGrid->Row(), QStringLiteral("1"));
}

void TOracleDesignTableFrame::InsertFieldBtnClick()
{
    if (!Ready)
        return;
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

QString TOracleDesignTableFrame::RowName(TMStringGrid *Grid, int Row) const
{
    return GridRowName(Grid, Row);
}

void TOracleDesignTableFrame::DeleteRow(TMStringGrid *Grid, const QString &Question)
{
    if (QMessageBox::question(this, UIStrings::Confirm(), Question,
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return;
    Grid->SetEditorMode(false);
    if (Grid == FieldsGrid) {
        // The key closes up behind a removed key column.
        if (const auto *data = GridRowData<TOracleFieldData>(FieldsGrid, Grid->Row());
            data && data->PrimaryKey)
            RenumberKeyFrom(data->PrimaryKeyPosition, Grid->Row());
        FieldsGrid->verticalHeader()->viewport()->update();
    }
    Grid->DeleteRow(Grid->Row());
    RunRowSelectChanged(Grid);
    Changed();
}

void TOracleDesignTableFrame::DeleteFieldBtnClick()
{
    if (Ready && FieldsGrid->IsDataRowSelected())
        DeleteRow(FieldsGrid,
                  UIStrings::PgDeleteFieldQuestion(RowName(FieldsGrid, FieldsGrid->Row())));
}

void TOracleDesignTableFrame::DeleteIndexBtnClick()
{
    if (Ready && IndexesGrid->IsDataRowSelected())
        DeleteRow(IndexesGrid,
                  UIStrings::PgDeleteIndexQuestion(RowName(IndexesGrid, IndexesGrid->Row())));
}

void TOracleDesignTableFrame::DeleteForeignKeyBtnClick()
{
    if (Ready && ForeignKeysGrid->IsDataRowSelected())
        DeleteRow(ForeignKeysGrid, UIStrings::PgDeleteForeignKeyQuestion(
                                       RowName(ForeignKeysGrid, ForeignKeysGrid->Row())));
}

void TOracleDesignTableFrame::DeleteUniqueBtnClick()
{
    if (Ready && UniquesGrid->IsDataRowSelected())
        DeleteRow(UniquesGrid,
                  UIStrings::PgDeleteUniqueQuestion(RowName(UniquesGrid, UniquesGrid->Row())));
}

void TOracleDesignTableFrame::DeleteCheckBtnClick()
{
    if (Ready && ChecksGrid->IsDataRowSelected())
        DeleteRow(ChecksGrid,
                  UIStrings::PgDeleteCheckQuestion(RowName(ChecksGrid, ChecksGrid->Row())));
}

void TOracleDesignTableFrame::RenumberKeyFrom(int Position, int ExceptRow)
{
    CloseUpGridKey<TOracleFieldData>(FieldsGrid, Position, ExceptRow);
}

void TOracleDesignTableFrame::PrimaryKeyBtnClick()
{
    auto *data = Ready ? CurrentData<TOracleFieldData>(FieldsGrid) : nullptr;
    if (!data) {
        PrimaryKeyBtn->defaultAction()->setChecked(false);
        return;
    }
    ToggleGridKey(FieldsGrid, FieldsGrid->Row(), *data);
    FieldsGrid->verticalHeader()->viewport()->update();
    PrimaryKeyBtn->defaultAction()->setChecked(data->PrimaryKey);
    SetModified(true);
}

void TOracleDesignTableFrame::FieldsGridFixedCellClick(int ACol, int ARow)
{
    Q_UNUSED(ACol);
    if (ARow < FieldsGrid->FixedRows() || ARow >= FieldsGrid->RowCount())
        return;
    FieldsGrid->MoveTo(qMax(FieldsGrid->Col(), int(fcName)), ARow);
    PrimaryKeyBtnClick();
}

void TOracleDesignTableFrame::FieldsGridGetFixedColImage(int ACol, int ARow, int &ImageIndex,
                                                         int &Number)
{
    Q_UNUSED(ACol);
    GridKeyImage<TOracleFieldData>(FieldsGrid, ARow, 21, ImageIndex, Number);
}

void TOracleDesignTableFrame::GridCopyMenuClick(TMStringGrid *Grid)
{
    CopyGridRow(Grid, DataClassOf(*this, Grid));
}

void TOracleDesignTableFrame::GridPasteMenuClick(TMStringGrid *Grid)
{
    if (!Ready || !PasteGridRows(Grid, DataClassOf(*this, Grid)))
        return;
    if (Grid == FieldsGrid)
        FieldsGrid->verticalHeader()->viewport()->update();
    RunRowSelectChanged(Grid);
    SetModified(true);
}

void TOracleDesignTableFrame::GridGridBeforePaste(TMStringGrid *Grid, TMStringCellData *Data)
{
    MarkGridRowPasted<TOracleFieldData>(FieldsGrid, Grid, Data);
}

void TOracleDesignTableFrame::GridResetMenuClick(TMStringGrid *Grid)
{
    if (!ResetGridRow(Grid))
        return;
    if (Grid == FieldsGrid)
        FieldsGrid->verticalHeader()->viewport()->update();
    RunRowSelectChanged(Grid);
}

void TOracleDesignTableFrame::GridContextPopup(TMStringGrid *Grid, const QPoint &Pos)
{
    IdleTimerTimer();
    PopupGridRowMenu(this, MenuOf(Grid), ToolBarOf(Grid), Grid,
                     Grid->CanPasteRows(DataClassOf(*this, Grid)), Pos);
}

bool TOracleDesignTableFrame::GridKeyDown(TMStringGrid *Grid, int Key, Qt::KeyboardModifiers Shift)
{
    switch (GridRowKey(Grid, Key, Shift)) {
    case TGridRowKey::None:
        return false;
    case TGridRowKey::Copy:
        GridCopyMenuClick(Grid);
        return true;
    case TGridRowKey::Paste:
        GridPasteMenuClick(Grid);
        return true;
    case TGridRowKey::Delete:
        break;
    }
    if (Grid == FieldsGrid)
        DeleteFieldBtnClick();
    else if (Grid == IndexesGrid)
        DeleteIndexBtnClick();
    else if (Grid == ForeignKeysGrid)
        DeleteForeignKeyBtnClick();
    else if (Grid == UniquesGrid)
        DeleteUniqueBtnClick();
    else
        DeleteCheckBtnClick();
    return true;
}

bool TOracleDesignTableFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (GridKeyEvent(Watched, Event, Grids(),
                     [this](TMStringGrid *Grid, int Key, Qt::KeyboardModifiers Shift) {
                         return GridKeyDown(Grid, Key, Shift);
                     }))
        return true;
    return TDesignObjectFrame::eventFilter(Watched, Event);
}
