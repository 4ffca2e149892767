/*
 * Builds the widgets of a routine designer's Definition tab, with its two tool buttons, and of a
 * Comment tab, and hands them back as plain pointers. BuildTSQLRoutineLayout hangs everything on
 * the frame's tool bar and page control and returns the filled struct; the caller passes that
 * struct to SetTSQLResultsVisible to show or hide the result area. No clicks are connected here.
 * The tab widgets belong to Qt's parent tree, so the pointers are good for as long as the frame's
 * pages live.
 */
#include "shell/designer/tsqlroutinelayout.h"

#include "resources/uistrings.h"
#include "shell/designer/commentfrm.h"
#include "shell/designer/designobjectfrm.h"
#include "shell/designer/syneditfrm.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
constexpr int RunImage = 24;
constexpr int StopImage = 25;
} // namespace

TTSQLRoutineLayout BuildTSQLRoutineLayout(TDesignObjectFrame *Frame, int Dialect)
{
    TTSQLRoutineLayout l;
    Frame->DesignToolBar->addSeparator();
    l.RunBtn = AddDesignToolButton(Frame->DesignToolBar, QStringLiteral("RunBtn"),
                                   UIStrings::TSQLRunBtn(), RunImage);
    l.StopBtn = AddDesignToolButton(Frame->DesignToolBar, QStringLiteral("StopBtn"),
                                    UIStrings::Stop(), StopImage);
    // Nothing runs yet. The state is set on the default action because a tool button follows its
    // action's enabled state.
    l.StopBtn->defaultAction()->setEnabled(false);

    l.DefinitionTab = new QWidget;
    l.DefinitionTab->setObjectName(QStringLiteral("DefinitionTab"));
    auto *tab = new QVBoxLayout(l.DefinitionTab);
    tab->setContentsMargins(0, 0, 0, 0);

    l.ParamPanel = new QWidget(l.DefinitionTab);
    l.ParamPanel->setObjectName(QStringLiteral("ParamPanel"));
    auto *params = new QHBoxLayout(l.ParamPanel);
    params->setContentsMargins(4, 4, 4, 4);
    l.ParamLabel = new QLabel(UIStrings::TSQLParameterLabel(), l.ParamPanel);
    l.ParamLabel->setObjectName(QStringLiteral("ParamLabel"));
    l.ParameterEdit = new QLineEdit(l.ParamPanel);
    l.ParameterEdit->setObjectName(QStringLiteral("ParameterEdit"));
    l.ReturnTypeLabel = new QLabel(UIStrings::TSQLReturnTypeLabel(), l.ParamPanel);
    l.ReturnTypeLabel->setObjectName(QStringLiteral("ReturnTypeLabel"));
    l.ReturnTypeComboBox = new QComboBox(l.ParamPanel);
    l.ReturnTypeComboBox->setObjectName(QStringLiteral("ReturnTypeComboBox"));
    // Editable, so that a type missing from the list can be typed, such as varchar(30). No items
    // are added here.
    l.ReturnTypeComboBox->setEditable(true);
    l.ReturnTypeComboBox->setMinimumWidth(160);
    params->addWidget(l.ParamLabel);
    params->addWidget(l.ParameterEdit, 1);
    params->addWidget(l.ReturnTypeLabel);
    params->addWidget(l.ReturnTypeComboBox);
    tab->addWidget(l.ParamPanel);

    l.DefinitionFrameSplitter = new QSplitter(Qt::Vertical, l.DefinitionTab);
    l.DefinitionFrameSplitter->setObjectName(QStringLiteral("DefinitionFrameSplitter"));
    // Neither half can be dragged down to nothing; the result area disappears through
    // SetTSQLResultsVisible instead.
    l.DefinitionFrameSplitter->setChildrenCollapsible(false);
    // Made without a parent: the splitter takes ownership in addWidget.
    l.DefinitionFrame = new TSynEditFrame;
    l.DefinitionFrame->setObjectName(QStringLiteral("DefinitionFrame"));
    l.DefinitionFrame->SetSQLDialect(Dialect);
    l.DefinitionFrameSplitter->addWidget(l.DefinitionFrame);
    l.ResultPageControl = new QTabWidget;
    l.ResultPageControl->setObjectName(QStringLiteral("ResultPageControl"));
    l.MessageTab = new QWidget;
    l.MessageTab->setObjectName(QStringLiteral("MessageTab"));
    auto *messages = new QVBoxLayout(l.MessageTab);
    messages->setContentsMargins(0, 0, 0, 0);
    l.MsgEdit = new QPlainTextEdit(l.MessageTab);
    l.MsgEdit->setObjectName(QStringLiteral("MsgEdit"));
    l.MsgEdit->setReadOnly(true);
    messages->addWidget(l.MsgEdit);
    l.ResultPageControl->addTab(l.MessageTab, UIStrings::TSQLMessageTab());
    l.DefinitionFrameSplitter->addWidget(l.ResultPageControl);
    // Extra height goes to the editor at index 0, while the result area keeps its size.
    l.DefinitionFrameSplitter->setStretchFactor(0, 1);
    tab->addWidget(l.DefinitionFrameSplitter, 1);
    Frame->PageControl->addTab(l.DefinitionTab, UIStrings::DefinitionTab());
    // Comes after both widgets are in the splitter, since handle(1) exists from the second one on.
    SetTSQLResultsVisible(l, false);
    return l;
}

void SetTSQLResultsVisible(const TTSQLRoutineLayout &Layout, bool Visible)
{
    Layout.ResultPageControl->setVisible(Visible);
    // Handle 1 is the bar between editor and results; handle 0 lies before the first widget and Qt
    // keeps it hidden.
    if (QSplitterHandle *handle = Layout.DefinitionFrameSplitter->handle(1))
        handle->setVisible(Visible);
}

QWidget *AddTSQLCommentTab(TDesignObjectFrame *Frame, QPlainTextEdit **Memo)
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("CommentTab"));
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *comment = new TCommentFrame(tab);
    comment->setObjectName(QStringLiteral("ComFrm"));
    layout->addWidget(comment);
    Frame->PageControl->addTab(tab, UIStrings::CommentTab());
    // Memo may be null when the caller has no use for the edit. The edit belongs to the comment
    // frame and goes with the tab.
    if (Memo)
        *Memo = comment->CommentEdit;
    return tab;
}
