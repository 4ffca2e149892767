// The statements the PostgreSQL sequence designer saves with, and the catalogue query of the
// older servers that kept the settings in the sequence relation itself.

#include "dbms/postgresql/postgresqlsequenceinfo.h"

#include "support/grants.h"

#include <QtTest>

// Lets the record travel in a QVariant, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(TPostgreSQLSequenceInfo)

using TestSupport::Grants;

namespace
{

// The starting point of most rows: a test copies it, changes a few fields and expects statements
// for just those. Numbers are kept as text, so an empty string can stand for "not given".
TPostgreSQLSequenceInfo LoadedSequence()
{
    TPostgreSQLSequenceInfo s;
    s.SchemaName = "s";
    s.SequenceName = "q";
    s.IncrementBy = "1";
    s.LastValue = "5";
    s.MinValue = "1";
    s.MaxValue = "1000";
    s.CacheValue = "1";
    s.IsOwned = true;
    s.OwnedTable = "t";
    s.OwnedColumn = "id";
    s.Comment = "ids";
    s.Privileges = Grants("g", {"USAGE"});
    return s;
}

} // namespace

// Works on text alone and needs no server. The statements come as a list of lines, which lets a
// row check the order of the clauses and the place of each semicolon.
class TestPostgreSQLSequenceSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statements_data();
    void statements();
    void catalogueQueryByVersion_data();
    void catalogueQueryByVersion();
};

void TestPostgreSQLSequenceSQL::statements_data()
{
    QTest::addColumn<TPostgreSQLSequenceInfo>("edited");
    QTest::addColumn<TPostgreSQLSequenceInfo>("loaded");
    QTest::addColumn<QStringList>("expected");

    const TPostgreSQLSequenceInfo loaded = LoadedSequence();
    // Two equal records must give an empty list, which the live page relies on to save without
    // running anything.
    QTest::newRow("no change") << loaded << loaded << QStringList();

    TPostgreSQLSequenceInfo e = loaded;
    e.Comment = "it's new";
    QTest::newRow("comment only") << e << loaded
                                  << QStringList{"COMMENT ON SEQUENCE \"s\".\"q\" IS 'it''s new';"};
    // An emptied comment still needs a statement: the server removes a comment when it is set to
    // the empty string.
    e.Comment.clear();
    QTest::newRow("comment emptied")
        << e << loaded << QStringList{"COMMENT ON SEQUENCE \"s\".\"q\" IS '';"};

    // The record e is used again from row to row. Where it is set back to loaded, the earlier
    // edits are gone; where it is not, they carry over into the next row.
    e = loaded;
    e.MinValue.clear();
    e.MaxValue.clear();
    // Each clause is a line of its own, and the semicolon goes to whichever clause comes last.
    QTest::newRow("emptied bounds")
        << e << loaded << QStringList{"ALTER SEQUENCE \"s\".\"q\"", "NO MINVALUE", "NO MAXVALUE;"};

    e = loaded;
    e.IncrementBy.clear();
    e.CacheValue.clear();
    // Unlike the bounds, increment and cache have no NO form in SQL, so an empty field means
    // "leave as it is" and does not count as a change.
    QTest::newRow("emptied increment and cache: nothing to run") << e << loaded << QStringList();

    e = loaded;
    e.LastValue.clear();
    QTest::newRow("emptied last value restarts")
        << e << loaded << QStringList{"ALTER SEQUENCE \"s\".\"q\"", "RESTART;"};
    // Builds on the row before. Both fields change, and the increment has to come ahead of the
    // restart.
    e.LastValue = "42";
    e.IncrementBy = "-2";
    QTest::newRow("every clause in its order")
        << e << loaded
        << QStringList{"ALTER SEQUENCE \"s\".\"q\"", "INCREMENT BY -2", "RESTART WITH 42;"};

    e = loaded;
    e.IsCycled = true;
    QTest::newRow("cycling alone carries the ';'")
        << e << loaded << QStringList{"ALTER SEQUENCE \"s\".\"q\"", "CYCLE;"};
    // The two records change places here: the cycling one is what was loaded, the plain one is the
    // edit.
    QTest::newRow("cycling switched off")
        << loaded << e << QStringList{"ALTER SEQUENCE \"s\".\"q\"", "NO CYCLE;"};

    e = loaded;
    e.IsOwned = false;
    QTest::newRow("unchecked owner")
        << e << loaded << QStringList{"ALTER SEQUENCE \"s\".\"q\"", "OWNED BY NONE;"};
    e = loaded;
    e.OwnedColumn = "o\"ther";
    // The owner is written as schema, table and column, and the schema is the sequence's own. The
    // quote in o"ther is doubled.
    QTest::newRow("other owning column")
        << e << loaded
        << QStringList{"ALTER SEQUENCE \"s\".\"q\"", "OWNED BY \"s\".\"t\".\"o\"\"ther\";"};
    e = loaded;
    e.IsOwned = false;
    e.OwnedTable = "x";
    TPostgreSQLSequenceInfo unowned = loaded;
    unowned.IsOwned = false;
    // The tables differ, x against t, but neither record is owned, so the difference means nothing
    // and no OWNED BY may appear.
    QTest::newRow("table of an unowned sequence is not compared") << e << unowned << QStringList();

    e = loaded;
    e.Privileges = Grants("g", {"USAGE", "SELECT"});
    e.IsCycled = true;
    // USAGE was already held, so only SELECT is granted. The empty line parts the grants from the
    // statement before them; a grant alone, as in the next row, has none.
    QTest::newRow("grant after the statement")
        << e << loaded
        << QStringList{"ALTER SEQUENCE \"s\".\"q\"", "CYCLE;", "",
                       "GRANT SELECT ON SEQUENCE \"s\".\"q\" TO \"g\";"};
    e.IsCycled = false;
    QTest::newRow("grant alone") << e << loaded
                                 << QStringList{"GRANT SELECT ON SEQUENCE \"s\".\"q\" TO \"g\";"};

    TPostgreSQLSequenceInfo bare;
    bare.SchemaName = "s";
    bare.SequenceName = "n\"ew";
    // A loaded record without a sequence name turns the result into a CREATE. Empty fields add no
    // clause, and a sequence that does not cycle gets no NO CYCLE either.
    QTest::newRow("new sequence with every field empty")
        << bare << TPostgreSQLSequenceInfo() << QStringList{"CREATE SEQUENCE \"s\".\"n\"\"ew\";"};
    e = loaded;
    e.IsCycled = true;
    e.DataType = "integer";
    // A CREATE says START WITH where an ALTER says RESTART WITH, and it writes all the given
    // settings, since there is nothing to compare them with.
    QTest::newRow("type kept by a copy")
        << e << TPostgreSQLSequenceInfo()
        << QStringList{"CREATE SEQUENCE \"s\".\"q\"",
                       "AS integer",
                       "INCREMENT BY 1",
                       "MINVALUE 1",
                       "MAXVALUE 1000",
                       "START WITH 5",
                       "CACHE 1",
                       "CYCLE",
                       "OWNED BY \"s\".\"t\".\"id\";",
                       "COMMENT ON SEQUENCE \"s\".\"q\" IS 'ids';",
                       "",
                       "GRANT USAGE ON SEQUENCE \"s\".\"q\" TO \"g\";"};
    e.DataType.clear();
    TPostgreSQLSequenceInfo called = bare;
    called.LastValue = "8";
    called.IsCalled = true;
    // START WITH 8 alone would hand out 8 a second time. The setval with true marks 8 as used, so
    // the next value is 9 at an increment of 1. Inside its literal the name keeps its identifier
    // quotes.
    QTest::newRow("copy of a used sequence continues after its last value")
        << called << TPostgreSQLSequenceInfo()
        << QStringList{"CREATE SEQUENCE \"s\".\"n\"\"ew\"", "START WITH 8;",
                       "SELECT setval('\"s\".\"n\"\"ew\"', 8, true);"};
    TPostgreSQLSequenceInfo used = loaded;
    used.IsCalled = true;
    TPostgreSQLSequenceInfo restarted = used;
    restarted.LastValue = "9";
    // Both records are marked as used, yet no setval follows: after RESTART WITH 9 the next value
    // is meant to be 9 itself.
    QTest::newRow("an ALTER of a used sequence only restarts")
        << restarted << used << QStringList{"ALTER SEQUENCE \"s\".\"q\"", "RESTART WITH 9;"};
    // The same record as in "type kept by a copy", but with DataType emptied above, so the AS line
    // is missing.
    QTest::newRow("create script of a full sequence")
        << e << TPostgreSQLSequenceInfo()
        << QStringList{"CREATE SEQUENCE \"s\".\"q\"",
                       "INCREMENT BY 1",
                       "MINVALUE 1",
                       "MAXVALUE 1000",
                       "START WITH 5",
                       "CACHE 1",
                       "CYCLE",
                       "OWNED BY \"s\".\"t\".\"id\";",
                       "COMMENT ON SEQUENCE \"s\".\"q\" IS 'ids';",
                       "",
                       "GRANT USAGE ON SEQUENCE \"s\".\"q\" TO \"g\";"};
}

void TestPostgreSQLSequenceSQL::statements()
{
    QFETCH(TPostgreSQLSequenceInfo, edited);
    QFETCH(TPostgreSQLSequenceInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GeneratePostgreSQLSequenceSQL(edited, loaded), expected);
    // The create script has to match the comparison with an empty record, so each row of that kind
    // checks both functions.
    if (loaded.SequenceName.isEmpty())
        QCOMPARE(GeneratePostgreSQLSequenceCreateSQL(edited), expected);
}

void TestPostgreSQLSequenceSQL::catalogueQueryByVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // Versions are written as major times 1000000 plus minor times 1000: 9006000 is 9.6 and
    // 15002000 is 15.2. Before 10 each sequence relation held its own settings, so pg_sequence
    // must not be mentioned.
    QTest::newRow("9.6 reads the relation")
        << 9006000 << true
        << QStringList{"s.increment_by::varchar AS increment_by", "FROM \"o'k\".\"se\"\"q\" s",
                       "LEFT JOIN pg_class c ON c.relname=s.sequence_name",
                       "WHERE n.nspname='o''k' AND c.relkind='S'"}
        << QStringList{"pg_sequence"};
    // The name is needed in two forms. As a relation only its double quotes are doubled; inside
    // the regclass literal the single quote is doubled as well, which turns o'k into o''k.
    QTest::newRow("10 reads pg_sequence")
        << 10000000 << true
        << QStringList{"q.seqincrement::varchar AS increment_by", "FROM \"o'k\".\"se\"\"q\" s",
                       "JOIN pg_class c ON c.oid='\"o''k\".\"se\"\"q\"'::regclass",
                       "JOIN pg_sequence q ON q.seqrelid=c.oid"}
        << QStringList{"s.increment_by", "s.sequence_name"};
    // Without case sensitivity both sides go through lower(), so the plain comparison must be
    // gone.
    QTest::newRow("names folded") << 15002000 << false
                                  << QStringList{"WHERE lower(n.nspname)=lower('o''k')"}
                                  << QStringList{"n.nspname='"};
}

void TestPostgreSQLSequenceSQL::catalogueQueryByVersion()
{
    QFETCH(int, version);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const QString sql = PostgreSQLSequenceSQL(version, caseSensitive, "o'k", "se\"q");
    for (const QString &text : present)
        QVERIFY2(sql.contains(text), qPrintable(text + "\n" + sql));
    for (const QString &text : absent)
        QVERIFY2(!sql.contains(text), qPrintable(text + "\n" + sql));
}

QTEST_MAIN(TestPostgreSQLSequenceSQL)
#include "tst_postgresqlsequencesql.moc"
