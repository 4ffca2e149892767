// The statements of the Firebird role designer, and of a role rename, which must carry the
// role's members and privileges over to the new name: (loaded, edited) → exact statements.

#include "dbms/firebird/firebirdroleinfo.h"
#include "platform/exception.h"

#include <QtTest>

// Pins the statements for creating, commenting and renaming a Firebird role as exact lists, with
// no server involved. generate() runs rows of edited and loaded states, where an empty loaded name
// means a new role, and catalogueQuery() checks the query text for two structure versions. The
// rename tests start from a role with members and privileges filled in by hand and expect either
// the full script or an exception.
Q_DECLARE_METATYPE(TFirebirdRoleInfo)

namespace
{
// Leaves members and privileges empty; the rename tests fill them in afterwards.
TFirebirdRoleInfo role(const QString &Name, const QString &Comment)
{
    TFirebirdRoleInfo info;
    info.Name = Name;
    info.Comment = Comment;
    return info;
}
} // namespace

class TestFirebirdRoleSQL : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void generate_data();
    void generate();
    void catalogueQuery_data();
    void catalogueQuery();
    void renameCarriesMembersAndPrivileges();
    void renameRefusesWhatItCannotGrant();
};

void TestFirebirdRoleSQL::generate_data()
{
    QTest::addColumn<TFirebirdRoleInfo>("edited");
    QTest::addColumn<TFirebirdRoleInfo>("loaded");
    QTest::addColumn<QStringList>("expected");
    const TFirebirdRoleInfo none;

    QTest::newRow("new without comment")
        << role("R", "") << none << QStringList{"CREATE ROLE \"R\";", ""};
    QTest::newRow("new with comment")
        << role("R", "Bob's role") << none
        << QStringList{"CREATE ROLE \"R\";", "", "COMMENT ON ROLE \"R\" IS 'Bob''s role';"};
    QTest::newRow("comment changed")
        << role("R", "new") << role("R", "old") << QStringList{"COMMENT ON ROLE \"R\" IS 'new';"};
    // An emptied comment is written as an empty literal, not skipped, or the old text would stay
    // on the server.
    QTest::newRow("comment emptied")
        << role("R", "") << role("R", "old") << QStringList{"COMMENT ON ROLE \"R\" IS '';"};
    QTest::newRow("unchanged") << role("R", "c") << role("R", "c") << QStringList{};
    QTest::newRow("hostile name") << role("r\"x", "") << none
                                  << QStringList{"CREATE ROLE \"r\"\"x\";", ""};
}

void TestFirebirdRoleSQL::generate()
{
    QFETCH(TFirebirdRoleInfo, edited);
    QFETCH(TFirebirdRoleInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateFirebirdRoleSQL(edited, loaded), expected);
    if (loaded.Name.isEmpty())
        QCOMPARE(GenerateFirebirdRoleCreateSQL(edited), expected);
}

void TestFirebirdRoleSQL::catalogueQuery_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("commentLine");
    // The constant column keeps the result's shape: a reader finds COMMENT whichever version
    // answers.
    QTest::newRow("ODS 10 has no description") << 10001000 << ",'' AS COMMENT";
    QTest::newRow("ODS 12") << 12000000 << ",RDB$DESCRIPTION AS COMMENT";
}

void TestFirebirdRoleSQL::catalogueQuery()
{
    QFETCH(int, version);
    QFETCH(QString, commentLine);
    QCOMPARE(FirebirdRoleSQL(version, "it's").split(u'\n'),
             (QStringList{"SELECT RDB$ROLE_NAME", commentLine, "FROM RDB$ROLES",
                          "WHERE RDB$ROLE_NAME='it''s'"}));
}

void TestFirebirdRoleSQL::renameCarriesMembersAndPrivileges()
{
    TFirebirdRoleInfo info = role("OLD", "note");
    info.Members = {{"BOB", false}, {"al\"ice", true}};
    // The fields are the privilege letter, object type, object name, column and grant option.
    // {"U", 0, "T", "C1", true} becomes GRANT UPDATE ("C1") ON TABLE "T" with WITH GRANT OPTION at
    // the end.
    info.Privileges = {{"S", 0, "T", "", false},
                       {"U", 0, "T", "C1", true},
                       {"X", 5, "P", "", false},
                       {"G", 14, "G1", "", false}};
    // The order is part of the check: the new role must exist before it can be granted or receive
    // anything, and the old one is dropped last, after its grants have been repeated.
    QCOMPARE(GenerateFirebirdRoleRenameSQL(info, "NEW ONE"),
             (QStringList{"CREATE ROLE \"NEW ONE\";", "", "COMMENT ON ROLE \"NEW ONE\" IS 'note';",
                          "GRANT \"NEW ONE\" TO USER \"BOB\";",
                          "GRANT \"NEW ONE\" TO USER \"al\"\"ice\" WITH ADMIN OPTION;",
                          "GRANT SELECT ON TABLE \"T\" TO ROLE \"NEW ONE\";",
                          "GRANT UPDATE (\"C1\") ON TABLE \"T\" TO ROLE \"NEW ONE\" WITH GRANT "
                          "OPTION;",
                          "GRANT EXECUTE ON PROCEDURE \"P\" TO ROLE \"NEW ONE\";",
                          "GRANT USAGE ON GENERATOR \"G1\" TO ROLE \"NEW ONE\";",
                          "DROP ROLE \"OLD\";"}));
}

// A privilege the rename does not know how to grant again would be lost with the old role:
// the rename is refused before a statement exists.
void TestFirebirdRoleSQL::renameRefusesWhatItCannotGrant()
{
    TFirebirdRoleInfo info = role("OLD", "");
    // The first entry can be granted again and the second cannot: a single unknown privilege
    // refuses the whole rename, not just its own line.
    info.Privileges = {{"S", 0, "T", "", false}, {"C", 20, "SQL$TABLES", "", false}};
    QVERIFY_THROWS_EXCEPTION(Exception, GenerateFirebirdRoleRenameSQL(info, "NEW"));
}

// No widgets are created here, so a main without the GUI is enough.
QTEST_GUILESS_MAIN(TestFirebirdRoleSQL)
#include "tst_firebirdrolesql.moc"
