#pragma once

// The external tools list and one tool's properties. The list lives only while its dialog is
// open: nothing loads it, nothing saves it, and the properties dialog hands nothing back, so
// no tool is ever started from here.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class TFileNameEdit;

class TExternalToolsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TExternalToolsDialog(QWidget *AOwner = nullptr);

    QTreeWidget *ToolsListView = nullptr;
    QLabel *ProgramLabel = nullptr;
    QPushButton *AddBtn = nullptr;
    QPushButton *DeleteBtn = nullptr;
    QPushButton *EditBtn = nullptr;
    QPushButton *MoveUpBtn = nullptr;
    QPushButton *MoveDownBtn = nullptr;
    QPushButton *CloseBtn = nullptr;
    QTimer *IdleTimer = nullptr;

    // The list is not kept: nothing to load, nothing to save.
    void FormCreate();
    void CloseBtnClick();
    void AddBtnClick();
    void EditBtnClick();
    void DeleteBtnClick();
    void MoveUpBtnClick();
    void MoveDownBtnClick();
    void ToolsListViewDblClick();
    void IdleTimerTimer();
    // The properties dialog for the row (nil: a new tool); it hands nothing back.
    void EditTool(int Row);

private:
    // Swaps the selected row with its neighbour at Offset and selects the moved tool.
    void MoveSelected(int Offset);
    int SelectedRow() const;
};

class TExternalToolPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TExternalToolPropertiesDialog(QWidget *AOwner = nullptr);

    QLineEdit *TitleEdit = nullptr;
    TFileNameEdit *ProgramFileNameEdit = nullptr;
    QLineEdit *WorkingDirectoryEdit = nullptr;
    QLineEdit *ParametersEdit = nullptr;
    QTreeWidget *MacrosListView = nullptr;
    QPushButton *InsertMacroBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QTimer *IdleTimer = nullptr;

    QString Title() const;
    void SetTitle(const QString &Value);
    QString ProgramName() const;
    QString Parameters() const;
    void SetParameters(const QString &Value);

    void IdleTimerTimer();
    void InsertMacroBtnClick();
    void MacrosListViewDblClick();
    // A chosen program names the tool when it has no title yet.
    void ProgramFileNameEditAcceptFileName(QString &FileName);
    void WorkingDirectoryBtnClick();
};

void ShowExternalToolsDialog(QWidget *Parent = nullptr);
