/*
 * Builds and runs the controls two profile dialogs have in common: a list of rows with check
 * boxes, a file field, and OK and Cancel. Derived classes fill the list through AddRow, caption
 * the file label and connect OK, which is left unconnected here. The check marks in the list are
 * the only record of what is chosen; CheckedNames reads them back when asked. A repeating timer,
 * rather than change signals, derives the button states from the list and the file field.
 * CopyConnectionProfile stands apart from the dialog and moves one profile between two
 * configurations, slot to slot.
 */
#include "shell/dialogs/connectionsfiledlg.h"

#include "controls/FileNameEdit.h"
#include "controls/MListView.h"
#include "controls/MTreeView.h"
#include "core/connectionconfig.h"
#include "resources/uistrings.h"
#include "shell/dialogs/connectiondlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

void CopyConnectionProfile(const TConnectionConfig &Source, int SourceIndex,
                           TConnectionConfig &Target, int TargetIndex)
{
    const int s = SourceIndex, t = TargetIndex;
    // Clearing has to come first: several values below are written only under a condition, and a
    // value skipped there would otherwise remain from the slot's former profile.
    Target.ClearConnection(t);
    Target.SetName(t, Source.GetName(s));
    Target.SetProtocol(t, Source.GetProtocol(s));
    Target.SetHostName(t, Source.GetHostName(s));
    Target.SetPort(t, Source.GetPort(s));
    Target.SetUser(t, Source.GetUser(s));
    Target.SetSavePassword(t, Source.GetSavePassword(s));
    Target.SetPassword(t, Source.GetPassword(s));
    Target.SetDatabase(t, Source.GetDatabase(s));
    Target.SetAutoCommit(t, Source.GetAutoCommit(s));
    Target.SetEncrypted(t, Source.GetEncrypted(s));
    Target.SetComment(t, Source.GetComment(s));
    // From here to the role name an empty value is not written at all, so the slot stays as
    // ClearConnection left it.
    if (const QString v = Source.GetConnectAs(s); !v.isEmpty())
        Target.SetConnectAs(t, v);
    if (const QString v = Source.GetConnectMethod(s); !v.isEmpty())
        Target.SetConnectMethod(t, v);
    if (const QString v = Source.GetCharset(s); !v.isEmpty())
        Target.SetCharset(t, v);
    if (const QString v = Source.GetDialect(s); !v.isEmpty())
        Target.SetDialect(t, v);
    if (const QString v = Source.GetRoleName(s); !v.isEmpty())
        Target.SetRoleName(t, v);
    // For this index and for NTAuth, -1 means there is nothing to copy. 0 is a real value and is
    // written.
    if (const int method = Source.GetConnectMethodIndex(s); method != -1)
        Target.SetConnectMethodIndex(t, method);
    if (const int ntAuth = Source.GetNTAuth(s); ntAuth != -1)
        Target.SetNTAuth(t, ntAuth);
    Target.SetOIDAsBLOB(t, Source.GetOIDAsBLOB(s));

    const int attached = Source.GetAttachedDatabaseCount(s);
    // The count is written before the entries. With two attached databases the loop fills n = 0
    // and n = 1; with none, neither a count nor an entry is written.
    if (attached > 0) {
        Target.SetAttachedDatabaseCount(t, attached);
        for (int n = 0; n < attached; ++n) {
            Target.SetAttachedDatabase(t, n, Source.GetAttachedDatabase(s, n));
            Target.SetAttachedAlias(t, n, Source.GetAttachedAlias(s, n));
            Target.SetAttachedEncrypted(t, n, Source.GetAttachedEncrypted(s, n));
            Target.SetAttachedPassword(t, n, Source.GetAttachedPassword(s, n));
        }
    }

    // For a profile without SSL not even the flag is written; the cleared slot stands for "off".
    // The same holds for client authentication inside this block and for SSH below.
    if (Source.GetUseSSL(s)) {
        Target.SetUseSSL(t, true);
        Target.SetSSLMode(t, Source.GetSSLMode(s));
        Target.SetSSLCACert(t, Source.GetSSLCACert(s));
        Target.SetSSLSpecCipher(t, Source.GetSSLSpecCipher(s));
        Target.SetSSLRevocationList(t, Source.GetSSLRevocationList(s));
        if (Source.GetSSLUseAuthen(s)) {
            Target.SetSSLUseAuthen(t, true);
            Target.SetSSLClientKey(t, Source.GetSSLClientKey(s));
            Target.SetSSLClientCert(t, Source.GetSSLClientCert(s));
        }
    }

    if (Source.GetUseSSH(s)) {
        Target.SetUseSSH(t, true);
        Target.SetSSHHostName(t, Source.GetSSHHostName(s));
        Target.SetSSHPort(t, Source.GetSSHPort(s));
        Target.SetSSHUser(t, Source.GetSSHUser(s));
        Target.SetSSHAuthen(t, Source.GetSSHAuthen(s));
        Target.SetSSHSavePassword(t, Source.GetSSHSavePassword(s));
        Target.SetSSHPassword(t, Source.GetSSHPassword(s));
        Target.SetSSHPrivateKey(t, Source.GetSSHPrivateKey(s));
    }
}

// A derived class must still set the text of FileLabel and connect OKBtn. Cancel already works,
// because NewOKCancelRow connects it to reject.
TConnectionsFileDialog::TConnectionsFileDialog(QWidget *AOwner) : QDialog(AOwner)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ConnectionsList = Named(new TMListView(this), "ConnectionsList");
    ConnectionsList->setHeaderHidden(true);
    ConnectionsList->setRootIsDecorated(false);
    ConnectionsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ConnectionsList->setSelectionBehavior(QAbstractItemView::SelectRows);
    ConnectionsLabel = new QLabel(UIStrings::ConnectionsLabel(), this);
    ConnectionsLabel->setBuddy(ConnectionsList);
    SelectAllBtn = Named(new QPushButton(UIStrings::SelectAll(), this), "SelectAllBtn");
    // Without this the button would become the default while it has the focus, and Enter would
    // press it instead of OK.
    SelectAllBtn->setAutoDefault(false);
    SelectAllBtn->setEnabled(false);
    UnselectAllBtn = Named(new QPushButton(UIStrings::UnselectAll(), this), "UnselectAllBtn");
    UnselectAllBtn->setAutoDefault(false);
    FileEdit = new TFileNameEdit(this);
    FileLabel = new QLabel(this);
    FileLabel->setBuddy(FileEdit);
    QHBoxLayout *buttons = NewOKCancelRow(this, OKBtn, CancelBtn, "OKBtn", "CancelBtn");
    // OK stays off until a timer tick finds both a checked row and a file name.
    OKBtn->setEnabled(false);

    auto *listButtons = new QVBoxLayout;
    listButtons->addWidget(SelectAllBtn);
    listButtons->addWidget(UnselectAllBtn);
    listButtons->addStretch();
    auto *list = new QHBoxLayout;
    list->addWidget(ConnectionsList, 1);
    list->addLayout(listButtons);
    ExtraLayout = new QVBoxLayout;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FileLabel);
    layout->addWidget(FileEdit);
    layout->addWidget(ConnectionsLabel);
    layout->addLayout(list, 1);
    layout->addLayout(ExtraLayout);
    layout->addLayout(buttons);

    connect(SelectAllBtn, &QPushButton::clicked, this, [this] { SelectAllBtnClick(); });
    connect(UnselectAllBtn, &QPushButton::clicked, this, [this] { UnselectAllBtnClick(); });
    connect(ConnectionsList, &QTreeWidget::itemDoubleClicked, this,
            [this] { ConnectionsListDblClick(); });
    IdleTimer = new QTimer(this);
    IdleTimer->setObjectName(QStringLiteral("IdleTimer"));
    // Button states may lag behind a click or a typed character by about this interval, in
    // milliseconds.
    IdleTimer->setInterval(100);
    connect(IdleTimer, &QTimer::timeout, this, [this] { IdleTimerTimer(); });
    IdleTimer->start();
    resize(400, 360);
}

int TConnectionsFileDialog::CheckedCount() const
{
    // Counting the collected names keeps the count and the list of names under one rule for what
    // is checked.
    return int(CheckedNames().size());
}

QStringList TConnectionsFileDialog::CheckedNames() const
{
    QStringList names;
    for (int i = 0; i < ConnectionsList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ConnectionsList->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            names.append(item->text(0));
    }
    return names;
}

void TConnectionsFileDialog::AddRow(const QString &Caption, int ImageIndex)
{
    // Giving the list as parent appends the row at its end and makes the list its owner.
    auto *item = new QTreeWidgetItem(ConnectionsList, {Caption});
    // The user may tick the row but not edit its caption, since CheckedNames returns the caption
    // as the profile's name.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(0, Qt::Checked);
    ConnectionsList->SetItemImageIndex(item, ImageIndex);
}

// Recomputes the three states from scratch on each tick. With 3 rows and 2 checked, both selection
// buttons are on; with all 3 checked only Unselect All is; with an empty list all are off, OK
// included. A file name of blanks counts as none.
void TConnectionsFileDialog::IdleTimerTimer()
{
    const int rows = ConnectionsList->topLevelItemCount();
    const int checked = CheckedCount();
    SelectAllBtn->setEnabled(rows > 0 && checked < rows);
    UnselectAllBtn->setEnabled(checked > 0);
    OKBtn->setEnabled(checked > 0 && !FileEdit->FileName().trimmed().isEmpty());
}

// Changes the rows only; the buttons follow on the next timer tick.
void TConnectionsFileDialog::SetAllChecked(bool Checked)
{
    for (int i = 0; i < ConnectionsList->topLevelItemCount(); ++i)
        ConnectionsList->topLevelItem(i)->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
}

void TConnectionsFileDialog::SelectAllBtnClick()
{
    SetAllChecked(true);
}

void TConnectionsFileDialog::UnselectAllBtnClick()
{
    SetAllChecked(false);
}

void TConnectionsFileDialog::ConnectionsListDblClick()
{
    // There may be no current row, for instance in an empty list, and then nothing is toggled.
    QTreeWidgetItem *item = ConnectionsList->currentItem();
    if (item)
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
