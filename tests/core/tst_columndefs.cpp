/*
 * Builds the column lists of the supported database servers and checks them in two ways. One pass
 * applies the same rules to each listed builder, such as a leading Name column and no duplicates.
 * The other compares selected builders, caption by caption and kind by kind, with a written-out
 * layout. A third test exercises the small functions that add, clear and read definitions. The
 * data slots supply whole lists by value, so the rows share no state.
 */
#include "core/columndefs.h"

#include <QSet>
#include <QtTest>

// QtTest stores test columns in QVariant, so the list type must be known to the meta-type system
// before addColumn and QFETCH use it with TMColumnDefs.
Q_DECLARE_METATYPE(TMColumnDefs)

class TestColumnDefs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest pairs slots by name: invariants_data() fills a table and invariants() then runs once
    // per row. Renaming one of a pair without the other breaks the link, and QFETCH then finds no
    // data.
    void invariants_data();
    void invariants();
    // Has no data slot, so it runs once.
    void helpers();
    void layouts_data();
    void layouts();
};

// Each row holds the finished result of one builder, labelled with the function's name so that a
// failure points to the list at fault. The table is kept by hand: a new builder is not checked
// until it gets a row here.
void TestColumnDefs::invariants_data()
{
    QTest::addColumn<TMColumnDefs>("defs");
    QTest::newRow("FirebirdDomainColumnDefs") << FirebirdDomainColumnDefs();
    QTest::newRow("FirebirdExceptionColumnDefs") << FirebirdExceptionColumnDefs();
    QTest::newRow("FirebirdFunctionColumnDefs") << FirebirdFunctionColumnDefs();
    QTest::newRow("FirebirdProcedureColumnDefs") << FirebirdProcedureColumnDefs();
    QTest::newRow("FirebirdRoleColumnDefs") << FirebirdRoleColumnDefs();
    QTest::newRow("FirebirdSequenceColumnDefs") << FirebirdSequenceColumnDefs();
    QTest::newRow("FirebirdTableColumnDefs") << FirebirdTableColumnDefs();
    QTest::newRow("FirebirdTriggerColumnDefs") << FirebirdTriggerColumnDefs();
    QTest::newRow("FirebirdUserColumnDefs") << FirebirdUserColumnDefs();
    QTest::newRow("FirebirdViewColumnDefs") << FirebirdViewColumnDefs();
    QTest::newRow("MySQLDatabaseColumnDefs") << MySQLDatabaseColumnDefs();
    // The Legacy builders are functions of their own, so they need separate rows; checking the
    // plain variant tells nothing about them.
    QTest::newRow("MySQLDatabaseColumnDefsLegacy") << MySQLDatabaseColumnDefsLegacy();
    QTest::newRow("MySQLEventColumnDefs") << MySQLEventColumnDefs();
    QTest::newRow("MySQLFunctionColumnDefs") << MySQLFunctionColumnDefs();
    QTest::newRow("MySQLProcedureColumnDefs") << MySQLProcedureColumnDefs();
    QTest::newRow("MySQLTableColumnDefs") << MySQLTableColumnDefs();
    QTest::newRow("MySQLTriggerColumnDefs") << MySQLTriggerColumnDefs();
    QTest::newRow("MySQLUserColumnDefs") << MySQLUserColumnDefs();
    QTest::newRow("MySQLUserColumnDefsLegacy") << MySQLUserColumnDefsLegacy();
    QTest::newRow("MySQLViewColumnDefs") << MySQLViewColumnDefs();
    QTest::newRow("OracleDatabaseLinkColumnDefs") << OracleDatabaseLinkColumnDefs();
    QTest::newRow("OracleDirectoryColumnDefs") << OracleDirectoryColumnDefs();
    QTest::newRow("OracleFunctionColumnDefs") << OracleFunctionColumnDefs();
    QTest::newRow("OracleJavaClassColumnDefs") << OracleJavaClassColumnDefs();
    QTest::newRow("OracleJavaResourceColumnDefs") << OracleJavaResourceColumnDefs();
    QTest::newRow("OracleJavaSourceColumnDefs") << OracleJavaSourceColumnDefs();
    QTest::newRow("OracleMaterializedViewColumnDefs") << OracleMaterializedViewColumnDefs();
    QTest::newRow("OracleMaterializedViewLogColumnDefs") << OracleMaterializedViewLogColumnDefs();
    QTest::newRow("OracleOperatorColumnDefs") << OracleOperatorColumnDefs();
    QTest::newRow("OraclePackageColumnDefs") << OraclePackageColumnDefs();
    QTest::newRow("OracleProcedureColumnDefs") << OracleProcedureColumnDefs();
    QTest::newRow("OracleRecycleBinColumnDefs") << OracleRecycleBinColumnDefs();
    QTest::newRow("OracleSchemaColumnDefs") << OracleSchemaColumnDefs();
    QTest::newRow("OracleSequenceColumnDefs") << OracleSequenceColumnDefs();
    QTest::newRow("OracleSynonymColumnDefs") << OracleSynonymColumnDefs();
    QTest::newRow("OracleTableColumnDefs") << OracleTableColumnDefs();
    QTest::newRow("OracleTablespaceColumnDefs") << OracleTablespaceColumnDefs();
    QTest::newRow("OracleTriggerColumnDefs") << OracleTriggerColumnDefs();
    QTest::newRow("OracleTypeColumnDefs") << OracleTypeColumnDefs();
    QTest::newRow("OracleUserColumnDefs") << OracleUserColumnDefs();
    QTest::newRow("OracleViewColumnDefs") << OracleViewColumnDefs();
    QTest::newRow("OracleXMLSchemaColumnDefs") << OracleXMLSchemaColumnDefs();
    QTest::newRow("PostgreSQLAggregateColumnDefs") << PostgreSQLAggregateColumnDefs();
    QTest::newRow("PostgreSQLCastColumnDefs") << PostgreSQLCastColumnDefs();
    QTest::newRow("PostgreSQLConversionColumnDefs") << PostgreSQLConversionColumnDefs();
    QTest::newRow("PostgreSQLDatabaseColumnDefs") << PostgreSQLDatabaseColumnDefs();
    QTest::newRow("PostgreSQLDatabaseColumnDefsLegacy") << PostgreSQLDatabaseColumnDefsLegacy();
    QTest::newRow("PostgreSQLDomainColumnDefs") << PostgreSQLDomainColumnDefs();
    QTest::newRow("PostgreSQLFunctionColumnDefs") << PostgreSQLFunctionColumnDefs();
    QTest::newRow("PostgreSQLGroupColumnDefs") << PostgreSQLGroupColumnDefs();
    QTest::newRow("PostgreSQLLanguageColumnDefs") << PostgreSQLLanguageColumnDefs();
    QTest::newRow("PostgreSQLOperatorClassColumnDefs") << PostgreSQLOperatorClassColumnDefs();
    QTest::newRow("PostgreSQLOperatorColumnDefs") << PostgreSQLOperatorColumnDefs();
    QTest::newRow("PostgreSQLOperatorFamilyColumnDefs") << PostgreSQLOperatorFamilyColumnDefs();
    QTest::newRow("PostgreSQLRoleColumnDefs") << PostgreSQLRoleColumnDefs();
    QTest::newRow("PostgreSQLSchemaColumnDefs") << PostgreSQLSchemaColumnDefs();
    QTest::newRow("PostgreSQLSequenceColumnDefs") << PostgreSQLSequenceColumnDefs();
    QTest::newRow("PostgreSQLTableColumnDefs") << PostgreSQLTableColumnDefs();
    QTest::newRow("PostgreSQLTableColumnDefsLegacy") << PostgreSQLTableColumnDefsLegacy();
    QTest::newRow("PostgreSQLTablespaceColumnDefs") << PostgreSQLTablespaceColumnDefs();
    QTest::newRow("PostgreSQLTablespaceColumnDefsLegacy") << PostgreSQLTablespaceColumnDefsLegacy();
    QTest::newRow("PostgreSQLTriggerColumnDefs") << PostgreSQLTriggerColumnDefs();
    QTest::newRow("PostgreSQLTypeColumnDefs") << PostgreSQLTypeColumnDefs();
    QTest::newRow("PostgreSQLUserColumnDefs") << PostgreSQLUserColumnDefs();
    QTest::newRow("PostgreSQLViewColumnDefs") << PostgreSQLViewColumnDefs();
    QTest::newRow("SQLServerDatabaseColumnDefs") << SQLServerDatabaseColumnDefs();
    QTest::newRow("SQLServerFunctionColumnDefs") << SQLServerFunctionColumnDefs();
    QTest::newRow("SQLServerProcedureColumnDefs") << SQLServerProcedureColumnDefs();
    QTest::newRow("SQLServerRoleColumnDefs") << SQLServerRoleColumnDefs();
    QTest::newRow("SQLServerSchemaColumnDefs") << SQLServerSchemaColumnDefs();
    QTest::newRow("SQLServerTableColumnDefs") << SQLServerTableColumnDefs();
    QTest::newRow("SQLServerTriggerColumnDefs") << SQLServerTriggerColumnDefs();
    QTest::newRow("SQLServerUserColumnDefs") << SQLServerUserColumnDefs();
    QTest::newRow("SQLServerViewColumnDefs") << SQLServerViewColumnDefs();
    QTest::newRow("SQLiteDatabaseColumnDefs") << SQLiteDatabaseColumnDefs();
    QTest::newRow("SQLiteTableColumnDefs") << SQLiteTableColumnDefs();
    QTest::newRow("SQLiteTriggerColumnDefs") << SQLiteTriggerColumnDefs();
    QTest::newRow("SQLiteViewColumnDefs") << SQLiteViewColumnDefs();
    QTest::newRow("SybaseDatabaseColumnDefs") << SybaseDatabaseColumnDefs();
    QTest::newRow("SybaseFunctionColumnDefs") << SybaseFunctionColumnDefs();
    QTest::newRow("SybaseProcedureColumnDefs") << SybaseProcedureColumnDefs();
    QTest::newRow("SybaseRoleColumnDefs") << SybaseRoleColumnDefs();
    QTest::newRow("SybaseSchemaColumnDefs") << SybaseSchemaColumnDefs();
    QTest::newRow("SybaseTableColumnDefs") << SybaseTableColumnDefs();
    QTest::newRow("SybaseTriggerColumnDefs") << SybaseTriggerColumnDefs();
    QTest::newRow("SybaseUserColumnDefs") << SybaseUserColumnDefs();
    QTest::newRow("SybaseViewColumnDefs") << SybaseViewColumnDefs();
    // This builder takes a flag that changes its second column, so both values get a row. True is
    // the case without DBA, as layouts_data() also shows: true gives Admin and false gives
    // Authentication.
    QTest::newRow("OracleRoleColumnDefs no DBA") << OracleRoleColumnDefs(true);
    QTest::newRow("OracleRoleColumnDefs DBA") << OracleRoleColumnDefs(false);
}

// Applies the common rules to one list. A failing check returns from the function at once, so the
// first broken rule of a row is the one reported, while the remaining rows still run.
void TestColumnDefs::invariants()
{
    QFETCH(TMColumnDefs, defs);
    // Must come before first(), which may not be called on an empty list.
    QVERIFY(!defs.isEmpty());
    QCOMPARE(defs.first().Caption, QStringLiteral("Name"));
    // Both sets start empty for each row, so uniqueness is required within one list; two lists may
    // well share a field name or caption, as they all share Name.
    QSet<QString> fields, captions;
    for (const TMColumnDef &def : defs) {
        // The lookups come before the inserts, otherwise each definition would collide with
        // itself. The message carries the repeated text, since the row label alone would not tell
        // which column is doubled.
        QVERIFY2(!fields.contains(def.FieldName), qPrintable(def.FieldName));
        QVERIFY2(!captions.contains(def.Caption), qPrintable(def.Caption));
        fields.insert(def.FieldName);
        captions.insert(def.Caption);
        // A built list starts with its columns all shown. AddColumnDef can also create hidden
        // ones, as helpers() does, but none of the builders in the table may.
        QVERIFY(def.Visible);
        // Kind is a plain number, and 0 to 5 is the accepted range. The check after it looks for
        // the exact caption Size, so Used Size or Cache Size are not held to kind 4, and the field
        // db_size is let through with another kind.
        QVERIFY(def.Kind >= 0 && def.Kind <= 5);
        // Size columns sort as sizes.
        if (def.Caption == QLatin1String("Size"))
            QVERIFY(def.Kind == 4 || def.FieldName == QLatin1String("db_size"));
    }
}

// Follows one definition through adding, clearing and reading back, without any server's list
// involved until the last check.
void TestColumnDefs::helpers()
{
    TMColumnDefs defs;
    // The empty caption is the point here: the definition then takes its field name as caption, so
    // "f" is expected for both.
    AddColumnDef(defs, QStringLiteral("f"), QString(), 2, false);
    // Guards the defs[0] accesses below, since a wrong size ends the test before they run.
    QCOMPARE(defs.size(), 1);
    QCOMPARE(defs[0].Caption, QStringLiteral("f"));
    QCOMPARE(defs[0].Kind, 2);
    QVERIFY(!defs[0].Visible);
    // Clearing is observed through GetColumnDefFieldNames, which at the same time shows that an
    // empty list gives an empty array.
    ClearColumnDefs(defs);
    QVERIFY(GetColumnDefFieldNames(defs).isEmpty());
    // Field names come back in column order. The parentheses around the expected array are needed
    // because the preprocessor would otherwise take the comma between its elements as a separator
    // of macro arguments.
    QCOMPARE(GetColumnDefFieldNames(SQLiteTableColumnDefs()), (TStrArray{"name", "rootpage"}));
}

// Pins exact layouts for builders whose order or kinds matter. Captions and kinds are parallel
// lists: entry n of each describes column n, so adding a column means extending both.
void TestColumnDefs::layouts_data()
{
    // The values streamed into a row must follow the order and the types of these three columns;
    // QtTest stops with an assertion on a mismatch.
    QTest::addColumn<TMColumnDefs>("defs");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("kinds");
    QTest::newRow("oracle roles with DBA") << OracleRoleColumnDefs(false)
        << QStringList{"Name", "Authentication"} << QList<int>{0, 0};
    QTest::newRow("oracle roles without DBA") << OracleRoleColumnDefs(true)
        << QStringList{"Name", "Admin"} << QList<int>{0, 0};
    // By position, Size and Used Size have kind 4, Used Usage has 5, and the text columns around
    // them have 0.
    QTest::newRow("oracle tablespaces") << OracleTablespaceColumnDefs()
        << QStringList{"Name", "Type", "Size", "Used Size", "Used Usage", "Status"}
        << QList<int>{0, 0, 4, 4, 5, 0};
    // Five of the ten columns have kind 2. Cache Size is one of them: despite its caption it is
    // expected as kind 2, not 4 like the Size columns.
    QTest::newRow("oracle sequences") << OracleSequenceColumnDefs()
        << QStringList{"Name", "Min Value", "Max Value", "Increment By", "Last Number", "Cycle",
                        "Ordered", "Cache Size", "Created", "Last DDL"}
        << QList<int>{0, 2, 2, 2, 2, 0, 0, 2, 0, 0};
    QTest::newRow("mysql databases") << MySQLDatabaseColumnDefs()
        << QStringList{"Name", "Size", "Character Set"} << QList<int>{0, 4, 0};
    // The three Max columns are expected with kind 0 here, unlike the Rows columns of the table
    // lists, which have 2.
    QTest::newRow("mysql users legacy") << MySQLUserColumnDefsLegacy()
        << QStringList{"Name", "Max Connections", "Max Queries", "Max Updates", "SSL Type"}
        << QList<int>{0, 0, 0, 0, 0};
    // Row counts are numbers: right-aligned and sorted as numbers, as Oracle's are.
    QTest::newRow("postgresql tables legacy")
        << PostgreSQLTableColumnDefsLegacy() << QStringList{"Name", "Rows", "Owner", "Comment"}
        << QList<int>{0, 2, 0, 0};
    // Differs from the legacy layout by Size in fourth place, which puts a 4 before the last 0 in
    // the kinds.
    QTest::newRow("postgresql tables")
        << PostgreSQLTableColumnDefs() << QStringList{"Name", "Rows", "Owner", "Size", "Comment"}
        << QList<int>{0, 2, 0, 4, 0};
    QTest::newRow("mysql tables") << MySQLTableColumnDefs()
                                  << QStringList{"Name", "Rows",    "Row Format",
                                                 "Size", "Created", "Comment"}
                                  << QList<int>{0, 2, 0, 4, 0, 0};
    // Same captions and kinds as for SQL Server below, but from a separate builder, so a change to
    // one has to be matched in the other on purpose.
    QTest::newRow("sybase tables")
        << SybaseTableColumnDefs() << QStringList{"Name", "Rows", "Created", "Modified"}
        << QList<int>{0, 2, 0, 0};
    QTest::newRow("sql server tables")
        << SQLServerTableColumnDefs() << QStringList{"Name", "Rows", "Created", "Modified"}
        << QList<int>{0, 2, 0, 0};
}

// Flattens the definitions into two lists and compares them whole, so a missing, extra or moved
// column fails as well as a changed one.
void TestColumnDefs::layouts()
{
    QFETCH(TMColumnDefs, defs);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, kinds);
    QStringList gotCaptions;
    QList<int> gotKinds;
    for (const TMColumnDef &def : defs) {
        gotCaptions << def.Caption;
        gotKinds << def.Kind;
    }
    // Captions are compared first: when a column has moved, the report then names it instead of
    // showing two numbers that differ.
    QCOMPARE(gotCaptions, captions);
    QCOMPARE(gotKinds, kinds);
}

// No application object is created, which is enough because the tests handle plain values. The moc
// file is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_APPLESS_MAIN(TestColumnDefs)
#include "tst_columndefs.moc"
