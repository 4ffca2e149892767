// The names a copy rewrites: references qualified by the source's schema or database in a
// view's text (never inside quoted text or comments, never another container's), and the
// names of a table's keys and indexes that carry the table's name.

#include "core/copysupport.h"
#include "core/sqltext.h"

#include <QtTest>

// Qt Test runs each slot that has a `_data` partner once per row of that partner's table, so
// column names and types there must match the QFETCH lines here.
class TestCopyRunNames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void retarget_data();
    void retarget();
    void renamedWithTable_data();
    void renamedWithTable();
    void copyOfMatchesRoutinesWithoutArguments();
};

void TestCopyRunNames::retarget_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // Kept as plain ints because the "kind" column is declared int, and Qt Test checks the type of
    // each streamed value against its column.
    const int pg = DatabaseKind::PostgreSQL, my = DatabaseKind::MySQL;
    // The source container is "app" (`app` on MySQL); "orders" and "Cl" move to "new".
    QTest::newRow("pg relation and column alias")
        << pg << "SELECT orders.id FROM app.orders JOIN app.items USING (id)"
        << "SELECT orders.id FROM \"new\".\"orders\" JOIN app.items USING (id)";
    QTest::newRow("pg quoted names") << pg << "SELECT * FROM \"app\".\"Cl\", app.\"Cl\""
                                     << "SELECT * FROM \"new\".\"Cl\", \"new\".\"Cl\"";
    // `myapp.orders` ends in the text `app.orders` and `app_x` starts with `app`, so matching on
    // bare text instead of whole names would damage both.
    QTest::newRow("pg other schema and longer name")
        << pg << "SELECT * FROM other.orders, myapp.orders, app_x.orders"
        << "SELECT * FROM other.orders, myapp.orders, app_x.orders";
    // The SQL holds a single backslash in `it\'s`. If that quote were taken as the string's end,
    // the `app.orders` after it would count as code and be rewritten. Only the final reference,
    // after the block comment, changes.
    QTest::newRow("pg literals and comments")
        << pg
        << "SELECT 'app.orders', E'it\\'s app.orders', $q$app.orders$q$ -- app.orders\n"
           "/* app.orders */ FROM app.orders"
        << "SELECT 'app.orders', E'it\\'s app.orders', $q$app.orders$q$ -- app.orders\n"
           "/* app.orders */ FROM \"new\".\"orders\"";
    // Here `app` itself follows a dot, so it is not the leading qualifier and `app.orders` inside
    // the longer name stays.
    QTest::newRow("pg part after a dot") << pg << "SELECT x.app.orders FROM t"
                                         << "SELECT x.app.orders FROM t";
    // Only the container and object parts are replaced; the trailing `id` column survives.
    // `app`.`x` stays because the callback has no new name for it.
    QTest::newRow("mysql three parts")
        << my << "select `app`.`orders`.`id` AS `id` from (`app`.`orders` join `app`.`x` `u`)"
        << "select `new`.`orders`.`id` AS `id` from (`new`.`orders` join `app`.`x` `u`)";
    // Double quotes delimit a string on MySQL but a name on PostgreSQL, so the same characters are
    // skipped here and rewritten in the "pg quoted names" row.
    QTest::newRow("mysql strings")
        << my << "select 'app.orders', \"`app`.`orders`\" from `app`.`orders`"
        << "select 'app.orders', \"`app`.`orders`\" from `new`.`orders`";
    // The doubled backquote is part of one name. Ending the name there would put the pairing of
    // all later backquotes out of step.
    QTest::newRow("mysql quoted backquote") << my << "select * from `app`.`a``b`, `app`.`orders`"
                                            << "select * from `app`.`a``b`, `new`.`orders`";
}

void TestCopyRunNames::retarget()
{
    QFETCH(int, kind);
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    // The callback gets the unquoted object name and returns the full replacement, container
    // included. An empty string means the reference is left as written.
    const QString result =
        RetargetQualifiedNames(sql, kind, QStringLiteral("app"), [kind](const QString &Name) {
            return Name == QLatin1String("orders") || Name == QLatin1String("Cl")
                       ? QuoteQualifiedName({QStringLiteral("new"), Name}, kind)
                       : QString();
        });
    QCOMPARE(result, expected);
}

void TestCopyRunNames::renamedWithTable_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("expected");
    QTest::newRow("key") << "big_pkey"
                         << "big_copy1_pkey";
    QTest::newRow("index") << "big_v_idx"
                           << "big_copy1_v_idx";
    QTest::newRow("the table's own name") << "big"
                                          << "big_copy1";
    // The table's name must end at a word boundary: after `big` comes `g` here, not `_` as in
    // `big_pkey`.
    QTest::newRow("longer word") << "bigger_pkey"
                                 << "bigger_pkey";
    QTest::newRow("other name") << "fk_big"
                                << "fk_big";
    QTest::newRow("none") << ""
                          << "";
}

void TestCopyRunNames::renamedWithTable()
{
    QFETCH(QString, part);
    QFETCH(QString, expected);
    QCOMPARE(RenamedWithTable(part, QStringLiteral("big"), QStringLiteral("big_copy1")), expected);
    // Renaming a table to its own name must change nothing, whatever the row.
    QCOMPARE(RenamedWithTable(part, QStringLiteral("big"), QStringLiteral("big")), part);
}

void TestCopyRunNames::copyOfMatchesRoutinesWithoutArguments()
{
    TCopyRun run;
    // The entry's name carries its argument list, while the lookups below ask for plain `f_b`.
    run.Objects.push_back({ItemType::Function, "app", "f_b(integer)", "new", "f_b_copy1(integer)"});
    run.Objects.push_back({ItemType::Table, "app", "orders", "new", "orders"});
    // QVERIFY leaves the test when nothing is found, so the dereference on the next line is
    // reached only with an entry.
    QVERIFY(run.CopyOf("app", "f_b"));
    QCOMPARE(run.CopyOf("app", "f_b")->NewName, QStringLiteral("f_b_copy1(integer)"));
    QVERIFY(!run.CopyOf("other", "orders"));
    // The optional list of item types narrows the match: the same schema and name are found as a
    // table but not as a view.
    QVERIFY(!run.CopyOf("app", "orders", {ItemType::View}));
    QVERIFY(run.CopyOf("app", "orders", {ItemType::Table}));
}

QTEST_MAIN(TestCopyRunNames)
#include "tst_copyrunnames.moc"
