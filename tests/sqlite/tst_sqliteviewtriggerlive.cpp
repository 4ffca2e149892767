// The SQLite view and trigger designers on real files, plain (SQLite 3.40) and encrypted
// (SQLCipher): a loaded object is saved by drop and create in one transaction, a create the
// server refuses leaves the old object in place, and Explain shows the server's rows.

#include "controls/MSynEdit.h"
#include "core/mconnection.h"
#include "core/sqltext.h"
#include "dbms/sqlite/sqlitedesignviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/designer/viewdatapane.h"
#include "support/liveconnection.h"
#include "support/modalanswers.h"
#include "support/testsupport.h"

#include <QTabWidget>
#include <QtTest>

using TestSupport::queryRows;

namespace
{

template <class Frame>
std::unique_ptr<Frame> OpenDesigner(TMConnection *Conn, const QString &Name, bool IsNew = false)
{
    auto designer = std::make_unique<Frame>();
    designer->SetConnection(Conn);
    designer->SetDatabase(QStringLiteral("main"));
    designer->SetObjectName(Name);
    designer->SetIsNew(IsNew);
    if (!designer->Open())
        return nullptr;
    return designer;
}

} // namespace

class TestSQLiteViewTriggerLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init_data();
    void init();
    void cleanup();
    void viewSaveReplacesIt_data() { init_data(); }
    void viewSaveReplacesIt();
    void refusedViewKeepsTheOldOne_data() { init_data(); }
    void refusedViewKeepsTheOldOne();
    void newViewWithAnOddName_data() { init_data(); }
    void newViewWithAnOddName();
    void explainShowsTheRows_data() { init_data(); }
    void explainShowsTheRows();

private:
    void Exec(const QString &SQL) { m_conn->ExecuteSQL(SQL); }
    QStringList Catalog()
    {
        return queryRows(*m_conn, "SELECT type, name, tbl_name, sql FROM sqlite_master "
                                  "ORDER BY type, name");
    }

    TestSupport::TempFolder m_folder;
    std::unique_ptr<TMConnection> m_conn;
};

void TestSQLiteViewTriggerLive::init_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("SQLite 3.40") << false;
    QTest::newRow("SQLCipher") << true;
}

void TestSQLiteViewTriggerLive::init()
{
    QFETCH(bool, encrypted);
    m_conn = std::make_unique<TMConnection>();
    m_conn->SetProtocol(QStringLiteral("sqlite"));
    m_conn->SetDatabase(m_folder.newSQLiteFile());
    if (encrypted) {
        m_conn->SetEncrypted(true);
        m_conn->SetPassword(QStringLiteral("key 'one'"));
    } else {
        m_conn->SetLibraryLocation(QStringLiteral("libsqlite3.so.0"));
    }
    m_conn->Connect();
    if (!encrypted)
        QVERIFY(m_conn->ServerVersionNumber() >= 3040000);
    Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)");
    Exec("INSERT INTO t VALUES (1, 'one'), (2, 'two')");
}

void TestSQLiteViewTriggerLive::cleanup()
{
    m_conn.reset();
}

void TestSQLiteViewTriggerLive::viewSaveReplacesIt()
{
    Exec("CREATE VIEW \"v\" AS SELECT id FROM t");
    auto d = OpenDesigner<TSQLiteDesignViewFrame>(m_conn.get(), "v");
    QVERIFY(d);
    QCOMPARE(d->DefinitionFrame->SynEdit->text(), "SELECT id FROM t");
    QVERIFY(!d->GetModified());
    // Unchanged: nothing to run.
    QCOMPARE(d->GenerateSQL("v", false, false), QStringList());

    d->DefinitionFrame->SynEdit->setText("SELECT id, name FROM t WHERE id > 1;;");
    QVERIFY(d->GetModified());
    DialogAnswers answers;
    QVERIFY(d->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!d->GetModified());
    QCOMPARE(queryRows(*m_conn, "SELECT * FROM v"), QStringList{"2|two"});
    QCOMPARE(d->LoadedInfo.Definition, "SELECT id, name FROM t WHERE id > 1");
    QCOMPARE(d->GenerateSQL("v", false, false), QStringList());
}

// The drop and the create run as one: a create the server refuses leaves the old view, and the
// page stays modified with the user's text.
void TestSQLiteViewTriggerLive::refusedViewKeepsTheOldOne()
{
    Exec("CREATE VIEW v AS SELECT id FROM t");
    const QStringList before = Catalog();
    auto d = OpenDesigner<TSQLiteDesignViewFrame>(m_conn.get(), "v");
    QVERIFY(d);
    d->DefinitionFrame->SynEdit->setText("SELECT id FROM t WHERE");
    DialogAnswers answers;
    QVERIFY(!d->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(d->GetModified());
    QCOMPARE(d->DefinitionFrame->SynEdit->text(), "SELECT id FROM t WHERE");
    QCOMPARE(Catalog(), before);
    QCOMPARE(queryRows(*m_conn, "SELECT * FROM v"), (QStringList{"1", "2"}));
    QVERIFY(!m_conn->InTransaction());
}

void TestSQLiteViewTriggerLive::newViewWithAnOddName()
{
    auto d = OpenDesigner<TSQLiteDesignViewFrame>(m_conn.get(), QString(), true);
    QVERIFY(d);
    d->DefinitionFrame->SynEdit->setText("SELECT name FROM t WHERE id = 1");
    DialogAnswers answers;
    answers.Names.enqueue("a \"$(x)'");
    QVERIFY(d->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(d->GetObjectName(), "a \"$(x)'");
    QVERIFY(!d->GetIsNew());
    // Reloaded from the catalogue under its quoted name.
    QCOMPARE(d->LoadedInfo.Definition, "SELECT name FROM t WHERE id = 1");
    QCOMPARE(queryRows(*m_conn, "SELECT * FROM " + QuoteName("a \"$(x)'", DatabaseKind::SQLite)),
             QStringList{"one"});
}

void TestSQLiteViewTriggerLive::explainShowsTheRows()
{
    Exec("CREATE VIEW v AS SELECT id FROM t");
    auto d = OpenDesigner<TSQLiteDesignViewFrame>(m_conn.get(), "v");
    QVERIFY(d);
    DialogAnswers answers;
    d->ExplainBtnClick();
    QTRY_VERIFY_WITH_TIMEOUT(!d->DataPane->Running(), 15000);
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(d->DataPane->DataVisible());
    QCOMPARE(d->DataPane->DataPageControl->tabText(0), "Explain");
    QVERIFY(d->DataPane->DataSet);
    // EXPLAIN lists the program's opcodes.
    QVERIFY(d->DataPane->DataSet->RecordCount() > 1);
}

QTEST_MAIN(TestSQLiteViewTriggerLive)
#include "tst_sqliteviewtriggerlive.moc"
