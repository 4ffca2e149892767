/*
 * Pins down the lists of tree folders returned for a schema, a connection, a database and the
 * security branch, according to the database kind. The schema list also depends on server version
 * and on whether the schema is public or the current one. Lists are compared whole, so the order
 * of folders is part of what is checked, and adding or moving a folder means changing the matching
 * row. The functions take plain values and return lists, so no window or application object is
 * involved.
 */
#include "shell/folderset.h"

#include <QtTest>

// QTest stores column values in QVariant, so the list type must be declared as a metatype, at
// global scope and before the first addColumn() or QFETCH that uses it.
Q_DECLARE_METATYPE(TItemTypeList)

namespace K = DatabaseKind;
namespace T = ItemType;

class TestFolderSet : public QObject
{
    Q_OBJECT
private slots:
    void schemaFolders_data()
    {
        // The kind is stored as int and cast back to TDatabaseKind at the call, so the enumeration
        // itself needs no metatype.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("isPublic");
        QTest::addColumn<bool>("current");
        QTest::addColumn<TItemTypeList>("expected");
        // The version is one integer, with 4.1 written as 4001000 and 5.0 as 5000000. At 4.1 just
        // tables and queries appear; the 5.0 row adds views, routines, triggers and events between
        // them.
        QTest::newRow("MySQL 4.1")
            << int(K::MySQL) << 4001000 << false << false << TItemTypeList{T::Tables, T::Queries};
        QTest::newRow("MySQL 5.0")
            << int(K::MySQL) << 5000000 << false << false
            << TItemTypeList{T::Tables,   T::Views,  T::Procedures, T::Functions,
                             T::Triggers, T::Events, T::Queries};
        QTest::newRow("PostgreSQL")
            << int(K::PostgreSQL) << 15000000 << false << false
            << TItemTypeList{T::Tables,    T::Views,      T::Functions,       T::Triggers,
                             T::Sequences, T::Aggregates, T::Conversions,     T::Domains,
                             T::Types,     T::Operators,  T::OperatorClasses, T::Queries};
        QTest::newRow("Firebird") << int(K::Firebird) << 12000000 << false << false
                                  << TItemTypeList{T::Tables,    T::Views,      T::Procedures,
                                                   T::Functions, T::Triggers,   T::Sequences,
                                                   T::Domains,   T::Exceptions, T::Queries,
                                                   T::Security};
        QTest::newRow("SQLite") << int(K::SQLite) << 3040000 << false << false
                                << TItemTypeList{T::Tables, T::Views, T::Triggers, T::Queries};
        // A version of 0 must not shorten the list here or in the Oracle rows: their folders are
        // expected in full without a known version.
        QTest::newRow("SQL Server") << int(K::SQLServer) << 0 << false << false
                                    << TItemTypeList{T::Tables,    T::Views,    T::Procedures,
                                                     T::Functions, T::Triggers, T::Queries};
        // Both ordinary Oracle schema rows end with this same run, so the rows differ only in the
        // part written out in each.
        const TItemTypeList oracleTail = {T::MaterializedViews,
                                          T::MaterializedViewLogs,
                                          T::Types,
                                          T::Operators,
                                          T::XMLSchemas,
                                          T::Java,
                                          T::RecycleBin,
                                          T::Queries};
        // Only the current schema lists database links, placed between sequences and synonyms; the
        // next row is the same list without them.
        QTest::newRow("Oracle own schema")
            << int(K::Oracle) << 0 << false << true
            << (TItemTypeList{T::Tables, T::Views, T::Procedures, T::Functions, T::Triggers,
                              T::Packages, T::Sequences, T::DatabaseLinks, T::Synonyms} +
                oracleTail);
        QTest::newRow("Oracle other schema")
            << int(K::Oracle) << 0 << false << false
            << (TItemTypeList{T::Tables, T::Views, T::Procedures, T::Functions, T::Triggers,
                              T::Packages, T::Sequences, T::Synonyms} +
                oracleTail);
        // The public flag replaces the usual list altogether: not even tables or queries remain.
        QTest::newRow("Oracle PUBLIC")
            << int(K::Oracle) << 0 << true << false << TItemTypeList{T::DatabaseLinks, T::Synonyms};
    }
    void schemaFolders()
    {
        QFETCH(int, kind);
        QFETCH(int, version);
        QFETCH(bool, isPublic);
        QFETCH(bool, current);
        QFETCH(TItemTypeList, expected);
        QCOMPARE(SchemaFolders(TDatabaseKind(kind), version, isPublic, current), expected);
    }

    void connectionAndSecurityFolders_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<TItemTypeList>("connection");
        QTest::addColumn<TItemTypeList>("security");
        QTest::newRow("MySQL") << int(K::MySQL) << TItemTypeList{T::Databases, T::Security}
                               << TItemTypeList{T::Users};
        QTest::newRow("PostgreSQL")
            << int(K::PostgreSQL) << TItemTypeList{T::Databases, T::Tablespaces, T::Security}
            << TItemTypeList{T::Groups, T::Users};
        QTest::newRow("Oracle") << int(K::Oracle)
                                << TItemTypeList{T::Schema, T::Schemas, T::Tablespaces,
                                                 T::Directories, T::Security}
                                << TItemTypeList{T::Users, T::Roles};
        QTest::newRow("Sybase") << int(K::Sybase) << TItemTypeList{T::Databases, T::Security}
                                << TItemTypeList{T::Users, T::Roles};
        // An empty connection list does not imply an empty security list: Firebird still has
        // roles, and SQLite below still has users.
        QTest::newRow("Firebird") << int(K::Firebird) << TItemTypeList{} << TItemTypeList{T::Roles};
        QTest::newRow("SQLite") << int(K::SQLite) << TItemTypeList{} << TItemTypeList{T::Users};
    }
    void connectionAndSecurityFolders()
    {
        QFETCH(int, kind);
        QFETCH(TItemTypeList, connection);
        QFETCH(TItemTypeList, security);
        QCOMPARE(ConnectionFolders(TDatabaseKind(kind)), connection);
        QCOMPARE(SecurityFolders(TDatabaseKind(kind)), security);
        // PostgreSQL is the one kind in this table with folders at database level. The expected
        // list is therefore worked out here instead of taking a column that would be empty in the
        // other rows.
        const TItemTypeList database = kind == K::PostgreSQL
                                           ? TItemTypeList{T::Schemas, T::Casts, T::Languages}
                                           : TItemTypeList{};
        QCOMPARE(DatabaseFolders(TDatabaseKind(kind)), database);
    }
};

// Runs without creating an application object, which is enough while these functions touch no
// widgets. A case that built one would need QTEST_MAIN.
QTEST_APPLESS_MAIN(TestFolderSet)
#include "tst_folderset.moc"
