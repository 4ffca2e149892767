// Copies and renames of Firebird objects on the live Firebird 3 server, in database files of
// the test's own: a table with 10,000 rows, a view, a procedure, a trigger, a generator, a
// domain, an exception and a role copy through the copy thread beside themselves and into a
// second database, equal to their source; the renames keep what the object had (a view's
// comment and grants, a generator's value, a role's members); a table rename is refused; a
// rename onto a taken name, or of an object that is not there, changes nothing.

#include "../../support/liveconnection.h"
#include "../../support/modalanswers.h"
#include "core/connectionclone.h"
#include "core/mconnection.h"
#include "data/copyobjectsdlg.h"
#include "data/copyobjectsthread.h"
#include "dbms/firebird/firebird.h"
#include "dbms/firebird/firebirddomaininfo.h"
#include "dbms/firebird/firebirdexceptioninfo.h"
#include "dbms/firebird/firebirdprocedureinfo.h"
#include "dbms/firebird/firebirdroleinfo.h"
#include "dbms/firebird/firebirdsequenceinfo.h"
#include "dbms/firebird/firebirdtriggerinfo.h"
#include "dbms/firebird/firebirdviewinfo.h"
#include "platform/exception.h"
#include "shell/connectionfrm.h"
#include "shell/itemdata.h"

#include <QListWidget>
#include <QProgressBar>
#include <QTreeWidget>
#include <QtTest>

using namespace TestSupport;

namespace
{

// For names inside SQL text. Where a name is compared as a string, as in a catalogue query, it has
// to be escaped as a literal instead.
QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::Firebird);
}

const QString Table = QStringLiteral("Src t");
// The apostrophe ends a string literal early wherever the name goes into one without being
// escaped.
const QString View = QStringLiteral("V it's");
const QString Proc = QStringLiteral("P one");
const QString Trigger = QStringLiteral("TRG x");
const QString Generator = QStringLiteral("G one");
const QString Domain = QStringLiteral("D money");
const QString ExceptionName = QStringLiteral("E bad");
const QString Role = QStringLiteral("R_ONE");

// The log table the trigger writes to exists in both databases.
const QStringList Common{"CREATE TABLE \"LOG\" (MSG VARCHAR(60))", "CREATE ROLE R_READER"};

// The statements run in this order, since later ones use what earlier ones made, and after Common,
// whose LOG table and R_READER role they need. Each is an entry of its own because some bodies
// contain semicolons. The block fills 10,000 rows with awkward values: ID 1 gets a NULL name, ID 2
// a name with a semicolon and a tab, ID 3 the name "it's 3", and every fifth row a NULL note. The
// view shows the last 1,000 of them.
const QStringList Setup{
    "CREATE TABLE " + Q(Table) +
        " (ID INTEGER NOT NULL, NAME VARCHAR(40), AMOUNT NUMERIC(18,2) DEFAULT 0,"
        " FLAG BOOLEAN, NOTE BLOB SUB_TYPE 1, CONSTRAINT \"PK src\" PRIMARY KEY (ID))",
    "CREATE INDEX \"IX name\" ON " + Q(Table) + " (NAME)",
    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 10000) DO BEGIN "
    "INSERT INTO " +
        Q(Table) +
        " VALUES (:I, CASE MOD(:I, 3) WHEN 0 THEN 'it''s ' || :I WHEN 1 THEN NULL "
        "ELSE 'tab;' || ASCII_CHAR(9) || :I END, :I / 7.0, MOD(:I, 2) = 0, "
        "CASE WHEN MOD(:I, 5) = 0 THEN NULL ELSE 'note ' || :I END); I = I + 1; END END",
    "CREATE VIEW " + Q(View) + " AS SELECT ID, NAME FROM " + Q(Table) + " WHERE ID > 9000",
    "COMMENT ON VIEW " + Q(View) + " IS 'view''s note'",
    "GRANT SELECT ON " + Q(View) + " TO USER1",
    "GRANT SELECT ON " + Q(View) + " TO ROLE R_READER",
    "CREATE PROCEDURE " + Q(Proc) +
        " (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = A * 2; SUSPEND; END",
    "CREATE TRIGGER " + Q(Trigger) +
        " FOR \"LOG\" ACTIVE BEFORE INSERT POSITION 5 AS BEGIN NEW.MSG = NEW.MSG || ';!'; END",
    "CREATE GENERATOR " + Q(Generator),
    "SET GENERATOR " + Q(Generator) + " TO 4242",
    "COMMENT ON GENERATOR " + Q(Generator) + " IS 'gen'",
    "CREATE DOMAIN " + Q(Domain) + " AS NUMERIC(12,2) DEFAULT 0 NOT NULL CHECK (VALUE >= 0)",
    "COMMENT ON DOMAIN " + Q(Domain) + " IS 'money'",
    "CREATE EXCEPTION " + Q(ExceptionName) + " 'it''s bad'",
    "CREATE ROLE " + Q(Role),
    "COMMENT ON ROLE " + Q(Role) + " IS 'role note'",
    "GRANT " + Q(Role) + " TO USER1"};

// What one run of the copy thread reported, split by the error flag of its messages.
struct Run {
    QStringList messages;
    QStringList errors;
};

// What a copy must carry over of each kind, without the object's name.
// A role's members only where asked: a copied role gets its comment, not its members.
QString describe(TMConnection &Conn, TItemType Kind, const QString &Name, bool Members = true)
{
    DialogAnswers answers;
    // Each branch loads the object and joins its properties with bars. The name is left out, so an
    // object and its copy give the same text. The first part stays empty for an object that was
    // found and is "missing" when the loader left the name empty, which is what the renames test
    // for.
    if (Kind == ItemType::View) {
        TFirebirdViewInfo info;
        LoadFirebirdViewInfo(&Conn, Name, info);
        QStringList grants;
        for (const TUserPrivilegesInfo &user : info.Privileges)
            for (const TPrivilegeInfo &p : user.Privileges)
                grants << user.Name + u':' + p.Name;
        // Sorted so that the order in which the grants are loaded does not count. The grant option
        // is not part of this text; the renames compare it through the catalogue.
        grants.sort();
        return QStringList{info.Name.isEmpty() ? "missing" : "", info.Definition, info.Comment,
                           grants.join(u',')}
            .join(u'|');
    }
    if (Kind == ItemType::Procedure) {
        TFirebirdProcedureInfo info;
        LoadFirebirdProcedureInfo(&Conn, Name, info, false);
        return QStringList{info.Name.isEmpty() ? "missing" : "", info.Parameters, info.Returns,
                           info.Source}
            .join(u'|');
    }
    if (Kind == ItemType::Trigger) {
        TFirebirdTriggerInfo info;
        LoadFirebirdTriggerInfo(&Conn, Name, info);
        return QStringList{info.Name.isEmpty() ? "missing" : "", info.TriggerTime,
                           info.TriggerEvent, info.TableName, info.Source,
                           QString::number(info.Position), info.Active ? "active" : ""}
            .join(u'|');
    }
    // A generator with the value 99 and no comment gives "|99|".
    if (Kind == ItemType::Sequence) {
        TFirebirdSequenceInfo info;
        LoadFirebirdSequenceInfo(&Conn, Name, info);
        return QStringList{info.Name.isEmpty() ? "missing" : "", info.Value, info.Comment}.join(
            u'|');
    }
    if (Kind == ItemType::Domain) {
        TFirebirdDomainInfo info;
        LoadFirebirdDomainInfo(&Conn, Name, info);
        return QStringList{info.Name.isEmpty() ? "missing" : "",
                           info.DataType,
                           QString::number(info.Size),
                           QString::number(info.Scale),
                           info.DefaultValue,
                           info.NotNull ? "not null" : "",
                           info.Check,
                           info.Comment}
            .join(u'|');
    }
    if (Kind == ItemType::ExceptionItem) {
        TFirebirdExceptionInfo info;
        LoadFirebirdExceptionInfo(&Conn, Name, info);
        return QStringList{info.Name.isEmpty() ? "missing" : "", info.Message, info.Comment}
            .join(u'|');
    }
    // Every kind not handled above is loaded as a role, so a table must not be passed to this
    // function. Tables are compared by their rows instead.
    TFirebirdRoleInfo info;
    LoadFirebirdRoleInfo(&Conn, Name, info);
    QStringList members;
    // Without Members the last part stays empty on both sides of a comparison.
    for (const TFirebirdRoleMember &member : info.Members)
        if (Members)
            members << member.User;
    return QStringList{info.Name.isEmpty() ? "missing" : "", info.Comment, members.join(u',')}
        .join(u'|');
}

// Ordered by ID, so that equal tables give equal lists.
const QString TableRows =
    QStringLiteral("SELECT ID, NAME, AMOUNT, FLAG, NOTE FROM %1 ORDER BY ID");

} // namespace

// The originals are in m_conn, and the tests add their own objects beside them without removing
// them; all go with the database at the end. A new test therefore needs names that no other test
// uses. Tests that expect nothing to change compare the list from Objects before and after.
class TestFirebirdCopyLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void copies_data();
    void copies();
    void missingObjectIsAFailedCopy();
    void dialogCopiesFromTree();
    void renames_data();
    void renames();
    void failingDropUndoesTheCopy();
    void tableRenameIsRefused();
    void renameOntoTakenNameKeepsBoth();
    void renameOfMissingObjectChangesNothing();

private:
    Run Copy(const QList<QPair<TItemType, QString>> &Objects, TMConnection *Target,
             const QStringList &Taken);
    // The names of tables and views, procedures, triggers, generators, domains, exceptions and
    // roles in one list. It shows an object that was added, lost or renamed, but not one whose
    // content changed, for which describe is needed. Names starting with RDB$ are left out of the
    // domains because the server makes such a domain for a column declared with a plain type. TRIM
    // takes off the padding of the catalogue's names.
    QStringList Objects(TMConnection &Conn)
    {
        return queryRows(
            Conn, "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
                  "UNION ALL SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES "
                  "UNION ALL SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE "
                  "RDB$SYSTEM_FLAG = 0 UNION ALL SELECT TRIM(RDB$GENERATOR_NAME) FROM "
                  "RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0 UNION ALL SELECT "
                  "TRIM(RDB$FIELD_NAME) FROM RDB$FIELDS WHERE RDB$FIELD_NAME NOT STARTING "
                  "'RDB$' UNION ALL SELECT TRIM(RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS "
                  "UNION ALL SELECT TRIM(RDB$ROLE_NAME) FROM RDB$ROLES WHERE "
                  "RDB$SYSTEM_FLAG = 0");
    }

    TMConnection m_conn;
    // Starts with the statements of Common only, so what else it holds was copied into it.
    TMConnection m_second;
};

void TestFirebirdCopyLive::initTestCase()
{
    QUORNELL_REQUIRE_LIVE(fb, Server::Firebird);
    connectNewFirebirdDatabase(m_conn, fb, uniqueName(QStringLiteral("fbcopy")));
    connectNewFirebirdDatabase(m_second, fb, uniqueName(QStringLiteral("fbcopy2")));
    // Both databases need the log table, because a trigger can be created only on a table that
    // exists.
    for (const QString &statement : Common) {
        m_conn.ExecuteSQL(statement);
        m_second.ExecuteSQL(statement);
    }
    for (const QString &statement : Setup)
        m_conn.ExecuteSQL(statement);
}

// Also runs when initTestCase did not get as far as connecting, hence the checks.
void TestFirebirdCopyLive::cleanupTestCase()
{
    if (m_conn.Connected())
        execQuietly(m_conn, QStringLiteral("DROP DATABASE"));
    if (m_second.Connected())
        execQuietly(m_second, QStringLiteral("DROP DATABASE"));
}

// Copies from m_conn into Target. Taken holds the names that count as used in the target, and a
// source whose name is among them needs a new one.
Run TestFirebirdCopyLive::Copy(const QList<QPair<TItemType, QString>> &Objects,
                               TMConnection *Target, const QStringList &Taken)
{
    Run run;
    TCopyObjectsThread thread;
    for (const auto &object : Objects)
        thread.Sources.push_back({&m_conn, object.first, QString(), object.second});
    thread.Target.Connection = Target;
    thread.Target.Names = Taken;
    thread.Target.Valid = true;
    // The handler refers to the local run. That holds because Execute is called directly and has
    // finished before this function returns.
    thread.OnMessage = [&run](const QString &Text, bool IsError) {
        (IsError ? run.errors : run.messages) << Text;
    };
    thread.Execute();
    return run;
}

void TestFirebirdCopyLive::copies_data()
{
    // Decides the target and the expected names: beside the source each copy needs a new name, in
    // the second database it keeps the old one.
    QTest::addColumn<bool>("beside");
    QTest::newRow("within the database") << true;
    QTest::newRow("into a second database") << false;
}

void TestFirebirdCopyLive::copies()
{
    QFETCH(bool, beside);
    TMConnection *target = beside ? &m_conn : &m_second;
    // The table comes first because the view selects from it and cannot be created in the second
    // database without it.
    const QList<QPair<TItemType, QString>> objects{
        {ItemType::Table, Table},         {ItemType::View, View},
        {ItemType::Procedure, Proc},      {ItemType::Trigger, Trigger},
        {ItemType::Sequence, Generator},  {ItemType::Domain, Domain},
        {ItemType::ExceptionItem, ExceptionName}, {ItemType::Role, Role}};
    QStringList taken;
    // Stays empty for the second database, so that no name counts as taken there.
    if (beside)
        for (const auto &object : objects)
            taken << object.second;
    const Run run = Copy(objects, target, taken);
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(u'\n')));

    const QString suffix =
        TCopyObjectsThread::NameSuffix(DatabaseKind::Firebird, DatabaseKind::Firebird);
    // Works out the expected name with the copy thread's own functions, from the same list of
    // taken names that the thread was given.
    const auto newName = [&](TItemType Kind, const QString &Name) {
        return beside ? TCopyObjectsThread::UniqueName(taken, Kind, suffix, Name) : Name;
    };
    const QString table = newName(ItemType::Table, Table);
    // Makes sure that the copy within the database has another name, since otherwise the source
    // would be compared with itself. The loop below does the same for the other objects.
    QVERIFY(table != Table || !beside);
    const QStringList source = queryRows(m_conn, TableRows.arg(Q(Table)));
    // The size is checked first, as two empty results would be equal as well.
    QCOMPARE(source.size(), 10000);
    QCOMPARE(queryRows(*target, TableRows.arg(Q(table))), source);
    // Beside its source the key is named by the server, so it does not collide.
    const QStringList key = queryRows(
        *target, "SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS WHERE "
                 "RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND RDB$RELATION_NAME = '" +
                     EscapeSQLString(table, DatabaseKind::Firebird) + u'\'');
    QCOMPARE(key.size(), 1);
    // Compares two truth values: the key is called "PK src" in the second database and must have
    // another name beside the source.
    QCOMPARE(key.first() == QLatin1String("PK src"), !beside);

    // Skips the table, whose rows were compared above and which describe cannot load.
    for (const auto &object : objects.mid(1)) {
        const QString name = newName(object.first, object.second);
        QVERIFY2(name != object.second || !beside, qPrintable(name));
        const bool members = object.first != ItemType::Role;
        QCOMPARE(describe(*target, object.first, name, members),
                 describe(m_conn, object.first, object.second, members));
    }
    // Comes after the comparisons because these checks change what they use: GEN_ID moves the
    // generator from 4242 to 4243, and the insert adds a row to the log.
    if (!beside) {
        // The copied trigger fires in the second database.
        m_second.ExecuteSQL("INSERT INTO \"LOG\" VALUES ('x')");
        // The trigger appends ";!" to the inserted "x", so its semicolon came through the copy as
        // part of the body.
        QCOMPARE(queryRows(m_second, "SELECT MSG FROM \"LOG\""), QStringList{"x;!"});
        // The copied procedure runs, the generator goes on from the kept value.
        QCOMPARE(queryRows(m_second, "SELECT B FROM " + Q(Proc) + "(21)"), QStringList{"42"});
        QCOMPARE(queryRows(m_second, "SELECT GEN_ID(" + Q(Generator) + ", 1) FROM RDB$DATABASE"),
                 QStringList{"4243"});
    }
}

void TestFirebirdCopyLive::missingObjectIsAFailedCopy()
{
    // Compared once after the loop, so an object left behind by any of the five kinds is found.
    const QStringList before = Objects(m_second);
    for (const TItemType kind : {ItemType::Table, ItemType::View, ItemType::Sequence,
                                 ItemType::Domain, ItemType::Role}) {
        // With the apostrophe in the name, a lookup that does not escape it would end in a syntax
        // error and not in the expected "not found".
        const Run run = Copy({{kind, QStringLiteral("NO_SUCH' ONE")}}, &m_second, {});
        QCOMPARE(run.errors.size(), 1);
        QVERIFY2(run.errors.first().contains(QLatin1String("not found")),
                 qPrintable(run.errors.first()));
    }
    QCOMPARE(Objects(m_second), before);
}

// The dialog copies a generator node into its own Generators folder, whose listed names decide
// the new name, as a paste in the navigator does.
void TestFirebirdCopyLive::dialogCopiesFromTree()
{
    const QString generator = QStringLiteral("DG one");
    m_conn.ExecuteSQL("CREATE GENERATOR " + Q(generator));
    m_conn.ExecuteSQL("SET GENERATOR " + Q(generator) + " TO 99");
    // Builds the part of the navigator tree that the dialog needs: a connection node, below it the
    // Generators folder, and in that the generator's node. The folder lists "DG one" alone.
    QTreeWidget tree;
    auto *connectionNode = new QTreeWidgetItem(&tree, {QStringLiteral("fb")});
    auto *data = new TItemData(ItemType::Connection);
    // The node gets a connection of its own, cloned from m_conn. After release the smart pointer
    // no longer deletes the clone, so the item data is handed a bare pointer.
    data->SetConnection(CloneConnection(&m_conn).release());
    data->Connection()->Connect();
    SetNodeData(connectionNode, data);
    auto *folder = new QTreeWidgetItem(connectionNode, {QStringLiteral("Generators")});
    SetNodeData(folder, new TItemData(ItemType::Sequences));
    auto *node = new QTreeWidgetItem(folder, {generator});
    SetNodeData(node, new TItemData(ItemType::Sequence));

    TCopyObjectsDialog dialog;
    dialog.Execute({node}, nullptr, folder);
    // Collects the texts of the error list, so that a failure names the errors and not just their
    // number.
    QStringList listed;
    for (int i = 0; i < dialog.ErrorsList->count(); ++i)
        listed << dialog.ErrorsList->item(i)->text();
    QVERIFY2(listed.isEmpty(), qPrintable(listed.join(u'\n')));
    // "DG one" is taken in the folder, so the copy gets the suffix _COPY with the number 1.
    const QString newName = generator + QStringLiteral("_COPY1");
    QCOMPARE(dialog.Messages, TStrArray{newName});
    // The dialog has to be finished when Execute returns: no longer busy, with the progress at its
    // end.
    QVERIFY(!dialog.Busy);
    QCOMPARE(dialog.CopyProgressBar->value(), 100);
    // Read through m_conn, not through the connection in the tree. The text says that the
    // generator was found, has the value 99 and has no comment.
    QCOMPARE(describe(m_conn, ItemType::Sequence, newName), QStringLiteral("|99|"));
}

// Each row creates its own object under the old name. The statements carry what a rename could
// lose or spoil: comments, grants with and without the grant option, an inactive trigger, a
// generator's value, a role's member, and semicolons and doubled apostrophes inside literals.
void TestFirebirdCopyLive::renames_data()
{
    QTest::addColumn<TItemType>("kind");
    QTest::addColumn<QStringList>("create");
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("newName");
    QTest::newRow("view, comment and grants kept")
        << ItemType::View
        << QStringList{"CREATE VIEW \"RV old\" AS SELECT ID FROM " + Q(Table) + " WHERE ID < 3",
                       "COMMENT ON VIEW \"RV old\" IS 'kept''s'",
                       "GRANT SELECT ON \"RV old\" TO USER1 WITH GRANT OPTION",
                       "GRANT SELECT ON \"RV old\" TO ROLE R_READER"}
        << "RV old" << "RV new";
    QTest::newRow("procedure") << ItemType::Procedure
                               << QStringList{"CREATE PROCEDURE \"RP old\" RETURNS (X INTEGER) "
                                              "AS BEGIN X = 7; SUSPEND; END",
                                              "GRANT EXECUTE ON PROCEDURE \"RP old\" TO USER1"}
                               << "RP old" << "RP new";
    QTest::newRow("trigger") << ItemType::Trigger
                             << QStringList{"CREATE TRIGGER \"RT old\" FOR \"LOG\" INACTIVE "
                                            "AFTER DELETE POSITION 3 AS BEGIN END"}
                             << "RT old" << "RT new";
    QTest::newRow("domain") << ItemType::Domain
                            << QStringList{"CREATE DOMAIN \"RD old\" VARCHAR(9) DEFAULT 'a;b' "
                                           "CHECK (VALUE <> '')",
                                           "COMMENT ON DOMAIN \"RD old\" IS 'd'"}
                            << "RD old" << "RD new";
    QTest::newRow("exception") << ItemType::ExceptionItem
                               << QStringList{"CREATE EXCEPTION \"RE old\" 'msg; it''s'",
                                              "COMMENT ON EXCEPTION \"RE old\" IS 'e'"}
                               << "RE old" << "RE new";
    QTest::newRow("generator, value kept")
        << ItemType::Sequence
        << QStringList{"CREATE GENERATOR \"RG old\"", "SET GENERATOR \"RG old\" TO 77",
                       "COMMENT ON GENERATOR \"RG old\" IS 'g'"}
        << "RG old" << "RG new";
    QTest::newRow("role, members kept")
        << ItemType::Role
        << QStringList{"CREATE ROLE \"RR_OLD\"", "COMMENT ON ROLE \"RR_OLD\" IS 'r'",
                       "GRANT \"RR_OLD\" TO USER1"}
        << "RR_OLD" << "RR_NEW";
}

void TestFirebirdCopyLive::renames()
{
    QFETCH(TItemType, kind);
    QFETCH(QStringList, create);
    QFETCH(QString, oldName);
    QFETCH(QString, newName);
    for (const QString &statement : create)
        m_conn.ExecuteSQL(statement);
    const QString before = describe(m_conn, kind, oldName);
    // Without this an object that was never created would pass, as two missing objects have the
    // same description.
    QVERIFY(!before.startsWith(QLatin1String("missing")));

    // Reads the grants straight from the catalogue, with the grant option that describe leaves
    // out. The name goes into the literal unescaped, so the old and new names of the data rows
    // must not contain an apostrophe.
    const QString grantees = QStringLiteral("SELECT TRIM(RDB$USER), RDB$PRIVILEGE, RDB$GRANT_OPTION "
                                            "FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = "
                                            "'%1' ORDER BY 1, 2");
    const QStringList granted = queryRows(m_conn, grantees.arg(oldName));

    TFirebird dialect(&m_conn);
    // Calls the method for the kind. Roles take the default branch, so a new kind in the data
    // needs a case of its own here.
    switch (kind) {
    case ItemType::View:
        dialect.RenameView(QString(), oldName, newName);
        break;
    case ItemType::Procedure:
        dialect.RenameProcedure(QString(), oldName, newName);
        break;
    case ItemType::Trigger:
        dialect.RenameTrigger(QString(), oldName, newName);
        break;
    case ItemType::Domain:
        dialect.RenameDomain(QString(), oldName, newName);
        break;
    case ItemType::ExceptionItem:
        dialect.RenameException(QString(), oldName, newName);
        break;
    case ItemType::Sequence:
        dialect.RenameSequence(QString(), oldName, newName);
        break;
    default:
        dialect.RenameRole(oldName, newName);
        break;
    }
    // The description does not contain the name, so the renamed object must give exactly the old
    // text.
    QCOMPARE(describe(m_conn, kind, newName), before);
    QVERIFY(describe(m_conn, kind, oldName).startsWith(QLatin1String("missing")));
    // A rename has to end the transaction it works in, or later statements on this connection
    // would run inside it.
    QVERIFY(!m_conn.InTransaction());
    // Grants on the object (and a role's grants to its members) go with it. A domain is
    // renamed by the server itself, which leaves its owner's usage row under the old name.
    if (kind != ItemType::Domain) {
        QCOMPARE(queryRows(m_conn, grantees.arg(newName)), granted);
        QVERIFY(queryRows(m_conn, grantees.arg(oldName)).isEmpty());
    }
    // The body returns 7, so the procedure is shown to run under its new name and not just to be
    // listed.
    if (kind == ItemType::Procedure)
        QCOMPARE(queryRows(m_conn, "SELECT X FROM \"RP new\""), QStringList{"7"});
}

// The drop of the old object fails while another object uses it: the copy made in the same
// transaction is undone with it, so nothing changes.
void TestFirebirdCopyLive::failingDropUndoesTheCopy()
{
    // Two pairs, each with a base and a user of it: one procedure selects from the other, and one
    // view from the other. The server refuses to drop a base while its user exists.
    m_conn.ExecuteSQL("CREATE PROCEDURE \"UP base\" RETURNS (X INTEGER) AS BEGIN X = 1; "
                      "SUSPEND; END");
    m_conn.ExecuteSQL("CREATE PROCEDURE \"UP user\" RETURNS (X INTEGER) AS BEGIN "
                      "SELECT X FROM \"UP base\" INTO :X; SUSPEND; END");
    m_conn.ExecuteSQL("CREATE VIEW \"UV base\" AS SELECT 1 AS X FROM RDB$DATABASE");
    m_conn.ExecuteSQL("CREATE VIEW \"UV user\" AS SELECT X FROM \"UV base\"");
    // Taken after the four objects exist, so a "UP moved" or "UV moved" that was left behind would
    // show as a difference.
    const QStringList before = Objects(m_conn);
    TFirebird dialect(&m_conn);
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             dialect.RenameProcedure(QString(), "UP base", "UP moved"));
    QVERIFY_THROWS_EXCEPTION(std::exception, dialect.RenameView(QString(), "UV base", "UV moved"));
    QCOMPARE(Objects(m_conn), before);
    // The dependent procedure still runs, so its base is there and usable, not just listed.
    QCOMPARE(queryRows(m_conn, "SELECT X FROM \"UP user\""), QStringList{"1"});
    QVERIFY(!m_conn.InTransaction());
}

void TestFirebirdCopyLive::tableRenameIsRefused()
{
    const QStringList before = Objects(m_conn);
    const QStringList rows = queryRows(m_conn, "SELECT COUNT(*) FROM " + Q(Table));
    TFirebird dialect(&m_conn);
    // Written as try and catch because the text of the message is checked as well as the throw.
    // QFAIL returns from the test if no exception comes.
    try {
        dialect.RenameTable(QString(), Table, QStringLiteral("Other"));
        QFAIL("the rename went through");
    } catch (const Exception &E) {
        QVERIFY2(QString::fromUtf8(E.what()).contains(QLatin1String("cannot rename a table")),
                 E.what());
    }
    QCOMPARE(Objects(m_conn), before);
    // The list of names would not show lost rows, so they are counted as well.
    QCOMPARE(queryRows(m_conn, "SELECT COUNT(*) FROM " + Q(Table)), rows);
}

void TestFirebirdCopyLive::renameOntoTakenNameKeepsBoth()
{
    m_conn.ExecuteSQL("CREATE VIEW \"TV a\" AS SELECT 1 AS X FROM RDB$DATABASE");
    m_conn.ExecuteSQL("CREATE GENERATOR \"TG a\"");
    m_conn.ExecuteSQL("SET GENERATOR \"TG a\" TO 5");
    m_conn.ExecuteSQL("CREATE GENERATOR \"TG b\"");
    m_conn.ExecuteSQL("CREATE EXCEPTION \"TE a\" 'a'");
    m_conn.ExecuteSQL("CREATE EXCEPTION \"TE b\" 'b'");
    m_conn.ExecuteSQL("CREATE DOMAIN \"TD b\" INTEGER");
    // Taken once all objects of this test exist. The descriptions that follow are needed too,
    // because the list has only names and would not show a value or text that was overwritten.
    const QStringList before = Objects(m_conn);
    const QString view = describe(m_conn, ItemType::View, "TV a");
    const QString generator = describe(m_conn, ItemType::Sequence, "TG a");
    TFirebird dialect(&m_conn);
    // A view onto a table's name, a generator and an exception onto their own kind's.
    QVERIFY_THROWS_EXCEPTION(Exception, dialect.RenameView(QString(), "TV a", Table));
    QVERIFY_THROWS_EXCEPTION(Exception, dialect.RenameSequence(QString(), "TG a", "TG b"));
    QVERIFY_THROWS_EXCEPTION(Exception, dialect.RenameException(QString(), "TE a", "TE b"));
    QVERIFY_THROWS_EXCEPTION(Exception, dialect.RenameDomain(QString(), Domain, "TD b"));
    QCOMPARE(Objects(m_conn), before);
    QCOMPARE(describe(m_conn, ItemType::View, "TV a"), view);
    QCOMPARE(describe(m_conn, ItemType::Sequence, "TG a"), generator);
    // The message is still "b": the refused rename of "TE a" did not put its own text "a" into the
    // exception that had the name.
    QCOMPARE(describe(m_conn, ItemType::ExceptionItem, "TE b"), QStringLiteral("|b|"));
    QVERIFY(!m_conn.InTransaction());
}

// The old name does not exist, so each rename has to fail before anything called "N2" is created;
// the list of names would show it.
void TestFirebirdCopyLive::renameOfMissingObjectChangesNothing()
{
    const QStringList before = Objects(m_conn);
    TFirebird dialect(&m_conn);
    QVERIFY_THROWS_EXCEPTION(Exception, dialect.RenameView(QString(), "NO_SUCH", "N2"));
    QVERIFY_THROWS_EXCEPTION(Exception, dialect.RenameProcedure(QString(), "NO_SUCH", "N2"));
    QVERIFY_THROWS_EXCEPTION(Exception, dialect.RenameRole("NO_SUCH", "N2"));
    QCOMPARE(Objects(m_conn), before);
}

QTEST_MAIN(TestFirebirdCopyLive)
#include "tst_firebirdcopylive.moc"
