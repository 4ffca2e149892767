// The SQLite view and trigger records without a server: the stored CREATE statements taken
// apart (names in each quoted form, names with regular-expression characters) and the
// statements a save runs.

#include "dbms/sqlite/sqliteviewinfo.h"

#include <QtTest>

class TestSQLiteViewTriggerSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void viewDefinition_data();
    void viewDefinition();
    void viewStatements_data();
    void viewStatements();
};

void TestSQLiteViewTriggerSQL::viewDefinition_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("definition");
    QTest::newRow("bare") << "v"
                          << "CREATE VIEW v AS SELECT 1" << "SELECT 1";
    QTest::newRow("double quotes, lines") << "v"
                                          << "CREATE VIEW \"v\"\nAS\n  SELECT a\n  FROM t\n"
                                          << "SELECT a\n  FROM t";
    QTest::newRow("brackets, temp") << "v"
                                    << "create temp view [v] as select 2" << "select 2";
    QTest::newRow("backquotes, if not exists")
        << "v" << "CREATE VIEW IF NOT EXISTS `v` AS SELECT 3" << "SELECT 3";
    QTest::newRow("qualified") << "v"
                               << "CREATE VIEW main.\"v\" AS SELECT 4" << "SELECT 4";
    QTest::newRow("regex characters") << "a$(b"
                                      << "CREATE VIEW \"a$(b\" AS SELECT 5" << "SELECT 5";
    QTest::newRow("inner double quote") << "a\"b"
                                        << "CREATE VIEW \"a\"\"b\" AS SELECT 6" << "SELECT 6";
    QTest::newRow("single quote in name") << "it's"
                                          << "CREATE VIEW \"it's\" AS SELECT 7" << "SELECT 7";
    QTest::newRow("another view's name") << "v"
                                         << "CREATE VIEW vv AS SELECT 1" << "";
    QTest::newRow("column list") << "v"
                                 << "CREATE VIEW v(a) AS SELECT 1" << "";
    QTest::newRow("not a view") << "v"
                                << "CREATE TABLE v (a)" << "";
}

void TestSQLiteViewTriggerSQL::viewDefinition()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QString, definition);
    QCOMPARE(SQLiteViewDefinition(stored, name), definition);
}

void TestSQLiteViewTriggerSQL::viewStatements_data()
{
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("oldDefinition");
    QTest::addColumn<QString>("newDefinition");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("edited, semicolons and blanks")
        << "v" << "SELECT 1" << "SELECT 2 ; ;  ;\n "
        << QStringList{"DROP VIEW \"main\".\"v\";", "", "CREATE VIEW \"main\".\"v\" AS",
                       "SELECT 2;"};
    QTest::newRow("unchanged") << "v"
                               << "SELECT 1"
                               << "SELECT 1" << QStringList();
    QTest::newRow("new") << ""
                         << ""
                         << "SELECT 1"
                         << QStringList{"CREATE VIEW \"main\".\"v\" AS", "SELECT 1;"};
    QTest::newRow("empty definition") << "v"
                                      << "SELECT 1"
                                      << "" << QStringList();
    QTest::newRow("ends in a line comment")
        << "" << "" << "SELECT 1 -- one"
        << QStringList{"CREATE VIEW \"main\".\"v\" AS", "SELECT 1 -- one", ";"};
}

void TestSQLiteViewTriggerSQL::viewStatements()
{
    QFETCH(QString, oldName);
    QFETCH(QString, oldDefinition);
    QFETCH(QString, newDefinition);
    QFETCH(QStringList, expected);
    const TSQLiteViewInfo oldView{"main", oldName, oldDefinition};
    const TSQLiteViewInfo newView{"main", "v", newDefinition};
    QCOMPARE(GenerateSQLiteViewSQL(newView, oldView), expected);
}

QTEST_MAIN(TestSQLiteViewTriggerSQL)
#include "tst_sqliteviewtriggersql.moc"
