// The PostgreSQL tablespace designer moving a tablespace to a new location on the scripted
// driver (no superuser here to do it live): what can be checked is refused before the drop,
// and a create the server refuses puts the old tablespace back with its owner, comment and
// grants, and says so.

#include "../support/modalanswers.h"
#include "../support/scripteddialect.h"
#include "../support/settingsfiles.h"
#include "dbms/postgresql/postgresqldesigntablespacefrm.h"
#include "pgdesignerfixture.h"
#include "resources/uistrings.h"
#include "resources/uistringsextra.h"

#include <QLineEdit>
#include <QtTest>

using namespace Access;
using Frame = TPostgreSQLDesignTablespaceFrame;

namespace
{

// A tablespace is loaded from scripted replies, its location is edited and saved, and the test
// compares the statements that reached the driver, the errors shown and the state the designer is
// left in. Each data row gives the location, the server's answers and the expected outcome. The
// scripted driver is shared static state, so init and cleanup both reset it, and the replies have
// to be registered before the designer opens, since loading already uses them. The script
// constants below are ordered, and the rows cut them by position.
constexpr int Version = 15002000;
const QString ServerError = QStringLiteral("could not set permissions on directory");

// The drop is entry 0 and the create entry 1, which the rows with a refused create rely on. The
// name t"s has its quote doubled inside an identifier, and the path /srv/n'ew has its apostrophe
// doubled inside a literal.
const QStringList MovedScript = {
    R"(DROP TABLESPACE "t""s")", R"(CREATE TABLESPACE "t""s" OWNER "o" LOCATION '/srv/n''ew')",
    R"(COMMENT ON TABLESPACE "t""s" IS 'fast')", R"(GRANT CREATE ON TABLESPACE "t""s" TO "o")",
    R"(GRANT CREATE ON TABLESPACE "t""s" TO "g")"};
// The same comment and grants at the old location, with no DROP in front, since the tablespace is
// already gone when this runs. The create has to stay entry 0 for the row that stops there.
const QStringList RestoreScript = {R"(CREATE TABLESPACE "t""s" OWNER "o" LOCATION '/srv/old')",
                                   R"(COMMENT ON TABLESPACE "t""s" IS 'fast')",
                                   R"(GRANT CREATE ON TABLESPACE "t""s" TO "o")",
                                   R"(GRANT CREATE ON TABLESPACE "t""s" TO "g")"};

// The statements that change the server, without their ";".
QStringList DDL()
{
    QStringList result;
    static const QRegularExpression ddl(
        QStringLiteral("^(DROP|CREATE|COMMENT|GRANT|REVOKE|ALTER)"));
    for (QString sql : ScriptedDriver::statements()) {
        // Trimmed first, so that a ";" followed by white space is still the last character and
        // gets cut. The pattern is anchored and case-sensitive, so queries starting with SELECT
        // are left out.
        sql = sql.trimmed();
        if (sql.endsWith(u';'))
            sql.chop(1);
        if (ddl.match(sql).hasMatch())
            result << sql;
    }
    return result;
}

} // namespace

class TestPostgreSQLDesignTablespaceFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        ScriptedDriver::reset();
        m_settings = std::make_unique<TestAppSettings>();
    }
    void cleanup()
    {
        m_settings.reset();
        ScriptedDriver::reset();
    }
    void newLocationNeverLeavesItDropped_data();
    void newLocationNeverLeavesItDropped();

private:
    std::unique_ptr<TestAppSettings> m_settings;
};

void TestPostgreSQLDesignTablespaceFrame::newLocationNeverLeavesItDropped_data()
{
    QTest::addColumn<QString>("location");
    // What the server says: the tablespace already at that folder, and what the folder is.
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("superuser");
    QTest::addColumn<bool>("createRefused");
    QTest::addColumn<bool>("restoreRefused");
    QTest::addColumn<QStringList>("ddl");
    QTest::addColumn<QStringList>("errors");

    // The apostrophe makes each row with this path test the quoting as well.
    const QString moved = "/srv/n'ew";
    QTest::newRow("moved") << moved << ""
                           << "folder" << true << false << false << MovedScript << QStringList();
    // Refused on the text alone: no statement that changes the server is expected, so the old
    // tablespace is untouched.
    QTest::newRow("relative path")
        << "srv/new"
        << ""
        << "folder" << true << false << false << QStringList()
        << QStringList{UIStrings::PgTablespaceLocationNotAbsolute("srv/new")};
    QTest::newRow("folder of another tablespace")
        << moved << "other"
        << "folder" << true << false << false << QStringList()
        << QStringList{UIStrings::PgTablespaceLocationInUse(moved, "other")};
    QTest::newRow("missing folder") << moved << ""
                                    << "missing" << true << false << false << QStringList()
                                    << QStringList{UIStrings::PgTablespaceFolderMissing(moved)};
    QTest::newRow("a file") << moved << ""
                            << "file" << true << false << false << QStringList()
                            << QStringList{UIStrings::PgTablespaceNotAFolder(moved)};
    // Six statements: the drop, the refused create, then the four that restore. The user gets one
    // message, the server's error and the restore notice separated by a blank line.
    QTest::newRow("create refused: the old one made again")
        << moved << ""
        << "folder" << true << true << false << MovedScript.mid(0, 2) + RestoreScript
        << QStringList{ServerError + "\n\n" + UIStrings::PgTablespaceRestored()};
    // For a superuser "missing" stops the save before the drop, as in the row above. Here that
    // answer is never asked for, so the drop goes out and the create is what fails.
    QTest::newRow("no superuser: the folder is not looked at, the server refuses")
        << moved << ""
        << "missing" << false << true << false << MovedScript.mid(0, 2) + RestoreScript
        << QStringList{ServerError + "\n\n" + UIStrings::PgTablespaceRestored()};
    // Three statements: drop, refused create, refused restore. The comment and grants are not
    // tried without a tablespace to put them on. Two errors are expected, one quoting the drop as
    // the statement already run, the other saying the tablespace is gone.
    QTest::newRow("create and restore refused: said so")
        << moved << ""
        << "folder" << true << true << true << MovedScript.mid(0, 2) + RestoreScript.mid(0, 1)
        << QStringList{UIStrings::SaveStoppedAfterStatements(ServerError, MovedScript[0] + u';'),
                       UIStrings::PgTablespaceGone("t\"s", ServerError)};
}

void TestPostgreSQLDesignTablespaceFrame::newLocationNeverLeavesItDropped()
{
    QFETCH(QString, location);
    QFETCH(QString, holder);
    QFETCH(QString, folder);
    QFETCH(bool, superuser);
    QFETCH(bool, createRefused);
    QFETCH(bool, restoreRefused);
    QFETCH(QStringList, ddl);
    QFETCH(QStringList, errors);

    TMConnection conn;
    ScriptedDialect::connect(conn, QStringLiteral("scripted-postgresql"), Version);
    // The reply is keyed by the full query text, so the version and case flag have to be those of
    // the connection. In the access list, C is PostgreSQL's CREATE privilege, held by o and g: the
    // source of the two GRANT lines in the scripts.
    ScriptedDriver::on(
        PostgreSQLTablespaceSQL(Version, conn.CaseSensitive(), "t\"s"),
        ScriptedReply::rows({"spcname", "usename", "spclocation", "comment", "spcacl"})
            .row({"t\"s", "o", "/srv/old", "fast", "{o=C/o,g=C/o}"}));
    ScriptedDriver::onMatch("FROM pg_user u",
                            ScriptedReply::rows({"usename", "usesuper", "description"})
                                .row({"o", "f", ""})
                                .row({"g", "f", ""}));
    ScriptedDriver::onMatch("FROM pg_group g", ScriptedReply::rows({"groname", "description"}));
    // No row means that no tablespace uses the folder; a row names the one in the way.
    ScriptedReply holders = ScriptedReply::rows({"spcname"});
    if (!holder.isEmpty())
        holders.row({holder});
    ScriptedDriver::onMatch("FROM pg_tablespace t WHERE pg_tablespace_location", holders);
    ScriptedDriver::onMatch("SELECT rolsuper FROM pg_roles WHERE rolname=current_user",
                            ScriptedReply::rows({"rolsuper"}).row({superuser ? "t" : "f"}));
    ScriptedDriver::onMatch("pg_stat_file", ScriptedReply::rows({"kind"}).row({folder}));
    // The path is part of the pattern, so only the create at the new location fails and the
    // restoring one can still succeed. The apostrophe is doubled because the pattern is matched
    // against the quoted statement.
    if (createRefused)
        ScriptedDriver::onMatch("^CREATE TABLESPACE .*/srv/n''ew",
                                ScriptedReply::error(ServerError));
    if (restoreRefused)
        ScriptedDriver::onMatch("^CREATE TABLESPACE .*/srv/old", ScriptedReply::error(ServerError));

    auto f = OpenPgDesigner<Frame>(conn, QString(), "t\"s", QString());
    QVERIFY(f);
    QCOMPARE(f->LoadedInfo.Owner, "o");
    // Drops what loading sent, so the checks below see only the statements of the save.
    ScriptedDriver::clearLog();
    DialogAnswers answers;
    f->LocationEdit->setText(location);
    // Saving returns true exactly in the row that expects no errors.
    QCOMPARE(f->SaveBtnClick(), errors.isEmpty());
    // Compared as one text, so a missing, extra or reordered statement fails.
    QCOMPARE(DDL().join(u'\n'), ddl.join(u'\n'));
    QCOMPARE(answers.Errors(), errors);
    // After any failure the designer still counts as modified, even when the tablespace is gone
    // and has to be created again.
    QCOMPARE(f->GetModified(), !errors.isEmpty());
    // The edits stay, unless the tablespace is gone: the page then shows what the server holds.
    if (!errors.isEmpty() && !restoreRefused)
        QCOMPARE(f->LocationEdit->text(), location);
    // Checked before anything ran: the folder is looked at only by a superuser.
    QCOMPARE(ScriptedDriver::statements().join('\n').contains("pg_stat_file"),
             superuser && location.startsWith(u'/') && holder.isEmpty());
}

QTEST_MAIN(TestPostgreSQLDesignTablespaceFrame)
#include "tst_postgresqldesigntablespacefrm.moc"
