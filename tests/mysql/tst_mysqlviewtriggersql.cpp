// The statements the MySQL view and trigger designers save with: a view's CREATE or ALTER with
// only the clauses that changed and its grants, a trigger's DROP and CREATE.

#include "dbms/mysql/mysqltriggerinfo.h"
#include "dbms/mysql/mysqlviewinfo.h"

#include "support/grants.h"

#include <QtTest>

// Checks the text of the statements that save an edited view or trigger, without a server. Each
// data function starts from a loaded baseline, copies it, changes a field or two and states the
// lines expected for that difference. Both generators take the edited object first and the loaded
// one second. A default-constructed loaded object stands for one that is being created, and an
// empty expected list means there is nothing to run. The metatype declarations let the two structs
// travel through the test table's columns.
Q_DECLARE_METATYPE(TMySQLViewInfo)
Q_DECLARE_METATYPE(TMySQLTriggerInfo)

using TestSupport::Grants;

namespace
{

// A view as the load gives it.
TMySQLViewInfo LoadedView()
{
    TMySQLViewInfo v;
    v.Database = "db";
    v.Name = "v";
    // The line break matters: the generators return a list of lines, so this definition comes back
    // as two entries.
    v.Definition = "select `t`.`id` AS `id`\nfrom `db`.`t`";
    v.Algorithm = "UNDEFINED";
    v.Definer = "root@localhost";
    v.SecurityType = "DEFINER";
    return v;
}

// Baseline for the trigger rows. The body has no ';' after END, so the one in the expected "END;"
// comes from the generator.
TMySQLTriggerInfo LoadedTrigger()
{
    TMySQLTriggerInfo t;
    t.Database = "db";
    t.Name = "tr";
    t.Timing = "BEFORE";
    t.Event = "INSERT";
    t.Table = "t";
    t.Statement = "BEGIN\n  SET NEW.id = NEW.id + 1;\nEND";
    t.Definer = "root@localhost";
    return t;
}

} // namespace

// Qt Test pairs a slot with its data function by name: viewStatements_data() fills the table, then
// viewStatements() runs once for each row. Renaming one without the other breaks the pair.
class TestMySQLViewTriggerSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void viewStatements_data();
    void viewStatements();
    void viewAlgorithm_data();
    void viewAlgorithm();
    void triggerStatements_data();
    void triggerStatements();
};

void TestMySQLViewTriggerSQL::viewStatements_data()
{
    QTest::addColumn<TMySQLViewInfo>("edited");
    QTest::addColumn<TMySQLViewInfo>("loaded");
    QTest::addColumn<QStringList>("expected");

    const TMySQLViewInfo loaded = LoadedView();
    const QString head = "ALTER VIEW `db`.`v` AS";
    // The ';' is part of the second entry, so this list fits only statements that end with the
    // definition. Rows with a check option spell their lines out.
    const QStringList body = {"select `t`.`id` AS `id`", "from `db`.`t`;"};

    // Algorithm, definer and security are unset, so CREATE carries no clauses. The blank and both
    // semicolons at the end are cut and a single ';' is added. In the name the backticks are
    // doubled, while the apostrophe stays as it is inside backticks.
    TMySQLViewInfo created;
    created.Database = "db";
    created.Name = "it's `v`";
    created.Definition = "SELECT 1 AS a ;;";
    QTest::newRow("new view, ';;' stripped, name quoted")
        << created << TMySQLViewInfo()
        << QStringList{"CREATE VIEW `db`.`it's ``v``` AS", "SELECT 1 AS a;"};

    // A ';' put after "-- one" would belong to the comment and leave the statement without an end.
    TMySQLViewInfo commented = created;
    commented.Definition = "SELECT 1 AS a -- one";
    QTest::newRow("ends in a line comment: ';' on its own line")
        << commented << TMySQLViewInfo()
        << QStringList{"CREATE VIEW `db`.`it's ``v``` AS", "SELECT 1 AS a -- one", ";"};

    // The definition still ends in " ;;" from the row above; here the ';' moves behind the check
    // option, which closes the statement. The definer is split at '@' and each part quoted, so
    // o'neil@% becomes 'o''neil'@'%'. An empty entry parts the view from its grants.
    TMySQLViewInfo full = created;
    full.Name = "v";
    full.Algorithm = "MERGE";
    full.Definer = "o'neil@%";
    full.SecurityType = "INVOKER";
    full.CheckOption = "LOCAL";
    full.Privileges = Grants("bob@%", {"SELECT", "SHOW VIEW"});
    QTest::newRow("new view with every clause and its grants")
        << full << TMySQLViewInfo()
        << QStringList{"CREATE ALGORITHM=MERGE DEFINER='o''neil'@'%' SQL SECURITY INVOKER VIEW "
                       "`db`.`v` AS",
                       "SELECT 1 AS a", "WITH LOCAL CHECK OPTION;", "",
                       "GRANT SELECT,SHOW VIEW ON `db`.`v` TO 'bob'@'%';"};

    QTest::newRow("unchanged") << loaded << loaded << QStringList{};

    // Definitions are compared without their trailing semicolons and blanks, so this edit produces
    // no ALTER.
    TMySQLViewInfo semicolons = loaded;
    semicolons.Definition += ";;\n";
    QTest::newRow("only ';' added: unchanged") << semicolons << loaded << QStringList{};

    // ALTER VIEW has to repeat the select even when just the definer changed, hence the body after
    // the head.
    TMySQLViewInfo definer = loaded;
    definer.Definer = "bob@%";
    QTest::newRow("definer only") << definer << loaded
                                  << QStringList{"ALTER DEFINER='bob'@'%' VIEW `db`.`v` AS"} + body;

    // ALTER VIEW without a clause keeps the old option: a cleared one is written as the
    // default, and only where it is not the default already.
    TMySQLViewInfo merged = loaded;
    merged.Algorithm = "MERGE";
    merged.Definer = "bob@%";
    merged.SecurityType = "INVOKER";
    // merged holds a non-default value in all three options, so clearing one is a real change. The
    // other two are equal on both sides and stay out of the statement.
    TMySQLViewInfo noAlgorithm = merged;
    noAlgorithm.Algorithm.clear();
    QTest::newRow("algorithm cleared")
        << noAlgorithm << merged
        << QStringList{"ALTER ALGORITHM=UNDEFINED VIEW `db`.`v` AS"} + body;
    TMySQLViewInfo noDefiner = merged;
    noDefiner.Definer.clear();
    QTest::newRow("definer cleared")
        << noDefiner << merged << QStringList{"ALTER DEFINER=CURRENT_USER VIEW `db`.`v` AS"} + body;
    TMySQLViewInfo noSecurity = merged;
    noSecurity.SecurityType.clear();
    QTest::newRow("security cleared")
        << noSecurity << merged
        << QStringList{"ALTER SQL SECURITY DEFINER VIEW `db`.`v` AS"} + body;
    // The clauses must come in the order of MySQL's grammar: algorithm, definer, security.
    TMySQLViewInfo allCleared = merged;
    allCleared.Algorithm.clear();
    allCleared.Definer.clear();
    allCleared.SecurityType.clear();
    QTest::newRow("all three cleared")
        << allCleared << merged
        << QStringList{"ALTER ALGORITHM=UNDEFINED DEFINER=CURRENT_USER SQL SECURITY DEFINER "
                       "VIEW `db`.`v` AS"} +
               body;
    // The definer is left set here: its default is CURRENT_USER, which the loaded root@localhost
    // does not match by text.
    TMySQLViewInfo defaultsCleared = loaded;
    defaultsCleared.Algorithm.clear();
    defaultsCleared.SecurityType.clear();
    QTest::newRow("cleared where the default is held: unchanged")
        << defaultsCleared << loaded << QStringList{};
    TMySQLViewInfo lowerCase = loaded;
    lowerCase.Algorithm = "undefined";
    QTest::newRow("option in other case: unchanged") << lowerCase << loaded << QStringList{};
    // MySQL user names are case-sensitive, so Root and root are different accounts, unlike the
    // algorithm keyword in the row above.
    TMySQLViewInfo definerCase = loaded;
    definerCase.Definer = "Root@localhost";
    QTest::newRow("definer's user in other case")
        << definerCase << loaded
        << QStringList{"ALTER DEFINER='Root'@'localhost' VIEW `db`.`v` AS"} + body;

    TMySQLViewInfo security = loaded;
    security.SecurityType = "INVOKER";
    QTest::newRow("security only")
        << security << loaded << QStringList{"ALTER SQL SECURITY INVOKER VIEW `db`.`v` AS"} + body;

    // The ';' leaves the last line of the select and follows the check option instead.
    TMySQLViewInfo checked = loaded;
    checked.CheckOption = "CASCADED";
    QTest::newRow("check option added")
        << checked << loaded
        << QStringList{head, "select `t`.`id` AS `id`", "from `db`.`t`",
                       "WITH CASCADED CHECK OPTION;"};

    // The check option is on the loaded side this time. Unlike the three options above, it is
    // removed by leaving its clause out, with no default written.
    TMySQLViewInfo withCheck = loaded;
    withCheck.CheckOption = "LOCAL";
    TMySQLViewInfo unchecked = loaded;
    QTest::newRow("check option removed") << unchecked << withCheck << QStringList{head} + body;

    // SELECT is held on both sides and UPDATE only on the loaded one, so a single REVOKE remains,
    // with no empty entry before it.
    TMySQLViewInfo granted = loaded;
    granted.Privileges = Grants("bob@%", {"SELECT"});
    TMySQLViewInfo hadGrants = loaded;
    hadGrants.Privileges = Grants("bob@%", {"SELECT", "UPDATE"});
    QTest::newRow("grants only: no view statement")
        << granted << hadGrants << QStringList{"REVOKE UPDATE ON `db`.`v` FROM 'bob'@'%';"};

    // The view statement comes first, then the empty entry, then the grant.
    TMySQLViewInfo both = loaded;
    both.Definition = "select 2 AS `id`";
    both.Privileges = Grants("bob@%", {"SELECT"});
    QTest::newRow("definition and a grant")
        << both << loaded
        << QStringList{head, "select 2 AS `id`;", "", "GRANT SELECT ON `db`.`v` TO 'bob'@'%';"};

    // Without a select no view statement can be formed, so a cleared definition gives nothing,
    // although it differs from the loaded one.
    TMySQLViewInfo empty = loaded;
    empty.Definition.clear();
    QTest::newRow("no definition") << empty << loaded << QStringList{};
    // Semicolons with blanks between them are stripped down to nothing and count as no definition.
    TMySQLViewInfo onlySemicolons = created;
    onlySemicolons.Definition = " ; ;";
    QTest::newRow("definition of ';' only") << onlySemicolons << TMySQLViewInfo() << QStringList{};
}

void TestMySQLViewTriggerSQL::viewStatements()
{
    QFETCH(TMySQLViewInfo, edited);
    QFETCH(TMySQLViewInfo, loaded);
    QFETCH(QStringList, expected);
    // The order of the arguments matters: swapped, the "grants only" row would have to grant
    // UPDATE instead of revoking it.
    QCOMPARE(GenerateMySQLViewSQL(edited, loaded), expected);
}

void TestMySQLViewTriggerSQL::viewAlgorithm_data()
{
    QTest::addColumn<QString>("createText");
    QTest::addColumn<QString>("expected");
    QTest::newRow("server's form")
        << "CREATE ALGORITHM=TEMPTABLE DEFINER=`root`@`localhost` SQL SECURITY DEFINER VIEW `v` "
           "AS select 1"
        << "TEMPTABLE";
    // The keyword is found in any case, and the value is returned as written, not in upper case.
    QTest::newRow("lower case") << "CREATE algorithm=merge VIEW `v` AS select 1"
                                << "merge";
    // The text inside the select's string literal must not be taken for the option.
    QTest::newRow("none") << "CREATE VIEW `v` AS select 'ALGORITHM=MERGE'"
                          << "";
}

void TestMySQLViewTriggerSQL::viewAlgorithm()
{
    QFETCH(QString, createText);
    QFETCH(QString, expected);
    QCOMPARE(MySQLViewAlgorithm(createText), expected);
}

void TestMySQLViewTriggerSQL::triggerStatements_data()
{
    QTest::addColumn<TMySQLTriggerInfo>("edited");
    QTest::addColumn<TMySQLTriggerInfo>("loaded");
    QTest::addColumn<QStringList>("expected");

    const TMySQLTriggerInfo loaded = LoadedTrigger();
    // The "!!" line ends each statement, because the trigger body contains ';' itself.
    const QStringList drop = {"DROP TRIGGER IF EXISTS `db`.`tr`;", "!!", ""};
    const QStringList on = {"TRIGGER `db`.`tr` BEFORE INSERT", "ON `db`.`t` FOR EACH ROW"};

    // A changed trigger is dropped and created again in full, even when just its definer differs.
    TMySQLTriggerInfo definer = loaded;
    definer.Definer = "o'neil@%";
    QTest::newRow("definer only: dropped and created")
        << definer << loaded
        << drop + QStringList{"CREATE DEFINER='o''neil'@'%'"} + on +
               QStringList{"BEGIN", "  SET NEW.id = NEW.id + 1;", "END;", "!!"};

    // The trailing blanks are cut before the end is examined, so the ';' already there is found.
    // The cleared definer leaves a bare CREATE.
    TMySQLTriggerInfo semicolon = loaded;
    semicolon.Definer.clear();
    semicolon.Statement = "SET NEW.id = 2;  ";
    QTest::newRow("no definer; body ending in ';' gets none more")
        << semicolon << loaded
        << drop + QStringList{"CREATE"} + on + QStringList{"SET NEW.id = 2;", "!!"};

    // '#' starts a MySQL comment that runs to the end of the line, so the ';' needs its own.
    TMySQLTriggerInfo commented = semicolon;
    commented.Statement = "SET NEW.id = 2 # two  ";
    QTest::newRow("body ending in a line comment: ; on its own line")
        << commented << loaded
        << drop + QStringList{"CREATE"} + on + QStringList{"SET NEW.id = 2 # two", ";", "!!"};

    TMySQLTriggerInfo created = loaded;
    created.Name = "new `tr`";
    created.Timing = "AFTER";
    created.Event = "DELETE";
    created.Table = "it's";
    QTest::newRow("new trigger: no drop") << created << TMySQLTriggerInfo()
                                          << QStringList{"CREATE DEFINER='root'@'localhost'",
                                                         "TRIGGER `db`.`new ``tr``` AFTER DELETE",
                                                         "ON `db`.`it's` FOR EACH ROW",
                                                         "BEGIN",
                                                         "  SET NEW.id = NEW.id + 1;",
                                                         "END;",
                                                         "!!"};

    // The name alone does not count as a change; with the other fields equal, neither a drop nor a
    // create is produced.
    TMySQLTriggerInfo renamed = loaded;
    renamed.Name = "other";
    QTest::newRow("only the name differs") << renamed << loaded << QStringList{};
    QTest::newRow("unchanged") << loaded << loaded << QStringList{};
    // Copied from the new trigger, which does give statements, so the missing table is the sole
    // reason for the empty result. The row without a body works the same way.
    TMySQLTriggerInfo noTable = created;
    noTable.Table.clear();
    QTest::newRow("no table") << noTable << TMySQLTriggerInfo() << QStringList{};
    TMySQLTriggerInfo noBody = created;
    noBody.Statement.clear();
    QTest::newRow("no body") << noBody << TMySQLTriggerInfo() << QStringList{};
}

void TestMySQLViewTriggerSQL::triggerStatements()
{
    QFETCH(TMySQLTriggerInfo, edited);
    QFETCH(TMySQLTriggerInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateMySQLTriggerSQL(edited, loaded), expected);
}

QTEST_GUILESS_MAIN(TestMySQLViewTriggerSQL)
#include "tst_mysqlviewtriggersql.moc"
