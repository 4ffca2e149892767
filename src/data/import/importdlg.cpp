/*
 * Wraps the import frame in a modal dialog and opens it for a table page or for the import
 * command. The opener passes the target through the setters, which hand it on to the frame, and
 * calls LoadObjects last. From then on the frame's Busy state rules the dialog: it decides whether
 * OK starts or stops a run, and done and closeEvent refuse to close while it is set. The idle
 * timer brings the buttons in line with that state.
 */
#include "data/import/importdlg.h"

#include "data/import/importfrm.h"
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

TImportDialog::TImportDialog(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(UIStrings::ImportDataCaption());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);
    ImportCtrl = new TImportFrame(this);
    layout->addWidget(ImportCtrl, 1);
    auto *buttons = new QHBoxLayout;
    AddTransferButtons(this, this, buttons, OKBtn, CancelBtn);
    layout->addLayout(buttons);
    ImportStatusBar = NewTransferStatusBar(this, "ImportStatusBar");
    layout->addWidget(ImportStatusBar);

    connect(OKBtn, &QPushButton::clicked, this, &TImportDialog::OKBtnClick);
    // The frame reports through these handlers, which capture the dialog; the frame is its child
    // and so does not outlive it.
    ImportCtrl->OnMessage = [this](const QString &Text, bool IsError) {
        ShowStatusMessage(Text, IsError);
    };
    ImportCtrl->OnProgress = [this](qint64 Rows) {
        ShowStatusMessage(UIStrings::ImportRowsProgress(Rows), false);
    };
    // FormCreate: the Options tab first.
    ImportCtrl->ImportPageControl->setCurrentWidget(ImportCtrl->OptionsTab);
    IdleTimer = StartIdleTimer(this, [this] { IdleTimerTimer(); });
}

TImportDialog::~TImportDialog() = default;

void TImportDialog::SetNodeResolver(const TNodeResolver &Resolver)
{
    ImportCtrl->SetNodeResolver(Resolver);
}

// Without a folder only the parent node is passed on, and the frame keeps its earlier database,
// schema and connection.
void TImportDialog::SetNode(QTreeWidgetItem *FolderNode)
{
    ImportCtrl->SetParentNode(FolderNode);
    if (!FolderNode)
        return;
    ImportCtrl->SetDatabase(GetNodeDatabaseName(FolderNode));
    ImportCtrl->SetSchema(GetNodeSchemaName(FolderNode));
    ImportCtrl->SetConnection(GetNodeConnection(FolderNode));
}

// Names the import's target. It differs only in case from QObject's setObjectName, which the
// constructor uses for the widget itself.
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

// Polling lets the buttons also follow a run that ends by itself, without a click.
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
    // Updates the buttons at once instead of at the next tick of the timer.
    IdleTimerTimer();
}

void TImportDialog::ShowStatusMessage(const QString &Text, bool IsError)
{
    if (!IsError)
        ImportStatusBar->showMessage(Text);
}

// accept and reject both end here, so this one test covers the ways of closing that go through
// them, and the settings are saved whether the dialog was confirmed or cancelled.
void TImportDialog::done(int Result)
{
    if (ImportCtrl->Busy())
        return;
    ImportCtrl->SaveSettings();
    QDialog::done(Result);
}

void TImportDialog::closeEvent(QCloseEvent *Event)
{
    // The event is ignored explicitly so that the window stays open. When idle, the base class
    // calls reject, which leads to done and saves the settings.
    if (ImportCtrl->Busy()) {
        Event->ignore();
        return;
    }
    QDialog::closeEvent(Event);
}

void TImportDialog::keyPressEvent(QKeyEvent *Event)
{
    if (!PressTransferKey(Event, OKBtn, CancelBtn))
        QDialog::keyPressEvent(Event);
}

bool ImportIntoTable(TConnectionFrame &Page)
{
    // A page of another kind gets the same answer as a cancelled dialog, without one being shown.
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

// The initialiser registers the function during static initialisation; the comma expression then
// yields true for the constant.
const bool ImportRegistered = (CommandDialogs::SetImport(&ShowImportDialog), true);
} // namespace
