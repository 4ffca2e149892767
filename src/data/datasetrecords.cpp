// The record commands and the commands' states: row moves, Add, Edit, Post, Cancel and Delete.

#include "data/datasetfrm.h"

#include "controls/MDBGrid.h"
#include "controls/MDBMemo.h"
#include "controls/MHexEditor.h"
#include "core/helpers.h"
#include "core/mquery.h"
#include "resources/uistrings.h"
#include "shell/connectionbusy.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

// ---- Record controls ---------------------------------------------------------------------------

void TDataSetFrame::DataSourceStateChange()
{
    // Once Closing is set, a state change no longer touches the status or any control of the
    // frame.
    if (Closing)
        return;
    UpdateStatus();
    TDataSet *dataSet = ActiveDataSet();
    if (dataSet) {
        // A row on its way to the server takes no record command (Stop only); the commands
        // stay in their places meanwhile.
        const bool writing = WritingRecord();
        const bool modify = dataSet->CanModify() && !writing;
        const TDataSetState state = dataSet->State();
        // Filter and Sort stay enabled even while a row is being written: FilterGoBtnClick()
        // returns early then, and ReloadSorted() puts the previous sort list back.
        SetEnabled(FilterBtn, true);
        SetEnabled(SortBtn, true);
        SetVisible(ImportBtn, dataSet->CanModify());
        SetEnabled(ImportBtn, modify);
        ImportMenu->setVisible(dataSet->CanModify());
        ImportMenu->setEnabled(modify);
        SetVisible(ExportBtn, true);
        ExportMenu->setVisible(true);
        ImportExportMenuSep->setVisible(true);
        SetEnabled(AddRecordBtn, modify && state != dsInsert);
        // Delete needs a current row. With RecNo() at 0 it stays disabled even on a dataset that
        // can be modified.
        SetEnabled(DeleteRecordBtn, modify && dataSet->RecNo() >= 1);
        SetEnabled(EditRecordBtn, modify && state != dsEdit);
        SetEnabled(PostRecordBtn, modify && (state == dsEdit || state == dsInsert));
        SetEnabled(CancelRecordBtn, modify && (state == dsEdit || state == dsInsert));
        for (QToolButton *button : {ViewMemoBtn, ViewImageBtn, ViewHexBtn})
            SetEnabled(button, true);
        // The memo and hex editors follow the same flag as the buttons, so a value can't be
        // changed in them while its row is on its way to the server.
        DataMemo->SetReadOnly(!modify);
        DataHexEdit->SetReadOnly(!modify);
        SetEnabled(LoadDataBtn, modify);
        SetEnabled(ClearDataBtn, modify);
    } else {
        // Without a dataset, import and export disappear from the toolbar and the menu, while the
        // other commands keep their places and are only disabled.
        SetVisible(ImportBtn, false);
        SetVisible(ExportBtn, false);
        ImportMenu->setVisible(false);
        ExportMenu->setVisible(false);
        ImportExportMenuSep->setVisible(false);
        for (QToolButton *button :
             {FilterBtn, SortBtn, AddRecordBtn, DeleteRecordBtn, EditRecordBtn, PostRecordBtn,
              CancelRecordBtn, ViewMemoBtn, ViewImageBtn, ViewHexBtn, LoadDataBtn, ClearDataBtn})
            SetEnabled(button, false);
        DataMemo->SetReadOnly(true);
        DataHexEdit->SetReadOnly(true);
    }
}

// Neither refresh below is passed Writing; both ask WritingRecord() themselves, so that state must
// already have changed when this is called. Both are needed: UpdateRecordControls() covers the row
// and page moves, DataSourceStateChange() covers import, the value editors and Load and Clear.
void TDataSetFrame::ShowWriting(bool Writing)
{
    SetVisible(StopWriteBtn, Writing);
    SetEnabled(StopWriteBtn, Writing);
    UpdateRecordControls();
    DataSourceStateChange();
}

// Works out the buttons afresh from the dataset's row, state and page, so it can be called after
// any command, whether that succeeded or failed. It also ends in FocusView(), so a caller moves
// the focus as well.
void TDataSetFrame::UpdateRecordControls()
{
    TDataSet *dataSet = ActiveDataSet();
    QList<QToolButton *> all{FirstRecordBtn,  PriorRecordBtn,  NextRecordBtn, LastRecordBtn,
                             AddRecordBtn,    DeleteRecordBtn, EditRecordBtn, PostRecordBtn,
                             CancelRecordBtn, ViewMemoBtn,     ViewImageBtn,  ViewHexBtn,
                             FirstPageBtn,    PriorPageBtn,    NextPageBtn,   LastPageBtn,
                             ReloadRecordsBtn};
    if (!dataSet) {
        for (QToolButton *button : all)
            SetEnabled(button, false);
        PageEdit->setEnabled(false);
        PageSizeEdit->setEnabled(false);
        PageSizeLabel->setEnabled(false);
    } else {
        const qint64 row = dataSet->RecNo();
        const bool modify = dataSet->CanModify() && !WritingRecord();
        const TDataSetState state = dataSet->State();
        // dsNewValue counts as editing here: Post and Cancel are offered, Add and Edit are not.
        const bool editing = state == dsEdit || state == dsInsert || state == dsNewValue;
        // Rows count from 1. On row 1 of 50 First and Prior are off, on row 50 of 50 Next and Last
        // are off, and with row 0 of 0 all four are off.
        SetEnabled(FirstRecordBtn, row > 1);
        SetEnabled(PriorRecordBtn, row > 1);
        SetEnabled(NextRecordBtn, row < dataSet->RecordCount());
        SetEnabled(LastRecordBtn, row < dataSet->RecordCount());
        SetEnabled(AddRecordBtn, modify && state != dsInsert && state != dsNewValue);
        SetEnabled(DeleteRecordBtn, modify && row >= 1);
        SetEnabled(EditRecordBtn, modify && !editing);
        SetEnabled(PostRecordBtn, modify && editing);
        SetEnabled(CancelRecordBtn, modify && editing);
        for (QToolButton *button : {ViewMemoBtn, ViewImageBtn, ViewHexBtn})
            SetEnabled(button, true);
        PageEdit->setEnabled(true);
        PageSizeEdit->setEnabled(true);
        PageSizeLabel->setEnabled(true);
        // Pages count from 1 too: on page 1 of 3 only Next and Last are enabled, on page 3 of 3
        // only First and Prior.
        const int page = GetPageNumber();
        SetEnabled(FirstPageBtn, page > 1);
        SetEnabled(PriorPageBtn, page > 1);
        SetEnabled(NextPageBtn, page < GetPageCount());
        SetEnabled(LastPageBtn, page < GetPageCount());
        SetEnabled(ReloadRecordsBtn, true);
    }
    FocusView();
}

// The move buttons and Delete depend on the current row number, so they are worked out again when
// the selected row changes.
void TDataSetFrame::DataGridRowSelectChanged()
{
    UpdateRecordControls();
    UpdateStatus();
}

// ---- Record commands ---------------------------------------------------------------------------

void TDataSetFrame::FirstRecordBtnClick()
{
    // The move buttons are enabled by row number alone, so this check is what keeps the dataset on
    // its row during a write.
    if (WritingRecord())
        return;
    // Leaving a row being edited posts it, so even a plain move can fail. The error is shown here,
    // and the buttons are then set from the row the dataset really stands on.
    try {
        if (TDataSet *dataSet = ActiveDataSet())
            dataSet->First();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    UpdateRecordControls();
}

void TDataSetFrame::PriorRecordBtnClick()
{
    if (WritingRecord())
        return;
    try {
        if (TDataSet *dataSet = ActiveDataSet())
            dataSet->Prior();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    UpdateRecordControls();
}

void TDataSetFrame::NextRecordBtnClick()
{
    if (WritingRecord())
        return;
    try {
        if (TDataSet *dataSet = ActiveDataSet())
            dataSet->Next();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    UpdateRecordControls();
}

void TDataSetFrame::LastRecordBtnClick()
{
    if (WritingRecord())
        return;
    try {
        if (TDataSet *dataSet = ActiveDataSet())
            dataSet->Last();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    UpdateRecordControls();
}

void TDataSetFrame::AddRecordBtnClick()
{
    if (WritingRecord())
        return;
    try {
        if (TDataSet *dataSet = ActiveDataSet())
            dataSet->Append();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    // Reached after a failed Append() as well, so the focus is set again once the error has been
    // shown.
    FocusView();
}

void TDataSetFrame::EditRecordBtnClick()
{
    if (WritingRecord())
        return;
    try {
        if (TDataSet *dataSet = ActiveDataSet())
            dataSet->Edit();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    FocusView();
}

void TDataSetFrame::PostRecordBtnClick()
{
    // A second Post while the first waits on the server does nothing.
    if (WritingRecord() || !CheckConnectionFree(Connection))
        return;
    try {
        if (TDataSet *dataSet = ActiveDataSet()) {
            // The cell editor's pending text goes into the record first.
            DataGrid->SetEditorMode(false);
            dataSet->Post();
        }
    } catch (const std::exception &E) {
        // A refused post was shown by the query already (EAbort is skipped here).
        ShowError(E);
    }
    // If the row is still on its way to the server at this point, WritingRecord() keeps the record
    // commands disabled.
    UpdateRecordControls();
    FocusView();
}

void TDataSetFrame::CancelRecordBtnClick()
{
    // A row already being sent can't be cancelled here; StopWriteBtn is the command shown for
    // that.
    if (WritingRecord())
        return;
    try {
        if (TDataSet *dataSet = ActiveDataSet())
            dataSet->Cancel();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    FocusView();
}

void TDataSetFrame::DeleteRecordBtnClick()
{
    if (WritingRecord())
        return;
    try {
        TDataSet *dataSet = ActiveDataSet();
        // These checks come before the question, so nobody is asked to confirm a delete that has
        // no row or no free connection.
        if (!dataSet || dataSet->IsEmpty() || !CheckConnectionFree(Connection))
            return;
        // Closing the box or pressing Escape counts as Cancel, so only OK goes on to the delete.
        if (QMessageBox::question(this, UIStrings::Confirm(), UIStrings::ConfirmDeleteRecords(),
                                  QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Cancel)
            return;
        dataSet->Delete();
    } catch (const std::exception &E) {
        ShowError(E);
    }
    // Runs after a delete or a failed one, since the row number and count may have changed; the
    // early returns above skip it.
    UpdateRecordControls();
}
