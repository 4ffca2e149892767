#include "data/import/importdlg.h"

#include "data/import/importfrm.h"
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

TImportDialog::TImportDialog(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(UIStrings::ImportDataCaption());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);
    ImportCtrl = new TImportFrame(this);
    layout->addWidget(ImportCtrl, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKBtn = new QPushButton(UIStrings::OK(), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setAutoDefault(false);
    CancelBtn = new QPushButton(UIStrings::Close(), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    ImportStatusBar = new QStatusBar(this);
    ImportStatusBar->setObjectName(QStringLiteral("ImportStatusBar"));
    ImportStatusBar->setSizeGripEnabled(false);
    layout->addWidget(ImportStatusBar);
    IdleTimer = new QTimer(this);
    IdleTimer->setObjectName(QStringLiteral("IdleTimer"));
    IdleTimer->setInterval(100);

    connect(OKBtn, &QPushButton::clicked, this, &TImportDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(IdleTimer, &QTimer::timeout, this, &TImportDialog::IdleTimerTimer);
    ImportCtrl->OnMessage = [this](const QString &Text, bool IsError) {
        ShowStatusMessage(Text, IsError);
    };
    ImportCtrl->OnProgress = [this](qint64 Rows) {
        ShowStatusMessage(UIStrings::ImportRowsProgress(Rows), false);
    };
    // FormCreate: the Options tab first.
    ImportCtrl->ImportPageControl->setCurrentWidget(ImportCtrl->OptionsTab);
    IdleTimer->start();
}

TImportDialog::~TImportDialog() = default;

void TImportDialog::SetNodeResolver(const TNodeResolver &Resolver)
{
    ImportCtrl->SetNodeResolver(Resolver);
}

void TImportDialog::SetNode(QTreeWidgetItem *FolderNode)
{
    ImportCtrl->SetParentNode(FolderNode);
    if (!FolderNode)
        return;
    ImportCtrl->SetDatabase(GetNodeDatabaseName(FolderNode));
    ImportCtrl->SetSchema(GetNodeSchemaName(FolderNode));
    ImportCtrl->SetConnection(GetNodeConnection(FolderNode));
}

void TImportDialog::SetObjectName(const QString &Name)
{
    ImportCtrl->SetObjectName(Name);
}

void TImportDialog::SetObjectType(TItemType Type)
{
    ImportCtrl->SetObjectType(Type);
}

void TImportDialog::SetTreeView(TMTreeView *Tree)
{
    ImportCtrl->SetTreeView(Tree);
}

void TImportDialog::SetOnObjectChanged(const TObjectChangedEvent &Handler)
{
    ImportCtrl->OnObjectChanged = Handler;
}

void TImportDialog::LoadObjects()
{
    ImportCtrl->LoadObjects();
}

void TImportDialog::IdleTimerTimer()
{
    const bool busy = ImportCtrl->Busy();
    CancelBtn->setEnabled(!busy);
    OKBtn->setText(busy ? UIStrings::Stop() : UIStrings::OK());
}

void TImportDialog::OKBtnClick()
{
    if (ImportCtrl->Busy())
        ImportCtrl->Stop();
    else
        ImportCtrl->StartImport();
    IdleTimerTimer();
}

void TImportDialog::ShowStatusMessage(const QString &Text, bool IsError)
{
    if (!IsError)
        ImportStatusBar->showMessage(Text);
}

void TImportDialog::done(int Result)
{
    if (ImportCtrl->Busy())
        return;
    ImportCtrl->SaveSettings();
    QDialog::done(Result);
}

void TImportDialog::closeEvent(QCloseEvent *Event)
{
    if (ImportCtrl->Busy()) {
        Event->ignore();
        return;
    }
    QDialog::closeEvent(Event);
}

void TImportDialog::keyPressEvent(QKeyEvent *Event)
{
    const int key = Event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (OKBtn->isEnabled())
            OKBtn->click();
        Event->accept();
        return;
    }
    if (key == Qt::Key_Escape) {
        if (CancelBtn->isEnabled())
            CancelBtn->click();
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

bool ImportIntoTable(TConnectionFrame &Page)
{
    if (Page.GetObjectType() != ItemType::Table)
        return false;
    TImportDialog dialog(&Page);
    dialog.SetNodeResolver(Page.NodeResolver);
    dialog.SetNode(Page.GetParentNode());
    dialog.SetObjectName(Page.GetObjectName());
    dialog.SetObjectType(Page.GetObjectType());
    dialog.SetTreeView(Page.TreeView);
    dialog.SetOnObjectChanged(Page.OnObjectChanged);
    dialog.LoadObjects();
    return dialog.exec() != QDialog::Rejected;
}

namespace
{
// The "Import Data ..." command of the tree and the objects list opens this dialog, handed its
// settings in the order the dialog expects them.
bool ShowImportDialog(const TImportRequest &Request)
{
    TImportDialog dialog(QApplication::activeWindow());
    dialog.SetNodeResolver(Request.Resolver);
    dialog.SetNode(Request.Folder);
    dialog.SetObjectName(Request.ObjectName);
    dialog.SetObjectType(Request.ObjectType);
    dialog.SetTreeView(Request.Tree);
    dialog.SetOnObjectChanged(Request.OnObjectChanged);
    dialog.LoadObjects();
    return dialog.exec() != QDialog::Rejected;
}

const bool ImportRegistered = (CommandDialogs::SetImport(&ShowImportDialog), true);
} // namespace
