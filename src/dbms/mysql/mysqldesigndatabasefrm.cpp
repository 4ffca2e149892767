/*
 * Edits a database's default character set, collation and grants, and previews the SQL. Opening
 * fills the choice lists from the server before the loaded record is selected in them, because the
 * selection looks its values up there. LoadedDatabase keeps the state last read from the server,
 * and GenerateSQL compares the controls with it to write only the changes. The shared Ready flag
 * is off while code fills the controls, so that their change signals do not mark the database as
 * modified.
 */
#include "dbms/mysql/mysqldesigndatabasefrm.h"

#include "controls/MSynEdit.h"
#include "core/basequery.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "dbms/mysql/mysqldesignerparts.h"
#include "dbms/mysql/mysqlstatements.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/pages/designdatabasepage.h"
#include "shell/pages/pageframes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QScopeGuard>
#include <QTimer>

static const TPageFrameRegistration<TDesignDatabasePage, TMySQLDesignDatabaseFrame>
    Registration(DatabaseKind::MySQL);

namespace
{

constexpr int GranteeImage = 28;
// Joins a character set's name and description in the list, as in "utf8 -- UTF-8 Unicode". Readers
// of the list take the text before the first separator as the name.
const QString CharsetSeparator = QStringLiteral(" -- ");

QComboBox *ListCombo(QWidget *Parent, const QString &Name)
{
    auto *combo = new QComboBox(Parent);
    combo->setObjectName(Name);
    combo->setEditable(false);
    combo->setMinimumWidth(300);
    return combo;
}

// The list's entries: an empty one first, then the others sorted.
void FillSorted(QComboBox *Combo, QStringList Items)
{
    Items.sort(Qt::CaseInsensitive);
    Combo->clear();
    Combo->addItem(QString());
    Combo->addItems(Items);
}

} // namespace

TMySQLDesignDatabaseFrame::TMySQLDesignDatabaseFrame(QWidget *AOwner) : TDesignObjectFrame(AOwner)
{
    setObjectName(QStringLiteral("TMySQLDesignDatabaseFrame"));

    GeneralTab = new QWidget;
    GeneralTab->setObjectName(QStringLiteral("GeneralTab"));
    auto *form = new QFormLayout(GeneralTab);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    CharacterSetComboBox = ListCombo(GeneralTab, QStringLiteral("CharacterSetComboBox"));
    CollationComboBox = ListCombo(GeneralTab, QStringLiteral("CollationComboBox"));
    form->addRow(UIStrings::CharacterSetLabel(), CharacterSetComboBox);
    form->addRow(UIStrings::CollationLabel(), CollationComboBox);
    PageControl->addTab(GeneralTab, UIStrings::GeneralTab());

    DBPrivilegesFrame = new TPrivilegesFrame;
    DBPrivilegesFrame->setObjectName(QStringLiteral("DBPrivilegesFrame"));
    // The 5.0 list stands in until a connection is there to tell the server's version;
    // SetConnection and FillLists replace it.
    DBPrivilegesFrame->SetPrivilegeItems(MySQLDatabasePrivilegeItems(MySQLVersion50));
    DBPrivilegesFrame->SetShowGrantOption(false);
    SecurityTab = DesignerTab(DBPrivilegesFrame, QStringLiteral("SecurityTab"));
    PageControl->addTab(SecurityTab, UIStrings::SecurityTab());

    PreviewFrame = CreateMySQLPreviewFrame(this);
    PreviewTab = DesignerTab(PreviewFrame, QStringLiteral("PreviewTab"));
    PageControl->addTab(PreviewTab, UIStrings::SQLPreviewTab());

    connect(CharacterSetComboBox, &QComboBox::currentIndexChanged, this,
            [this] { CharacterSetComboBoxChange(); });
    connect(CollationComboBox, &QComboBox::currentIndexChanged, this,
            [this] { CharacterSetComboBoxChange(); });
    // activated fires only for a choice made by the user, so code that sets the index must refill
    // the collations itself, as SelectCharacterSet does.
    connect(CharacterSetComboBox, &QComboBox::activated, this,
            [this] { CharacterSetComboBoxSelect(); });
    // This calls the base method directly, because the override would pass the flag back into the
    // frame that has just reported the change.
    DBPrivilegesFrame->OnPrivilegesChange = [this](TPrivilegesFrame *) {
        if (Ready)
            TDesignObjectFrame::SetModified(true);
    };
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlPageChanged(); });

    IdleTimer = CreateIdleTimer(this, [this] { IdleTimerTimer(); });
    UpdateCommandStates();
}

TMySQLDesignDatabaseFrame::~TMySQLDesignDatabaseFrame()
{
    // The timer's callback uses this frame, so it is stopped before the members go.
    IdleTimer->stop();
}

// Falls back to Database while the object has no name of its own.
QString TMySQLDesignDatabaseFrame::DatabaseName() const
{
    const QString name = GetObjectName();
    return name.isEmpty() ? Database : name;
}

void TMySQLDesignDatabaseFrame::SetConnection(TMConnection *Value)
{
    TDesignObjectFrame::SetConnection(Value);
    // The version decides which privileges are offered, so the list is replaced only once the
    // connection is open.
    if (Connection && Connection->Connected())
        DBPrivilegesFrame->SetPrivilegeItems(
            MySQLDatabasePrivilegeItems(Connection->ServerVersionNumber()));
}

void TMySQLDesignDatabaseFrame::SetModified(bool Value)
{
    TDesignObjectFrame::SetModified(Value);
    // While the controls are being filled, the privileges frame keeps its own flag. GetModified
    // joins both flags, so either one is enough to count as modified.
    if (Ready)
        DBPrivilegesFrame->SetModified(Value);
    UpdateCommandStates();
}

bool TMySQLDesignDatabaseFrame::GetModified() const
{
    return TDesignObjectFrame::GetModified() || DBPrivilegesFrame->GetModified();
}

void TMySQLDesignDatabaseFrame::UpdateCaption()
{
    const QString name = GetObjectName();
    QWidget *page = parentWidget();
    // A new database without a name keeps the title its page already has.
    if (name.isEmpty() || !page)
        return;
    page->setWindowTitle(name + u'@' + ConnectionName);
}

void TMySQLDesignDatabaseFrame::UpdateStatus()
{
    TDesignObjectFrame::UpdateStatus();
    if (PageControl->currentWidget() == PreviewTab)
        ShowCaretPosition(PreviewFrame->SynEdit);
}

void TMySQLDesignDatabaseFrame::ShowContextHelp()
{
    if (PageControl->currentWidget() == PreviewTab)
        PreviewFrame->ShowKeywordHelp(GetObjectType(), GetDatabaseKind());
}

void TMySQLDesignDatabaseFrame::CharacterSetComboBoxChange()
{
    if (Ready)
        SetModified(true);
}

void TMySQLDesignDatabaseFrame::CharacterSetComboBoxSelect()
{
    FillCollations(CharacterSetComboBox->currentText().section(CharsetSeparator, 0, 0).trimmed());
}

void TMySQLDesignDatabaseFrame::FillCollations(const QString &CharacterSet)
{
    // The earlier value is put back instead of true, because FillLists calls this with Ready
    // already off and must stay quiet afterwards. An empty character set leaves just the blank
    // entry.
    const bool ready = Ready;
    Ready = false;
    const auto restore = qScopeGuard([this, ready] { Ready = ready; });
    QStringList offered;
    if (!CharacterSet.isEmpty())
        for (const QString &collation : Collations)
            // A collation's name is its set's name and "_..." ("binary" is both); a match
            // anywhere in the name would offer utf16le's collations for utf16.
            if (collation == CharacterSet || collation.startsWith(CharacterSet + u'_'))
                offered << collation;
    FillSorted(CollationComboBox, offered);
}

// The separator is part of the match, so utf8 does not pick "utf8mb4 -- ...". A name added at the
// end has no separator and still reads back whole. An empty name selects the blank entry at index
// 0.
void TMySQLDesignDatabaseFrame::SelectCharacterSet(const QString &Name)
{
    int at = 0;
    if (!Name.isEmpty()) {
        at = -1;
        for (int i = 0; i < CharacterSetComboBox->count() && at < 0; ++i)
            if (CharacterSetComboBox->itemText(i).startsWith(Name + CharsetSeparator))
                at = i;
        // A character set the list does not hold is kept as it was loaded.
        if (at < 0) {
            CharacterSetComboBox->addItem(Name);
            at = CharacterSetComboBox->count() - 1;
        }
    }
    CharacterSetComboBox->setCurrentIndex(at);
    FillCollations(Name);
}

void TMySQLDesignDatabaseFrame::SelectCollation(const QString &Name)
{
    // The match is exact and respects case. A loaded collation that the list lacks is appended, so
    // opening the database does not silently drop it.
    int at = CollationComboBox->findText(Name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (at < 0 && !Name.isEmpty()) {
        CollationComboBox->addItem(Name);
        at = CollationComboBox->count() - 1;
    }
    CollationComboBox->setCurrentIndex(qMax(at, 0));
}

void TMySQLDesignDatabaseFrame::PageControlPageChanged()
{
    // An unchanged existing database has no changes to show, so its preview is rebuilt only when
    // the full script is wanted.
    if (PageControl->currentWidget() == PreviewTab &&
        (PreviewFrame->ShowFull || GetIsNew() || GetModified()))
        PreviewFrame->RefreshPreview();
    UpdateStatus();
}

void TMySQLDesignDatabaseFrame::IdleTimerTimer()
{
    UpdateCommandStates();
}

void TMySQLDesignDatabaseFrame::FillLists()
{
    const bool ready = Ready;
    Ready = false;
    // The guard restores Ready even when a query throws; Open catches that error and shows it.
    const auto restore = qScopeGuard([this, ready] { Ready = ready; });
    DBPrivilegesFrame->SetPrivilegeItems(
        MySQLDatabasePrivilegeItems(Connection->ServerVersionNumber()));

    TMReadOnlyQuery query(Connection);
    query.OpenSQL(QStringLiteral("SHOW COLLATION"));
    // FillCollations filters this list, so it must be read before a character set is selected.
    Collations.clear();
    for (; !query.Eof(); query.Next())
        Collations << query.Fields()[0]->AsString();
    query.Close();

    query.OpenSQL(QStringLiteral("SHOW CHARACTER SET"));
    QStringList charsets;
    for (; !query.Eof(); query.Next())
        charsets << query.Fields()[0]->AsString() + CharsetSeparator +
                        query.Fields()[1]->AsString();
    query.Close();
    FillSorted(CharacterSetComboBox, charsets);
    FillCollations(QString());

    TBaseQuery *dialect = GetBaseQuery();
    // The dialect object is shared with the rest of the frame, so its result is closed before and
    // after the user list is read.
    dialect->Close();
    dialect->ListUsers(QString());
    QStringList grantees;
    for (; !dialect->Eof(); dialect->Next())
        grantees << dialect->Fields()[0]->AsString();
    dialect->Close();
    DBPrivilegesFrame->AddGrantees(grantees, true, GranteeImage);
    if (DBPrivilegesFrame->UsersListView->topLevelItemCount() > 0) {
        DBPrivilegesFrame->UsersListView->setCurrentItem(
            DBPrivilegesFrame->UsersListView->topLevelItem(0));
        DBPrivilegesFrame->UsersListViewSelectItem();
    }
}

bool TMySQLDesignDatabaseFrame::Open()
{
    if (!TDesignObjectFrame::Open())
        return false;
    BeginWait();
    try {
        // Every way out from here needs its EndWait. LoadDatabase makes its own balanced pair
        // inside this one.
        FillLists();
    } catch (const std::exception &E) {
        EndWait();
        ShowError(E);
        return false;
    }
    if (GetIsNew()) {
        ClearMySQLDatabaseInfo(LoadedDatabase);
    } else if (!LoadDatabase()) {
        EndWait();
        return false;
    }
    EndWait();
    SetModified(false);
    return true;
}

bool TMySQLDesignDatabaseFrame::LoadDatabase()
{
    Ready = false;
    const auto restore = qScopeGuard([this] { Ready = true; });
    BeginWait();
    // Loading into a local record leaves LoadedDatabase and the controls untouched when the load
    // fails.
    TMySQLDatabaseInfo info;
    if (!LoadMySQLDatabaseInfo(Connection, DatabaseName(), info)) {
        EndWait();
        return false;
    }
    LoadedDatabase = info;
    // The character set goes first, because selecting it refills the list in which the collation
    // is then looked up.
    SelectCharacterSet(LoadedDatabase.CharacterSet);
    SelectCollation(LoadedDatabase.Collation);
    DBPrivilegesFrame->SetUsersPrivileges(LoadedDatabase.Privileges);
    EndWait();
    return true;
}

void TMySQLDesignDatabaseFrame::ReloadObject()
{
    // The load has shown its error.
    if (!LoadDatabase())
        throw EAbort();
}

// Some statements may have taken effect before the failure. Only the comparison base is read
// again, while the controls keep the user's edits, so the next script holds what is still missing.
// The database stays marked as modified even if this load fails too.
void TMySQLDesignDatabaseFrame::ReloadAfterFailedSave()
{
    TMySQLDatabaseInfo info;
    if (LoadMySQLDatabaseInfo(Connection, DatabaseName(), info))
        LoadedDatabase = info;
    SetModified(true);
}

bool TMySQLDesignDatabaseFrame::ScriptRunsAsUnit() const
{
    // MySQL commits implicitly at CREATE DATABASE, ALTER DATABASE and GRANT, so a failed script
    // cannot be rolled back as a whole.
    return false;
}

QStringList TMySQLDesignDatabaseFrame::GenerateSQL(const QString &Name, bool IsNew, bool SaveAs)
{
    TMySQLDatabaseInfo info;
    info.Name = Name;
    info.CharacterSet =
        CharacterSetComboBox->currentText().section(CharsetSeparator, 0, 0).trimmed();
    info.Collation = CollationComboBox->currentText().trimmed();
    info.Privileges = DBPrivilegesFrame->GetUsersPrivileges();
    // A new database or a save under another name needs the full script with all grants; otherwise
    // just the differences from LoadedDatabase are written.
    if (IsNew || SaveAs)
        return GenerateMySQLDatabaseCreateSQL(info);
    return GenerateMySQLDatabaseSQL(info, LoadedDatabase);
}

bool TMySQLDesignDatabaseFrame::SaveObject(bool IsNew, bool SaveAs)
{
    return RunSaveFlow(IsNew, SaveAs);
}
