// Filling the object tree for the server kinds with no server here (Oracle, SQL Server), on
// the scripted driver: the connection's own Oracle schema, the public schema, the schema list
// without the current schema, and SQL Server's databases with their own connections and their
// schemas listed below them.

#include "../shell/treetexts.h"
#include "../support/errorboxes.h"
#include "../support/scripteddialect.h"
#include "../support/settingsfiles.h"
#include "controls/MTreeView.h"
#include "core/appconfig.h"
#include "core/connectionconfig.h"
#include "core/mconnection.h"
#include "platform/dataset/field.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodedataset.h"

#include <QtTest>
#include <memory>

using namespace Access;

class TestTreePopulationScripted : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        ScriptedDriver::reset();
        m_settings = std::make_unique<TestAppSettings>();
        QVERIFY(m_settings->LoadError.isEmpty());
    }
    void cleanup()
    {
        m_settings.reset();
        ScriptedDriver::reset();
    }
    void oracleSchemas();
    void sqlServerDatabases();

private:
    std::unique_ptr<TestAppSettings> m_settings;
};

// The Oracle connection node holds the session's own schema first (with Database Links), and
// the Schemas folder lists every other schema; the public schema holds only links and
// synonyms. A quote in the schema name stays inside the listing's literal.
void TestTreePopulationScripted::oracleSchemas()
{
    {
        TConnectionConfig config;
        config.SetCount(1);
        config.SetName(0, QStringLiteral("ora"));
        config.SetProtocol(0, QStringLiteral("scripted-oracle"));
        config.SetUser(0, QStringLiteral("o'hara"));
        config.SetSavePassword(0, true);
        config.SetPassword(0, QStringLiteral("secret"));
    }
    ScriptedDialect::answerSession(QStringLiteral("O'HARA"));
    ScriptedDriver::onMatch(
        QStringLiteral("SYS\\.ALL_USERS"),
        ScriptedReply::rows({QStringLiteral("USERNAME"), QStringLiteral("CREATED")})
            .row({"HR", "2024-01-02"})
            .row({"PUBLIC", nullptr}));
    TMainForm form;
    QTreeWidgetItem *node = FindConnectionNode(QStringLiteral("ora"), form.ObjectsTree);
    ErrorBoxes errors;
    QVERIFY(form.ExpandNode(node, true));
    QCOMPARE(childTexts(node).first(), QStringLiteral("O'HARA"));
    QStringList texts = childTexts(node);
    texts.sort();
    QCOMPARE(texts, QStringList({"Directories", "O'HARA", "Schemas", "Security", "Tablespaces"}));
    QTreeWidgetItem *own = child(node, QStringLiteral("O'HARA"));
    QCOMPARE(GetNodeItemType(own), ItemType::Schema);
    TNodeDataset *rows = GetNodeData(node)->NodeDataset();
    rows->SetRecNo(GetNodeData(own)->RowNo);
    QCOMPARE(rows->FieldByName(QStringLiteral("Comment"))->AsString(),
             QStringLiteral("Current Logging Schema"));

    QVERIFY(form.ExpandNode(own, false));
    QVERIFY(child(own, QStringLiteral("Database Links")));
    QVERIFY(child(own, QStringLiteral("Tables")));

    QTreeWidgetItem *schemas = child(node, QStringLiteral("Schemas"));
    QVERIFY(form.ExpandNode(schemas, false));
    QVERIFY(errors.Texts.isEmpty());
    const QString listing = ScriptedDriver::statements().filter(QStringLiteral("ALL_USERS")).last();
    QVERIFY2(listing.endsWith(QStringLiteral("WHERE USERNAME <> 'O''HARA'")), qPrintable(listing));
    QCOMPARE(childTexts(schemas), QStringList({"HR", "PUBLIC"}));

    QTreeWidgetItem *hr = child(schemas, QStringLiteral("HR"));
    QVERIFY(form.ExpandNode(hr, false));
    QVERIFY(!child(hr, QStringLiteral("Database Links")));
    QVERIFY(child(hr, QStringLiteral("Packages")));
    QTreeWidgetItem *pub = child(schemas, QStringLiteral("PUBLIC"));
    QVERIFY(form.ExpandNode(pub, false));
    texts = childTexts(pub);
    texts.sort();
    QCOMPARE(texts, QStringList({"Database Links", "Synonyms"}));
    // Schema nodes share the connection node's session.
    QCOMPARE(GetNodeConnection(hr), GetNodeData(node)->Connection());
}

// SQL Server: Databases and Security (with Logins); each listed database owns a copy of the
// connection set to that database, and its schemas are listed below it.
void TestTreePopulationScripted::sqlServerDatabases()
{
    ScriptedDriver::setServerVersion(9000000, QString(), QStringLiteral("scripted-mssql"));
    ScriptedDriver::on(QStringLiteral("exec sp_helpdb"),
                       ScriptedReply::rows({QStringLiteral("name"), QStringLiteral("db_size"),
                                            QStringLiteral("owner"), QStringLiteral("created")})
                           .row({"sales", "10 MB", "sa", "2024"})
                           .row({"stock", "4 MB", "sa", "2024"}));
    ScriptedDriver::onMatch(QStringLiteral("from sys\\.schemas"),
                            ScriptedReply::rows({QStringLiteral("name")}).row({"dbo"}).row({"hr"}));
    TMainForm form;
    auto *connection = new TMConnection;
    connection->SetProtocol(QStringLiteral("scripted-mssql"));
    connection->SetUser(QStringLiteral("sa"));
    connection->SetPassword(QStringLiteral("typed"));
    QTreeWidgetItem *node = form.AddNode(nullptr, {QStringLiteral("mss"), QString()},
                                         ItemType::Connection, connection, true, true);
    ErrorBoxes errors;
    QVERIFY(form.ExpandNode(node, true));
    QStringList texts = childTexts(node);
    texts.sort();
    QCOMPARE(texts, QStringList({"Databases", "Security"}));
    QTreeWidgetItem *security = child(node, QStringLiteral("Security"));
    QVERIFY(form.ExpandNode(security, false));
    QCOMPARE(childTexts(security), QStringList({"Logins", "Roles"}));

    QTreeWidgetItem *databases = child(node, QStringLiteral("Databases"));
    QVERIFY(form.ExpandNode(databases, false));
    QCOMPARE(childTexts(databases), QStringList({"sales", "stock"}));
    QTreeWidgetItem *sales = child(databases, QStringLiteral("sales"));
    TMConnection *own = GetNodeData(sales)->Connection();
    QVERIFY(own && own != connection);
    QCOMPARE(own->Database(), QStringLiteral("sales"));
    QCOMPARE(own->Password(), QStringLiteral("typed"));
    QVERIFY(!own->OnConfirmClose);

    QVERIFY(form.ExpandNode(sales, false));
    QVERIFY(errors.Texts.isEmpty());
    QVERIFY(own->Connected());
    QCOMPARE(childTexts(sales), QStringList({"dbo", "hr"}));
    QTreeWidgetItem *dbo = child(sales, QStringLiteral("dbo"));
    QCOMPARE(GetNodeItemType(dbo), ItemType::Schema);
    QVERIFY(form.ExpandNode(dbo, false));
    texts = childTexts(dbo);
    texts.sort();
    QCOMPARE(texts,
             QStringList({"Functions", "Procedures", "Queries", "Tables", "Triggers", "Views"}));
}

QTEST_MAIN(TestTreePopulationScripted)
#include "tst_treepopulationscripted.moc"
