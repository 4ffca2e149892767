#include "shell/dialogs/sqliteconnectiondlg.h"

#include <QDir>
#include <QFileInfo>

#include "controls/FileNameEdit.h"
#include "controls/MListView.h"
#include "core/mconnection.h"
#include "platform/exception.h"
#include "resources/resstrings.h"
#include "resources/uistrings.h"
#include "shell/dialogs/sqliteattachdatabasedlg.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{
constexpr int DataRole = Qt::UserRole;

QString FileNameOnly(const QString &FileName)
{
    qsizetype slash = FileName.lastIndexOf(QLatin1Char('\\'));
    if (slash < 0)
        slash = FileName.lastIndexOf(QLatin1Char('/'));
    return FileName.mid(slash + 1);
}
} // namespace

QString SQLiteProfileName(const QString &FileName)
{
    const QString name = FileNameOnly(FileName);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString SQLiteAliasName(const QString &FileName)
{
    const QString name = FileNameOnly(FileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString SQLiteDatabaseFileName(const QString &FileName)
{
    return FileName.contains(QLatin1Char('.')) ? FileName : FileName + QStringLiteral(".db");
}

TSQLiteConnectionDialog::TSQLiteConnectionDialog(QWidget *AOwner) : TConnectionDialog(AOwner)
{
    setObjectName(QStringLiteral("TSQLiteConnectionDialog"));
    setWindowTitle(UIStrings::SQLiteConnectionCaption());
    Protocol = QStringLiteral("sqlite");
    DatabaseFileNameEdit = NewFileEdit("DatabaseFileNameEdit", UIStrings::SQLiteDatabaseFilter());
    DatabaseFileNameEdit->OnAcceptFileName = [this](QString &FileName) {
        DatabaseFileNameEditAcceptFileName(FileName);
    };
    AddGeneralRow(UIStrings::DatabaseLabel(), DatabaseFileNameEdit);
    EncryptedCheckBox = NewCheckBox("EncryptedCheckBox", UIStrings::Encrypted(), false);
    AddGeneralWidget(EncryptedCheckBox);
    PasswordEdit = NewPasswordEdit("PasswordEdit");
    PasswordLabel = AddGeneralRow(UIStrings::PasswordLabel(), PasswordEdit);
    PasswordLabel->setObjectName(QStringLiteral("PasswordLabel"));
    SavePasswordCheckBox = NewCheckBox("SavePasswordCheckBox", UIStrings::SavePassword(), true);
    AddGeneralWidget(SavePasswordCheckBox);
    AutoCommitCheckBox = NewCheckBox("AutoCommitCheckBox", UIStrings::AutoCommit(), true);
    AddGeneralWidget(AutoCommitCheckBox);

    AttachedDatabasesTab = Named(new QWidget(ConnectionPageControl), "AttachedDatabasesTab");
    ConnectionPageControl->insertTab(1, AttachedDatabasesTab, UIStrings::AttachedDatabasesTab());
    AttachDatabaseToolBar = Named(new QToolBar(AttachedDatabasesTab), "AttachDatabaseToolBar");
    AttachDatabaseToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto button = [this](const char *Name, const QString &Caption) {
        QAction *action = AttachDatabaseToolBar->addAction(Caption);
        action->setObjectName(QString::fromLatin1(Name));
        return action;
    };
    AddBtn = button("AddBtn", UIStrings::AddButton());
    DeleteBtn = button("DeleteBtn", UIStrings::DeleteButton());
    ModifyBtn = button("ModifyBtn", UIStrings::ModifyButton());
    AttachDatabaseToolBar->addSeparator();
    MoveUpBtn = button("MoveUpBtn", UIStrings::MoveUpButton());
    MoveDownBtn = button("MoveDownBtn", UIStrings::MoveDownButton());
    AttachedDatabasesListView =
        Named(new TMListView(AttachedDatabasesTab), "AttachedDatabasesListView");
    AttachedDatabasesListView->setColumnCount(3);
    AttachedDatabasesListView->setHeaderLabels(
        {UIStrings::AliasColumn(), UIStrings::DatabaseColumn(), UIStrings::EncryptedColumn()});
    AttachedDatabasesListView->setColumnWidth(0, 120);
    AttachedDatabasesListView->setColumnWidth(1, 180);
    AttachedDatabasesListView->setColumnWidth(2, 80);
    AttachedDatabasesListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    AttachedDatabasesListView->setRootIsDecorated(false);
    auto *tab = new QVBoxLayout(AttachedDatabasesTab);
    tab->addWidget(AttachDatabaseToolBar);
    tab->addWidget(AttachedDatabasesListView, 1);

    HideTab(AdvanceTab);
    EnableButtons(false);
    connect(EncryptedCheckBox, &QCheckBox::toggled, this, [this] { EncryptedCheckBoxChange(); });
    connect(DatabaseFileNameEdit, &TFileNameEdit::Changed, this,
            [this] { DatabaseFileNameEditChange(); });
    connect(AddBtn, &QAction::triggered, this, [this] { AddBtnClick(); });
    connect(DeleteBtn, &QAction::triggered, this, [this] { DeleteBtnClick(); });
    connect(ModifyBtn, &QAction::triggered, this, [this] { ModifyBtnClick(); });
    connect(MoveUpBtn, &QAction::triggered, this, [this] { MoveUpBtnClick(); });
    connect(MoveDownBtn, &QAction::triggered, this, [this] { MoveDownBtnClick(); });
    connect(AttachedDatabasesListView, &QTreeWidget::itemDoubleClicked, this,
            [this] { AttachedDatabasesListViewDblClick(); });
    EncryptedCheckBoxChange();
    StartIdleTimer();
    IdleTimerTimer();
    resize(440, 330);
}

QString TSQLiteConnectionDialog::ConnectionName() const
{
    const QString name = ConnectionNameEdit->text().trimmed();
    return name.isEmpty() ? SQLiteProfileName(Database()) : name;
}

QString TSQLiteConnectionDialog::Database() const
{
    return DatabaseFileNameEdit->FileName().trimmed();
}

void TSQLiteConnectionDialog::SetDatabase(const QString &Value)
{
    DatabaseFileNameEdit->SetFileName(Value);
}

bool TSQLiteConnectionDialog::Encrypted() const
{
    return EncryptedCheckBox->isChecked();
}

void TSQLiteConnectionDialog::SetEncrypted(bool Value)
{
    EncryptedCheckBox->setChecked(Value);
    EncryptedCheckBoxChange();
}

int TSQLiteConnectionDialog::AttachedDatabaseCount() const
{
    return AttachedDatabasesListView->topLevelItemCount();
}

TSQLiteAttachedDatabaseData *TSQLiteConnectionDialog::AttachedDatabases(int Index) const
{
    QTreeWidgetItem *item = AttachedDatabasesListView->topLevelItem(Index);
    return item
               ? item->data(0, DataRole).value<std::shared_ptr<TSQLiteAttachedDatabaseData>>().get()
               : nullptr;
}

void TSQLiteConnectionDialog::ShowRow(QTreeWidgetItem *Item,
                                      const TSQLiteAttachedDatabaseData &Data)
{
    auto data = std::make_shared<TSQLiteAttachedDatabaseData>(Data);
    if (!data->Encrypted)
        data->Password.clear();
    // The saved key goes only with a key typed or with the encryption.
    if (!data->Encrypted || !data->Password.isEmpty())
        data->SavedIndex = -1;
    Item->setText(0, data->AliasName);
    Item->setText(1, data->Database);
    Item->setText(2, data->Encrypted ? UIStrings::YesWord() : UIStrings::NoWord());
    Item->setData(0, DataRole, QVariant::fromValue(data));
}

void TSQLiteConnectionDialog::AddAttachedDatabase(const QString &Database, const QString &AliasName,
                                                  bool Encrypted, const QString &Password,
                                                  int SavedIndex)
{
    ShowRow(new QTreeWidgetItem(AttachedDatabasesListView),
            {Database, AliasName, Encrypted, Password, SavedIndex});
}

void TSQLiteConnectionDialog::EncryptedCheckBoxChange()
{
    PasswordLabel->setEnabled(Encrypted());
    PasswordEdit->setEnabled(PasswordLabel->isEnabled());
    SavePasswordCheckBox->setEnabled(PasswordLabel->isEnabled());
}

void TSQLiteConnectionDialog::DatabaseFileNameEditChange()
{
    EnableButtons(!Database().isEmpty());
}

void TSQLiteConnectionDialog::DatabaseFileNameEditAcceptFileName(QString &FileName)
{
    FileName = SQLiteDatabaseFileName(FileName);
}

int TSQLiteConnectionDialog::SelectedRow() const
{
    QTreeWidgetItem *item = AttachedDatabasesListView->currentItem();
    return item && item->isSelected() ? AttachedDatabasesListView->indexOfTopLevelItem(item) : -1;
}

void TSQLiteConnectionDialog::IdleTimerTimer()
{
    const int row = SelectedRow();
    DeleteBtn->setEnabled(row >= 0);
    ModifyBtn->setEnabled(row >= 0);
    MoveUpBtn->setEnabled(row > 0);
    MoveDownBtn->setEnabled(row >= 0 && row < AttachedDatabaseCount() - 1);
}

void TSQLiteConnectionDialog::AddBtnClick()
{
    TSQLiteAttachDatabaseDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        AddAttachedDatabase(dialog.Database(), dialog.AliasName(), dialog.Encrypted(),
                            dialog.Password());
}

void TSQLiteConnectionDialog::ModifyBtnClick()
{
    const int row = SelectedRow();
    TSQLiteAttachedDatabaseData *data = AttachedDatabases(row);
    if (!data)
        return;
    TSQLiteAttachDatabaseDialog dialog(this);
    dialog.SetAliasName(data->AliasName);
    dialog.SetDatabase(data->Database);
    dialog.SetEncrypted(data->Encrypted);
    dialog.SetPassword(data->Password);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ShowRow(AttachedDatabasesListView->topLevelItem(row),
            {dialog.Database(), dialog.AliasName(), dialog.Encrypted(), dialog.Password(),
             data->SavedIndex});
}

void TSQLiteConnectionDialog::AttachedDatabasesListViewDblClick()
{
    ModifyBtnClick();
}

void TSQLiteConnectionDialog::DeleteBtnClick()
{
    const int row = SelectedRow();
    if (row >= 0)
        delete AttachedDatabasesListView->takeTopLevelItem(row);
}

void TSQLiteConnectionDialog::MoveSelectedRow(int Offset)
{
    const int row = SelectedRow();
    const int other = row + Offset;
    if (row < 0 || other < 0 || other >= AttachedDatabaseCount())
        return;
    AttachedDatabasesListView->ExchangeItems(row, other);
    QTreeWidgetItem *moved = AttachedDatabasesListView->topLevelItem(other);
    AttachedDatabasesListView->clearSelection();
    AttachedDatabasesListView->setCurrentItem(moved);
    moved->setSelected(true);
}

void TSQLiteConnectionDialog::MoveUpBtnClick()
{
    MoveSelectedRow(-1);
}

void TSQLiteConnectionDialog::MoveDownBtnClick()
{
    MoveSelectedRow(1);
}

QString TSQLiteConnectionDialog::TestWouldCreate() const
{
    const QString file = Database();
    if (file.isEmpty() || file == QLatin1String(":memory:") || QFileInfo::exists(file))
        return QString();
    // Connecting makes the file, never the folders above it.
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo(folder).isDir())
        throw Exception(QString::asprintf(ressqlitefoldermissing,
                                          QDir::toNativeSeparators(folder).toUtf8().constData()));
    return UIStrings::SQLiteFileNotYet(file);
}

std::unique_ptr<TMConnection> TSQLiteConnectionDialog::BuildConnection() const
{
    auto connection = std::make_unique<TMConnection>();
    connection->SetProtocol(Protocol);
    if (Encrypted()) {
        connection->SetEncrypted(true);
        connection->SetPassword(Password());
    }
    connection->SetDatabase(Database());
    connection->SetAutoCommit(AutoCommit());
    connection->SetLibraryLocation(ClientLibrary(DatabaseKind::SQLite));
    return connection;
}
