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
#include "shell/designer/designgridparts.h"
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

template <class T> T *CurrentData(const TMStringGrid *Grid)
{
    return Grid->IsDataRowSelected() ? GridRowData<T>(Grid, Grid->Row()) : nullptr;
}

void SetPickStyle(QWidget *Editor, TComboBoxStyle Style)
{
    if (auto *pickList = qobject_cast<TPickListCellEditor *>(Editor))
        pickList->SetStyle(Style);
}

// The row data class of each grid, which the row clipboard matches.
TMStringCellDataClass DataClassOf(const TFirebirdDesignTableFrame &F, const TMStringGrid *Grid)
{
    if (Grid == F.FieldsGrid)
        return CellDataClass<TFirebirdFieldData>();
    if (Grid == F.IndexesGrid)
        return CellDataClass<TFirebirdIndexData>();
    if (Grid == F.ForeignKeysGrid)
        return CellDataClass<TFirebirdForeignKeyData>();
    if (Grid == F.UniquesGrid)
        return CellDataClass<TFirebirdUniqueData>();
    return CellDataClass<TFirebirdCheckData>();
}

// Stores a control's value in the current row's data and marks the frame, while it is ready.
template <class T, class Store>
void WriteBack(TFirebirdDesignTableFrame &F, TMStringGrid *Grid, Store Apply)
{
    if (!F.Ready)
        return;
    if (auto *data = CurrentData<T>(Grid)) {
        Apply(*data);
        F.SetModified(true);
    }
}

} // namespace

TMToolBar *TFirebirdDesignTableFrame::ToolBarOf(TMStringGrid *Grid) const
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

QMenu *TFirebirdDesignTableFrame::MenuOf(TMStringGrid *Grid) const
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

// --- Field properties ------------------------------------------------------------------------

int TFirebirdDesignTableFrame::GetFieldSubType() const
{
    return FieldSubTypeComboBox->currentText() == QLatin1String("TEXT") ? 1 : 0;
}

void TFirebirdDesignTableFrame::SetFieldSubType(int SubType)
{
    if (SubType == 0)
        FieldSubTypeComboBox->setCurrentIndex(FieldSubTypeComboBox->findText("BINARY"));
    else if (SubType == 1)
        FieldSubTypeComboBox->setCurrentIndex(FieldSubTypeComboBox->findText("TEXT"));
    else
        FieldSubTypeComboBox->setCurrentIndex(-1);
}

void TFirebirdDesignTableFrame::UpdateFieldProperties(const QString &TypeText, int SubType,
                                                      bool Enabled)
{
    const int tab = FieldPropertiesPageControl->indexOf(FieldPropertiesTab);
    const bool wasEnabled = FieldPropertiesPageControl->isTabEnabled(tab);
    FieldPropertiesPageControl->setTabEnabled(tab, Enabled);
    // The tab control moved away from the disabled tab; a field row brings it back.
    if (Enabled && !wasEnabled)
        FieldPropertiesPageControl->setCurrentIndex(tab);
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

void TFirebirdDesignTableFrame::FillCollations()
{
    const QString charset = FieldCharacterSetComboBox->currentText().trimmed();
    QStringList items{QString()};
    if (!charset.isEmpty()) {
        const QString prefix = charset + u'=';
        for (const QString &entry : CollationList)
            if (entry.startsWith(prefix))
                items << entry.mid(prefix.size());
    }
    const bool ready = Ready;
    Ready = false;
    FieldCollationComboBox->clear();
    FieldCollationComboBox->addItems(items);
    Ready = ready;
}

void TFirebirdDesignTableFrame::FieldsGridRowSelectChanged(int OldRow, int NewRow)
{
    Q_UNUSED(OldRow);
    if (!Ready)
        return;
    auto *data = GridRowData<TFirebirdFieldData>(FieldsGrid, NewRow);
    if (!data) {
        UpdateFieldProperties(QString(), -1, false);
        return;
    }
    Ready = false;
    PrimaryKeyBtn->defaultAction()->setChecked(data->PrimaryKey);
    SetFieldSubType(data->SubType);
    FieldDefaultComboBox->setEditText(data->Default);
    FieldCommentEdit->setText(data->Comment);
    FieldArrayEdit->setText(data->Dimensions);
    SetComboText(FieldCharacterSetComboBox, data->CharacterSet);
    FillCollations();
    SetComboText(FieldCollationComboBox, data->Collation);
    FieldComputedByEdit->setText(data->ComputedBy);
    FieldPrivilegesFrame->SetUsersPrivileges(data->Privileges);
    Ready = true;
    UpdateFieldProperties(FieldsGrid->Cells(fcType, NewRow).trimmed(), GetFieldSubType(), true);
}

void TFirebirdDesignTableFrame::FieldSubTypeComboBoxChange()
{
    WriteBack<TFirebirdFieldData>(*this, FieldsGrid,
                                  [this](TFirebirdFieldData &D) { D.SubType = GetFieldSubType(); });
    if (Ready && FieldsGrid->IsDataRowSelected())
        UpdateFieldProperties(FieldsGrid->Cells(fcType, FieldsGrid->Row()).trimmed(),
                              GetFieldSubType(), true);
}

void TFirebirdDesignTableFrame::FieldDefaultComboBoxChange()
{
    // Stored as typed: a default may begin or end with blanks that matter.
    WriteBack<TFirebirdFieldData>(*this, FieldsGrid, [this](TFirebirdFieldData &D) {
        D.Default = FieldDefaultComboBox->currentText();
    });
}

void TFirebirdDesignTableFrame::FieldCommentEditChange()
{
    WriteBack<TFirebirdFieldData>(*this, FieldsGrid, [this](TFirebirdFieldData &D) {
        D.Comment = TrimLeadingBlankLines(FieldCommentEdit->text());
    });
}

void TFirebirdDesignTableFrame::FieldArrayEditChange()
{
    WriteBack<TFirebirdFieldData>(*this, FieldsGrid, [this](TFirebirdFieldData &D) {
        D.Dimensions = FieldArrayEdit->text().trimmed();
    });
}

void TFirebirdDesignTableFrame::FieldComputedByEditChange()
{
    WriteBack<TFirebirdFieldData>(*this, FieldsGrid, [this](TFirebirdFieldData &D) {
        D.ComputedBy = FieldComputedByEdit->text().trimmed();
    });
}

void TFirebirdDesignTableFrame::FieldCharacterSetComboBoxChange()
{
    if (!Ready) {
        FillCollations();
        return;
    }
    auto *data = CurrentData<TFirebirdFieldData>(FieldsGrid);
    const QString charset = FieldCharacterSetComboBox->currentText().trimmed();
    if (!data || data->CharacterSet == charset)
        return;
    data->CharacterSet = charset;
    SetModified(true);
    // The old collation belongs to the old character set.
    FillCollations();
    data->Collation.clear();
    UpdateFieldProperties(FieldsGrid->Cells(fcType, FieldsGrid->Row()).trimmed(), GetFieldSubType(),
                          true);
}

void TFirebirdDesignTableFrame::FieldCollationComboBoxChange()
{
    WriteBack<TFirebirdFieldData>(*this, FieldsGrid, [this](TFirebirdFieldData &D) {
        D.Collation = FieldCollationComboBox->currentText().trimmed();
    });
}

void TFirebirdDesignTableFrame::FieldPrivilegesChange()
{
    WriteBack<TFirebirdFieldData>(*this, FieldsGrid, [this](TFirebirdFieldData &D) {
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
    SetIndexPropertiesEnabled(data);
    if (!data)
        return;
    Ready = false;
    IndexCommentEdit->setText(data->Comment);
    Ready = true;
}

void TFirebirdDesignTableFrame::IndexCommentEditChange()
{
    WriteBack<TFirebirdIndexData>(*this, IndexesGrid, [this](TFirebirdIndexData &D) {
        D.Comment = TrimLeadingBlankLines(IndexCommentEdit->text());
    });
}

// --- Cell editors and check lists ------------------------------------------------------------

void TFirebirdDesignTableFrame::NumberEditKeyPress(QObject *Sender, QChar &Key)
{
    Q_UNUSED(Sender);
    if (!Key.isDigit() && Key != u'.' && Key != QChar(8) && Key != QChar(13))
        Key = QChar();
}

void TFirebirdDesignTableFrame::FieldsGridSelectEditor(int ACol, int ARow, QWidget *&Editor)
{
    Q_UNUSED(ARow);
    if (ACol == fcType)
        SetPickStyle(Editor, csDropDown);
    else if (auto *edit = qobject_cast<TStringCellEditor *>(Editor))
        edit->OnKeyPress = ACol == fcLength || ACol == fcDecimals
                               ? TKeyPressEvent(NumberEditKeyPress)
                               : TKeyPressEvent();
}

void TFirebirdDesignTableFrame::FieldsGridEditorTextChanged(int ACol, int ARow,
                                                            const QString &Value)
{
    Q_UNUSED(ARow);
    if (Ready && ACol == fcType)
        UpdateFieldProperties(Value.trimmed(), GetFieldSubType(), true);
}

void TFirebirdDesignTableFrame::IndexesGridSelectEditor(int ACol, int ARow, QWidget *&Editor)
{
    Q_UNUSED(ARow);
    if (ACol == icSorting)
        SetPickStyle(Editor, csDropDownList);
}

void TFirebirdDesignTableFrame::ForeignKeysGridSelectEditor(int ACol, int ARow, QWidget *&Editor)
{
    // The referenced table as it stands before this edit: only a real change empties the
    // referenced columns.
    FRefEditRow = ARow;
    FRefEditTable = ForeignKeysGrid->Cells(kcRefTable, ARow).trimmed();
    if (ACol == kcRefTable)
        SetPickStyle(Editor, csDropDown);
    else if (ACol == kcOnDelete || ACol == kcOnUpdate)
        SetPickStyle(Editor, csDropDownList);
}

void TFirebirdDesignTableFrame::LoadFieldChecks(TMStringGrid *Grid, int ACol,
                                                const TStrArray &Checked)
{
    QStringList names;
    for (int r = FieldsGrid->FixedRows(); r < FieldsGrid->RowCount(); ++r)
        names << FieldsGrid->Cells(fcName, r).trimmed();
    Grid->ColumnFromGridColumn(ACol)->PickList = names;
    Grid->ChecksListEditor()->SetCheckedItems(Checked);
}

TStrArray TFirebirdDesignTableFrame::CheckedItems(TMStringGrid *Grid) const
{
    return GridCheckedItems(Grid);
}

void TFirebirdDesignTableFrame::IndexesGridSelectCell(int ACol, int ARow)
{
    if (!Ready || ACol != icFields)
        return;
    const auto *data = GridRowData<TFirebirdIndexData>(IndexesGrid, ARow);
    LoadFieldChecks(IndexesGrid, ACol, data ? data->Fields : TStrArray());
}

void TFirebirdDesignTableFrame::UniquesGridSelectCell(int ACol, int ARow)
{
    if (!Ready || ACol != ucFields)
        return;
    const auto *data = GridRowData<TFirebirdUniqueData>(UniquesGrid, ARow);
    LoadFieldChecks(UniquesGrid, ACol, data ? data->Fields : TStrArray());
}

void TFirebirdDesignTableFrame::IndexesGridEditorTextChanged(int ACol, int ARow,
                                                             const QString &Value)
{
    Q_UNUSED(Value);
    if (!Ready || ACol != icFields)
        return;
    if (auto *data = GridRowData<TFirebirdIndexData>(IndexesGrid, ARow))
        data->Fields = CheckedItems(IndexesGrid);
}

void TFirebirdDesignTableFrame::IndexesGridSetEditText(int ACol, int ARow, const QString &Value)
{
    if (!Ready)
        return;
    // An index has either columns or an expression.
    if (ACol == icFields && !Value.trimmed().isEmpty()) {
        IndexesGrid->SetCells(icExpression, ARow, QString());
    } else if (ACol == icExpression && !Value.trimmed().isEmpty()) {
        auto *data = GridRowData<TFirebirdIndexData>(IndexesGrid, ARow);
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
    if (!Ready || ACol != ucFields)
        return;
    if (auto *data = GridRowData<TFirebirdUniqueData>(UniquesGrid, ARow))
        data->Fields = CheckedItems(UniquesGrid);
}

int TFirebirdDesignTableFrame::RefTableIndex(const QString &Table) const
{
    return ForeignKeysGrid->ColumnFromGridColumn(kcRefTable)->PickList.indexOf(Table);
}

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
            for (const QString &name : ListedNames(query))
                names << FirebirdTrimName(name);
        } catch (const std::exception &E) {
            query->Close();
            ShowError(E);
            return;
        }
    }
    ForeignKeysGrid->ColumnFromGridColumn(kcRefFields)->PickList = names;
    FRefFieldsTable = Table;
}

void TFirebirdDesignTableFrame::ForeignKeysGridSelectCell(int ACol, int ARow)
{
    if (!Ready)
        return;
    const auto *data = GridRowData<TFirebirdForeignKeyData>(ForeignKeysGrid, ARow);
    if (ARow != FRefEditRow || ACol == kcRefTable) {
        FRefEditRow = ARow;
        FRefEditTable = ForeignKeysGrid->Cells(kcRefTable, ARow).trimmed();
    }
    if (ACol == kcFields) {
        LoadFieldChecks(ForeignKeysGrid, ACol, data ? data->Fields : TStrArray());
    } else if (ACol == kcRefFields) {
        const QString table = ForeignKeysGrid->Cells(kcRefTable, ARow).trimmed();
        if (LastRefTableIndex < 0 || table != FRefFieldsTable) {
            LastRefTableIndex = RefTableIndex(table);
            ListRefFields(table);
        }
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
    const QString text = Value.trimmed();
    if (ARow != FRefEditRow) {
        FRefEditRow = ARow;
        FRefEditTable = ForeignKeysGrid->Cells(kcRefTable, ARow).trimmed();
        return;
    }
    if (ACol == kcRefTable && text != FRefEditTable) {
        // Another table: its columns are not the old table's.
        FRefEditTable = text;
        ForeignKeysGrid->SetCells(kcRefFields, ARow, QString());
        data->RefFields.clear();
    } else if (ACol == kcFields) {
        data->Fields = CheckedItems(ForeignKeysGrid);
    } else if (ACol == kcRefFields) {
        data->RefFields = CheckedItems(ForeignKeysGrid);
    }
}

// --- Grid commands ---------------------------------------------------------------------------

void TFirebirdDesignTableFrame::AddRow(TMStringGrid *Grid, TGridCellData *Data, int At)
{
    // At is the row count (append) or a data row (insert there).
    AppendGridRow(Grid, Data, At);
    RunRowSelectChanged(Grid);
    Changed();
}

void TFirebirdDesignTableFrame::AddFieldBtnClick()
{
    if (!Ready)
        return;
    AddRow(FieldsGrid, new TFirebirdFieldData, FieldsGrid->RowCount());
    FieldsGrid->SetCells(fcAllowNull, FieldsGrid->Row(), QStringLiteral("1"));
}

void TFirebirdDesignTableFrame::InsertFieldBtnClick()
{
    if (!Ready)
        return;
    const int at = FieldsGrid->IsDataRowSelected() ? FieldsGrid->Row() : FieldsGrid->RowCount();
    AddRow(FieldsGrid, new TFirebirdFieldData, at);
    FieldsGrid->SetCells(fcAllowNull, FieldsGrid->Row(), QStringLiteral("1"));
}

void TFirebirdDesignTableFrame::AddIndexBtnClick()
{
    if (!Ready)
        return;
    AddRow(IndexesGrid, new TFirebirdIndexData, IndexesGrid->RowCount());
    IndexesGrid->SetCells(icActive, IndexesGrid->Row(), QStringLiteral("1"));
}

void TFirebirdDesignTableFrame::AddForeignKeyBtnClick()
{
    if (Ready)
        AddRow(ForeignKeysGrid, new TFirebirdForeignKeyData, ForeignKeysGrid->RowCount());
}

void TFirebirdDesignTableFrame::AddUniqueBtnClick()
{
    if (Ready)
        AddRow(UniquesGrid, new TFirebirdUniqueData, UniquesGrid->RowCount());
}

void TFirebirdDesignTableFrame::AddCheckBtnClick()
{
    if (Ready)
        AddRow(ChecksGrid, new TFirebirdCheckData, ChecksGrid->RowCount());
}

QString TFirebirdDesignTableFrame::RowName(TMStringGrid *Grid, int Row) const
{
    return GridRowName(Grid, Row);
}

void TFirebirdDesignTableFrame::DeleteRow(TMStringGrid *Grid, const QString &Question)
{
    if (QMessageBox::question(this, UIStrings::Confirm(), Question,
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return;
    Grid->SetEditorMode(false);
    if (Grid == FieldsGrid) {
        // The key closes up behind a removed key column.
        if (const auto *data = GridRowData<TFirebirdFieldData>(FieldsGrid, Grid->Row());
            data && data->PrimaryKey)
            RenumberKeyFrom(data->PrimaryKeyPosition, Grid->Row());
    }
    Grid->DeleteRow(Grid->Row());
    RunRowSelectChanged(Grid);
    Changed();
}

void TFirebirdDesignTableFrame::DeleteFieldBtnClick()
{
    if (Ready && FieldsGrid->IsDataRowSelected())
        DeleteRow(FieldsGrid,
                  UIStrings::ConfirmDeleteField(RowName(FieldsGrid, FieldsGrid->Row())));
}

void TFirebirdDesignTableFrame::DeleteIndexBtnClick()
{
    if (Ready && IndexesGrid->IsDataRowSelected())
        DeleteRow(IndexesGrid,
                  UIStrings::ConfirmDeleteIndex(RowName(IndexesGrid, IndexesGrid->Row())));
}

void TFirebirdDesignTableFrame::DeleteForeignKeyBtnClick()
{
    if (Ready && ForeignKeysGrid->IsDataRowSelected())
        DeleteRow(ForeignKeysGrid, UIStrings::ConfirmDeleteForeignKey(
                                       RowName(ForeignKeysGrid, ForeignKeysGrid->Row())));
}

void TFirebirdDesignTableFrame::DeleteUniqueBtnClick()
{
    if (Ready && UniquesGrid->IsDataRowSelected())
        DeleteRow(UniquesGrid,
                  UIStrings::PgDeleteUniqueQuestion(RowName(UniquesGrid, UniquesGrid->Row())));
}

void TFirebirdDesignTableFrame::DeleteCheckBtnClick()
{
    if (Ready && ChecksGrid->IsDataRowSelected())
        DeleteRow(ChecksGrid,
                  UIStrings::PgDeleteCheckQuestion(RowName(ChecksGrid, ChecksGrid->Row())));
}

void TFirebirdDesignTableFrame::MoveUpBtnClick()
{
    const int row = FieldsGrid->Row();
    if (!Ready || !FieldsGrid->IsDataRowSelected() || row <= FieldsGrid->FixedRows())
        return;
    FieldsGrid->SetEditorMode(false);
    FieldsGrid->ExchangeRows(row, row - 1);
    FieldsGrid->MoveTo(FieldsGrid->Col(), row - 1);
    SetModified(true);
}

void TFirebirdDesignTableFrame::MoveDownBtnClick()
{
    const int row = FieldsGrid->Row();
    if (!Ready || !FieldsGrid->IsDataRowSelected() || row >= FieldsGrid->RowCount() - 1)
        return;
    FieldsGrid->SetEditorMode(false);
    FieldsGrid->ExchangeRows(row, row + 1);
    FieldsGrid->MoveTo(FieldsGrid->Col(), row + 1);
    SetModified(true);
}

void TFirebirdDesignTableFrame::RenumberKeyFrom(int Position, int ExceptRow)
{
    CloseUpGridKey<TFirebirdFieldData>(FieldsGrid, Position, ExceptRow);
}

void TFirebirdDesignTableFrame::PrimaryKeyBtnClick()
{
    auto *data = Ready ? CurrentData<TFirebirdFieldData>(FieldsGrid) : nullptr;
    if (!data) {
        PrimaryKeyBtn->defaultAction()->setChecked(false);
        return;
    }
    ToggleGridKey(FieldsGrid, FieldsGrid->Row(), *data);
    FieldsGrid->verticalHeader()->viewport()->update();
    PrimaryKeyBtn->defaultAction()->setChecked(data->PrimaryKey);
    SetModified(true);
}

void TFirebirdDesignTableFrame::FieldsGridFixedCellClick(int ACol, int ARow)
{
    Q_UNUSED(ACol);
    if (ARow < FieldsGrid->FixedRows() || ARow >= FieldsGrid->RowCount())
        return;
    FieldsGrid->MoveTo(qMax(FieldsGrid->Col(), int(fcName)), ARow);
    PrimaryKeyBtnClick();
}

void TFirebirdDesignTableFrame::FieldsGridGetFixedColImage(int ACol, int ARow, int &ImageIndex,
                                                           int &Number)
{
    Q_UNUSED(ACol);
    GridKeyImage<TFirebirdFieldData>(FieldsGrid, ARow, 21, ImageIndex, Number);
}

void TFirebirdDesignTableFrame::FieldsGridColRowExchanged()
{
    Changed();
}

void TFirebirdDesignTableFrame::FieldsGridColRowMoved()
{
    Changed();
}

void TFirebirdDesignTableFrame::GridCopyMenuClick(TMStringGrid *Grid)
{
    CopyGridRow(Grid, DataClassOf(*this, Grid));
}

void TFirebirdDesignTableFrame::GridPasteMenuClick(TMStringGrid *Grid)
{
    if (!Ready || !PasteGridRows(Grid, DataClassOf(*this, Grid)))
        return;
    RunRowSelectChanged(Grid);
    SetModified(true);
}

void TFirebirdDesignTableFrame::GridGridBeforePaste(TMStringGrid *Grid, TMStringCellData *Data)
{
    MarkGridRowPasted<TFirebirdFieldData>(FieldsGrid, Grid, Data);
}

void TFirebirdDesignTableFrame::GridResetMenuClick(TMStringGrid *Grid)
{
    if (!ResetGridRow(Grid))
        return;
    if (Grid == FieldsGrid)
        FieldsGrid->verticalHeader()->viewport()->update();
    RunRowSelectChanged(Grid);
}

void TFirebirdDesignTableFrame::GridContextPopup(TMStringGrid *Grid, const QPoint &Pos)
{
    IdleTimerTimer();
    PopupGridRowMenu(this, MenuOf(Grid), ToolBarOf(Grid), Grid,
                     Grid->CanPasteRows(DataClassOf(*this, Grid)), Pos);
}

bool TFirebirdDesignTableFrame::GridKeyDown(TMStringGrid *Grid, int Key,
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
        else
            DeleteCheckBtnClick();
        return true;
    case TGridRowKey::None:
        break;
    }
    return false;
}

bool TFirebirdDesignTableFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (GridKeyEvent(Watched, Event, Grids(),
                     [this](TMStringGrid *Grid, int Key, Qt::KeyboardModifiers Shift) {
                         return GridKeyDown(Grid, Key, Shift);
                     }))
        return true;
    return TDesignObjectFrame::eventFilter(Watched, Event);
}
