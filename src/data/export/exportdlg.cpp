#include "data/export/exportdlg.h"

#include "data/export/exportfrm.h"
#include "data/export/exportthread.h"
#include "data/transferdialog.h"
#include "resources/uistrings.h"
#include "shell/commands/commanddialogs.h"
#include "shell/itemdata.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

TExportDialog::TExportDialog(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(UIStrings::ExportDataCaption());
    setModal(true);
    resize(560, 620);
    auto *layout = new QVBoxLayout(this);
    ExportCtrl = new TExportFrame(this);
    layout->addWidget(ExportCtrl, 1);

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *buttons = new QHBoxLayout(BottomPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    AddTransferButtons(this, BottomPanel, buttons, OKBtn, CancelBtn);
    layout->addWidget(BottomPanel);
    ExportStatusBar = NewTransferStatusBar(this, "ExportStatusBar");
    layout->addWidget(ExportStatusBar);
    IdleTimer = StartIdleTimer(this, [this] { IdleTimerTimer(); });

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    ExportCtrl->OnMessage = [this](const QString &Text, bool IsError) {
        if (!IsError)
            ExportStatusBar->showMessage(Text);
    };
    ExportCtrl->ExportPageControl->setCurrentWidget(ExportCtrl->OptionsTab);
}

// The frame, a child, stops its worker and waits for it as it goes.
TExportDialog::~TExportDialog() = default;

void TExportDialog::SetNode(QTreeWidgetItem *Node)
{
    ExportCtrl->SetParentNode(Node);
    if (!Node)
        return;
    ExportCtrl->SetDatabase(GetNodeDatabaseName(Node));
    ExportCtrl->SetSchema(GetNodeSchemaName(Node));
    ExportCtrl->SetConnection(GetNodeConnection(Node));
}

void TExportDialog::SetSingleDataSet(bool Value)
{
    ExportCtrl->SetSingleDataSet(Value);
}

bool TExportDialog::GetSingleDataSet() const
{
    return ExportCtrl->GetSingleDataSet();
}

void TExportDialog::SetObjectName(const QString &Name)
{
    ExportCtrl->SetObjectName(Name);
}

void TExportDialog::SetDataSet(TDataSet *Value)
{
    ExportCtrl->SetDataSet(Value);
}

void TExportDialog::LoadObjects()
{
    ExportCtrl->LoadObjects();
}

void TExportDialog::SelectObjects(const TNodeArray &Nodes)
{
    ExportCtrl->SelectNodes(Nodes);
}

bool TExportDialog::IsRunning() const
{
    return ExportCtrl->IsRunning();
}

void TExportDialog::IdleTimerTimer()
{
    const bool running = IsRunning();
    CancelBtn->setEnabled(!running);
    OKBtn->setText(running ? UIStrings::Stop() : UIStrings::OK());
}

void TExportDialog::OKBtnClick()
{
    if (IsRunning())
        ExportCtrl->StopExport();
    else
        ExportCtrl->StartExport();
}

void TExportDialog::keyPressEvent(QKeyEvent *Event)
{
    if (!PressTransferKey(Event, OKBtn, CancelBtn))
        QDialog::keyPressEvent(Event);
}

void TExportDialog::done(int Result)
{
    if (IsRunning())
        return;
    ExportCtrl->SaveSettings();
    QDialog::done(Result);
}

void TExportDialog::closeEvent(QCloseEvent *Event)
{
    if (IsRunning()) {
        Event->ignore();
        return;
    }
    QDialog::closeEvent(Event);
}

namespace
{
// The "Export Data ..." command opens this dialog: the container's objects listed, the nodes'
// rows checked.
bool ShowExportDialog(const TExportRequest &Request)
{
    TExportDialog dialog(QApplication::activeWindow());
    dialog.SetNode(Request.Node);
    if (!Request.ObjectName.isEmpty())
        dialog.SetObjectName(Request.ObjectName);
    dialog.SetSingleDataSet(Request.SingleDataSet);
    dialog.LoadObjects();
    dialog.SelectObjects(Request.Nodes);
    return dialog.exec() != QDialog::Rejected;
}

const bool ExportRegistered = (CommandDialogs::SetExport(&ShowExportDialog), true);
} // namespace
