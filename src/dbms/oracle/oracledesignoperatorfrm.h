#pragma once

// The designer of an Oracle operator: a grid of bindings (schema and function, parameter
// types, return type) whose function pick list follows the row's schema and whose types are
// read from the chosen function, and a comment. A new operator is created with all its
// bindings; an existing one gains and loses bindings one by one.

#include "dbms/oracle/oracleoperatorinfo.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/designer/gridcelldata.h"

class QAction;
class QMenu;
class QTimer;
class TCommentFrame;
class TMStringGrid;
class TSQLPreviewFrame;

// The row data of a binding row, on its "Function" cell.
class TOracleOperatorData : public TGridCellData
{
public:
    using TGridCellData::TGridCellData;
    TOracleOperatorData *Clone() const override;
};

class TOracleDesignOperatorFrame : public TDesignObjectFrame
{
    Q_OBJECT
public:
    explicit TOracleDesignOperatorFrame(QWidget *AOwner = nullptr);
    ~TOracleDesignOperatorFrame() override;

    enum { bcSchema = 1, bcFunction, bcParameterTypes, bcReturnTypes };

    QWidget *BindingTab = nullptr;
    TMToolBar *OperatorsToolBar = nullptr;
    QToolButton *AddBindingBtn = nullptr;
    QToolButton *DeleteBindingBtn = nullptr;
    TMStringGrid *BindingsGrid = nullptr;
    QMenu *BindingsPopupMenu = nullptr;
    QAction *ResetBindingMenu = nullptr;
    QWidget *CommentTab = nullptr;
    TCommentFrame *ComFrm = nullptr;
    QWidget *SQLPreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;
    QTimer *IdleTimer = nullptr;

    // The operator as last loaded (cleared for a new one): what a save compares with.
    TOracleOperatorInfo LoadedInfo;
    // The schema pick list's index of the schema whose functions the function pick list holds.
    int LastFunctionSchemaIndex = -1;

    void SetModified(bool Value) override;
    bool GetModified() const override;
    void UpdateStatus() override;
    // Fills the schema and function pick lists, then loads the operator; an error is shown and
    // the page does not open.
    bool Open() override;
    void ShowContextHelp() override;
    bool SaveObject(bool IsNew, bool SaveAs) override;
    QStringList GenerateSQL(const QString &Name, bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;

    void AddBindingBtnClick();
    void DeleteBindingBtnClick();
    void ResetBindingMenuClick();
    void BindingsGridContextPopup(const QPoint &Position);
    void BindingsGridEditorTextChanged(int ACol, int ARow, const QString &Value);
    void BindingsGridSelectCell(int ACol, int ARow);
    void CommentEditChange();
    void PageControlPageChanged();
    void IdleTimerTimer();

    QString GetCommentText() const;
    void SetCommentText(const QString &Text);
    // Loads the operator and shows it; false when the load failed (shown).
    bool LoadDefinition();
    TOracleOperatorInfo EditedInfo(const QString &Name) const;

protected:
    void ReloadObject() override;
    // Keeps the edits; only what the page compares with follows the server.
    void ReloadAfterFailedSave() override;

private:
    // The row's schema: its "Schema" cell, or the page's schema when that is empty.
    QString RowSchema(int ARow) const;
    int SchemaIndex(const QString &Schema) const;
    // The functions of Schema as the function pick list, after an empty entry.
    void FillFunctions(const QString &Schema);
    void Modify();
};
