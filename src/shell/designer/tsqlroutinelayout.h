#pragma once

// The Definition tab the Sybase and SQL Server routine designers share: the parameter line and
// return type above the source editor, and below a splitter the result area with its
// "Message" tab; and their Run and Stop buttons.

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QToolButton;
class QWidget;
class TDesignObjectFrame;
class TSynEditFrame;

struct TTSQLRoutineLayout {
    QToolButton *RunBtn = nullptr;
    QToolButton *StopBtn = nullptr;
    QWidget *DefinitionTab = nullptr;
    QWidget *ParamPanel = nullptr;
    QLabel *ParamLabel = nullptr;
    QLineEdit *ParameterEdit = nullptr;
    QLabel *ReturnTypeLabel = nullptr;
    QComboBox *ReturnTypeComboBox = nullptr;
    TSynEditFrame *DefinitionFrame = nullptr;
    QSplitter *DefinitionFrameSplitter = nullptr;
    QTabWidget *ResultPageControl = nullptr;
    QWidget *MessageTab = nullptr;
    QPlainTextEdit *MsgEdit = nullptr;
};

// Adds the buttons to Frame's tool bar and the Definition tab to its page control; the result
// area starts hidden.
TTSQLRoutineLayout BuildTSQLRoutineLayout(TDesignObjectFrame *Frame, int Dialect);
// Shows or hides the result area and its splitter handle.
void SetTSQLResultsVisible(const TTSQLRoutineLayout &Layout, bool Visible);
// A tab named Name under the caption, holding a comment frame; its memo is returned through
// Memo.
QWidget *AddTSQLCommentTab(TDesignObjectFrame *Frame, QPlainTextEdit **Memo);
