// The Oracle Java designer on the scripted driver: the CREATE OR REPLACE JAVA statement of each
// definition source (golden table), the loader's catalogue statements, and the Java page opened
// from its nodes, uploading a local file through a work table of its own.

#include "controls/MSynEdit.h"
#include "dbms/oracle/oracledesignjavafrm.h"
#include "dbms/oracle/oraclejavainfo.h"
#include "shell/designer/syneditfrm.h"
#include "shell/pages/designjavapage.h"
#include "support/modalanswers.h"
#include "support/oraclepages.h"
#include "support/settingsfiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <Qsci/qscilexerjava.h>
#include <QtTest>

using namespace Access;

// QTest keeps each data column in a QVariant, so the struct has to be a known metatype before
// javaSQL_data and javaSQL can pass whole objects as "edited" and "loaded". The macro must stand
// at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(TOracleJavaInfo)

namespace
{

// Builds SCOTT.Hello with only the kind and definition source set; each row fills in the rest.
// Using picks the source: 0 gives a USING BFILE clause, 1 a USING BLOB read from the work table, 2
// the typed text after AS. These follow the order of the page's combo box entries.
TOracleJavaInfo java(TItemType Kind, int Using)
{
    TOracleJavaInfo info;
    info.Owner = QStringLiteral("SCOTT");
    info.Name = QStringLiteral("Hello");
    info.ObjectType = Kind;
    info.Using = Using;
    return info;
}

// Registers the replies that both the object tree and the Java page read. Call it before opening a
// page, and again after any ScriptedDriver::reset(), which classUploads does halfway through.
void answerJavaTree()
{
    OraclePages::answerSchemas();
    // The patterns are regular expressions, with \\n reaching the engine as a newline. The ORDER
    // BY part matters: the resolver and text queries also contain OBJECT_TYPE='JAVA SOURCE', but
    // do not go on with ORDER BY OBJECT_NAME, so they miss this reply.
    ScriptedDriver::onMatch(
        QStringLiteral("OBJECT_TYPE='JAVA SOURCE'\\nORDER BY OBJECT_NAME"),
        ScriptedReply::rows({"OBJECT_NAME", "CREATED", "LAST_DDL_TIME", "STATUS", "RESOLVERS"})
            .row({"Hello", nullptr, nullptr, "VALID", nullptr}));
    ScriptedDriver::onMatch(QStringLiteral("OBJECT_TYPE='JAVA CLASS'\\nORDER BY OBJECT_NAME"),
                            ScriptedReply::rows({"OBJECT_NAME", "STATUS", "SOURCE", "RESOLVERS",
                                                 "CREATED", "LAST_DDL_TIME"})
                                .row({"Hello", "VALID", nullptr, nullptr, nullptr, nullptr}));
    ScriptedDriver::onMatch(
        QStringLiteral("FROM SYS\\.ALL_DIRECTORIES D"),
        ScriptedReply::rows({"DIRECTORY_NAME", "VALID", "DIRECTORY_PATH", "CREATED"})
            .row({"JAVA_DIR", "Yes", "/srv/java", nullptr}));
    // The reply has one more pair of parentheses than the loader keeps: ((* SCOTT)(* PUBLIC)) is
    // expected back as (* SCOTT)(* PUBLIC). The generator adds the pair again when it writes
    // RESOLVER(...).
    ScriptedDriver::onMatch(QStringLiteral("^SELECT DBMS_JAVA\\.RESOLVER"),
                            ScriptedReply::rows({"RESOLVERS"}).row({"((* SCOTT)(* PUBLIC))"}));
    // The text starts with a row holding only a line break. The loader is expected to drop it, so
    // these three rows load as two lines.
    ScriptedDriver::onMatch(
        QStringLiteral("^SELECT S\\.TEXT"),
        ScriptedReply::rows({"TEXT"}).row({"\n"}).row({"public class Hello {\n"}).row({"}\n"}));
}

} // namespace

// QtTest runs the private slots in declaration order and feeds each test from the slot of the same
// name ending in _data. init() and cleanup() surround every data row, not just every function, so
// no row sees another's scripted replies or settings.
class TestOracleJava : public QObject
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
        // Runs even when a check has made the test return early, so the settings and replies are
        // dropped on failure too.
        m_settings.reset();
        ScriptedDriver::reset();
    }

    void javaSQL_data();
    void javaSQL();
    void workTableNames();
    void javaLoads();
    void sourcePage();
    void classUploads_data();
    void classUploads();
    void newPages_data();
    void newPages();

private:
    std::unique_ptr<TestAppSettings> m_settings;
};

void TestOracleJava::javaSQL_data()
{
    QTest::addColumn<TOracleJavaInfo>("edited");
    QTest::addColumn<TOracleJavaInfo>("loaded");
    QTest::addColumn<QStringList>("expected");
    // A default-built info has an empty name, which javaSQL takes as "nothing loaded yet".
    const TOracleJavaInfo none;

    // The expected list has one entry per line of the statement, so the line break inside Source
    // splits it into two entries.
    TOracleJavaInfo source = java(ItemType::JavaSource, 2);
    source.Source = QStringLiteral("public class Hello {\n}");
    QTest::newRow("source as typed")
        << source << none
        << QStringList{"CREATE OR REPLACE JAVA SOURCE NAMED \"SCOTT\".\"Hello\"", "AS",
                       "public class Hello {", "}"};
    TOracleJavaInfo compiled = source;
    compiled.Compile = true;
    compiled.NoForce = true;
    compiled.InvokerRights = QStringLiteral("CURRENT_USER");
    QTest::newRow("compile, no force, invoker rights")
        << compiled << none
        << QStringList{"CREATE OR REPLACE AND COMPILE NOFORCE JAVA SOURCE NAMED "
                       "\"SCOTT\".\"Hello\"",
                       "AUTHID CURRENT_USER", "AS", "public class Hello {", "}"};

    // A class is written with SCHEMA and the owner instead of NAMED, so "Hello" appears nowhere in
    // the statement. The local path does not appear either: the server sees only the work table
    // the file was uploaded to.
    TOracleJavaInfo upload = java(ItemType::JavaClass, 1);
    upload.FileName = QStringLiteral("/tmp/Hello.class");
    upload.WorkTable = QStringLiteral("JAVA$LOB$0123456789AB");
    QTest::newRow("class from a local file")
        << upload << none
        << QStringList{"CREATE OR REPLACE JAVA CLASS SCHEMA \"SCOTT\"",
                       "USING BLOB (SELECT \"LOB\" FROM \"SCOTT\".\"JAVA$LOB$0123456789AB\")"};

    // The two arguments are quoted differently: the directory is an identifier in double quotes,
    // the file name a string literal with its apostrophe doubled, so it's.properties becomes
    // 'it''s.properties'.
    TOracleJavaInfo bfile = java(ItemType::JavaResource, 0);
    bfile.Directory = QStringLiteral("JAVA_DIR");
    bfile.ServerFile = QStringLiteral("it's.properties");
    QTest::newRow("resource from a server file")
        << bfile << none
        << QStringList{"CREATE OR REPLACE JAVA RESOURCE NAMED \"SCOTT\".\"Hello\"",
                       "USING BFILE(\"JAVA_DIR\", 'it''s.properties')"};

    // CREATE OR REPLACE without it would give the object the default resolver.
    TOracleJavaInfo resolved = source;
    resolved.Resolver = QStringLiteral("(* SCOTT)(* PUBLIC)");
    QTest::newRow("unchanged resolver written again")
        << resolved << resolved
        << QStringList{"CREATE OR REPLACE JAVA SOURCE NAMED \"SCOTT\".\"Hello\"",
                       "RESOLVER((* SCOTT)(* PUBLIC))", "AS", "public class Hello {", "}"};

    // A Using value outside 0 to 2 gives an empty list, not a partial statement.
    QTest::newRow("no definition") << java(ItemType::JavaClass, 3) << none << QStringList{};
    // The definition is complete here, so the object type alone must be what empties the result.
    TOracleJavaInfo noKind = source;
    noKind.ObjectType = ItemType::Table;
    QTest::newRow("not a Java kind") << noKind << none << QStringList{};
}

void TestOracleJava::javaSQL()
{
    QFETCH(TOracleJavaInfo, edited);
    QFETCH(TOracleJavaInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateOracleJavaSQL(edited, loaded), expected);
    // With nothing loaded, the create function must agree with the general one line for line. The
    // resolver row has a loaded name and skips this.
    if (loaded.Name.isEmpty())
        QCOMPARE(GenerateOracleJavaCreateSQL(edited), expected);
}

// Each upload works in a table of its own, never one a user could own under a fixed name.
void TestOracleJava::workTableNames()
{
    const QString first = NewOracleJavaWorkTable();
    const QString second = NewOracleJavaWorkTable();
    QVERIFY(first != second);
    QVERIFY(first.startsWith("JAVA$LOB$"));
    // The prefix has 9 characters, which leaves 12 for the part that varies. At 21 the name also
    // fits the 30-byte identifier limit of older Oracle releases.
    QCOMPARE(first.size(), 21);
    QVERIFY(first != QLatin1String("CREATE$JAVA$LOB$TMP$TABLE"));
}

// Only the source's lines: the class compiled from it bears the same name.
void TestOracleJava::javaLoads()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, QStringLiteral("scripted-oracle"));
    answerJavaTree();
    TOracleJavaInfo info;
    // The apostrophe in the name checks the escaping: both statements must carry 'It''s'. Replies
    // are matched on the statement's text without the name, so Hello's source still comes back.
    QVERIFY(LoadOracleJavaInfo(&conn, "SCOTT", "It's", info));
    // The whole log is compared, so the resolver query must come first, the text query second, and
    // nothing else may run.
    QCOMPARE(ScriptedDriver::statements(),
             (QStringList{"SELECT DBMS_JAVA.RESOLVER(O.OBJECT_NAME, O.OWNER, O.OBJECT_TYPE) AS "
                          "RESOLVERS\nFROM ALL_OBJECTS O\nWHERE O.OWNER='SCOTT' AND "
                          "O.OBJECT_NAME='It''s' AND O.OBJECT_TYPE='JAVA SOURCE'",
                          "SELECT S.TEXT\nFROM ALL_OBJECTS O\nLEFT JOIN ALL_SOURCE S ON "
                          "S.OWNER=O.OWNER AND S.NAME=O.OBJECT_NAME AND S.TYPE=O.OBJECT_TYPE\n"
                          "WHERE O.OWNER='SCOTT' AND O.OBJECT_NAME='It''s' AND "
                          "O.OBJECT_TYPE='JAVA SOURCE'\nORDER BY S.LINE"}));
    QCOMPARE(info.Resolver, "(* SCOTT)(* PUBLIC)");
    QCOMPARE(info.Using, 2);
    QCOMPARE(info.Source, "public class Hello {\n}\n");
}

// The Java page opens for a source node with the source in a Java-highlighted editor, and saves
// it with its resolver.
void TestOracleJava::sourcePage()
{
    answerJavaTree();
    // Must exist before the page opens, so that errors raised while loading are collected and can
    // be checked below.
    DialogAnswers answers;
    OraclePages::OpenedPage page =
        OraclePages::openFromNode({"SCOTT", "Java", "Sources"}, QStringLiteral("Hello"));
    QVERIFY(qobject_cast<TDesignJavaPage *>(page.Page));
    auto *frame = qobject_cast<TOracleDesignJavaFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(frame->UsingComboBox->count(), 3);
    QCOMPARE(frame->UsingComboBox->currentText(), "Plain Text");
    QVERIFY(qobject_cast<QsciLexerJava *>(frame->DefinitionFrame->SynEdit->lexer()));
    QCOMPARE(frame->DefinitionFrame->SynEdit->text(), "public class Hello {\n}\n");
    QCOMPARE(frame->ResolverEdit->text(), "(* SCOTT)(* PUBLIC)");
    QCOMPARE(frame->DirectoryComboBox->count(), 1);
    // Filling the controls from the loaded object must not count as an edit.
    QVERIFY(!frame->GetModified());

    frame->DefinitionFrame->SynEdit->setText("public class Hello { int a; }");
    // Drops the statements logged while opening, so that entry 0 below is the first one the save
    // runs. value(0) gives an empty string if nothing ran, which fails the comparison instead of
    // going out of range.
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    QCOMPARE(ScriptedDriver::statements().value(0),
             "CREATE OR REPLACE JAVA SOURCE NAMED \"SCOTT\".\"Hello\"\nRESOLVER((* SCOTT)(* "
             "PUBLIC))\nAS\npublic class Hello { int a; }");
    // A successful save makes the new text the unmodified state.
    QVERIFY(!frame->GetModified());
    QCOMPARE(answers.Errors(), QStringList());

    // With no definition, Save stays off.
    frame->DefinitionFrame->SynEdit->setText("\n\n");
    // Text made only of line breaks counts as no definition. The states are refreshed by hand
    // because the button is read straight afterwards.
    frame->UpdateCommandStates();
    QVERIFY(!frame->SaveBtn->defaultAction()->isEnabled());
}

// "refused" is a pattern for the statement the driver rejects, empty for none, and "errors" is how
// many messages the user gets. ^CREATE OR REPLACE does not match the CREATE TABLE of the work
// table, so that row fails only after the upload.
void TestOracleJava::classUploads_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<int>("errors");
    QTest::newRow("saved") << "" << 0;
    QTest::newRow("statement refused: the work table is still dropped")
        << "^CREATE OR REPLACE" << 1;
    QTest::newRow("drop refused: reported") << "^DROP TABLE" << 1;
}

// A class from a local file: the upload, the statement and the work table's drop, in this order,
// the file's bytes bound to the INSERT.
void TestOracleJava::classUploads()
{
    QFETCH(QString, refused);
    QFETCH(int, errors);
    answerJavaTree();
    DialogAnswers answers;
    OraclePages::OpenedPage page =
        OraclePages::openFromNode({"SCOTT", "Java", "Classes"}, QStringLiteral("Hello"));
    auto *frame = qobject_cast<TOracleDesignJavaFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(frame->UsingComboBox->count(), 2);
    QCOMPARE(frame->UsingComboBox->currentText(), "Load From File");
    // "Load From File" is preselected but no file is named yet, so there is nothing to save.
    QVERIFY(!frame->SaveBtn->defaultAction()->isEnabled());

    QTemporaryDir dir;
    const QString fileName = dir.filePath("Hello.class");
    // The length is given because the data contains a zero byte: without it the array would stop
    // after 4 of the 8 bytes. The quote and line break would show up any attempt to place the
    // bytes in the SQL text.
    const QByteArray bytes("\xCA\xFE\xBA\xBE\x00\x01'\n", 8);
    {
        // The inner block closes the file, which flushes it to disk before the page reads it.
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    frame->FileNameEdit->setText(fileName);
    frame->UpdateCommandStates();
    QVERIFY(frame->SaveBtn->defaultAction()->isEnabled());
    if (!refused.isEmpty())
        ScriptedDriver::onMatch(refused,
                                ScriptedReply::error(QStringLiteral("ORA-01031: refused"), 1031));
    ScriptedDriver::clearLog();
    // Only a refused CREATE OR REPLACE makes the save fail. When just the drop is refused the
    // object already exists, so the save succeeds and the error is reported beside it.
    QCOMPARE(frame->SaveBtnClick(), !refused.startsWith("^CREATE"));
    const QStringList ran = ScriptedDriver::statements();
    // Then the tree reads the folder again.
    QVERIFY2(ran.size() >= 4, qPrintable(ran.join("\n--\n")));
    // The name is random, so it is taken from the first statement. Split at the double quotes,
    // CREATE TABLE "SCOTT"."X" has SCOTT as field 1, the dot as field 2 and X as field 3.
    const QString table = ran[0].section(u'"', 3, 3);
    QVERIFY2(table.startsWith("JAVA$LOB$"), qPrintable(ran[0]));
    const QString t = "\"SCOTT\".\"" + table + u'"';
    // The first four statements are the same in every row: a refused CREATE OR REPLACE is still
    // followed by the drop, so no work table stays behind.
    QCOMPARE(ran.mid(0, 4),
             (QStringList{"CREATE TABLE " + t + "(\"LOB\" BLOB)",
                          "INSERT INTO " + t + "(\"LOB\") VALUES(:LOB)",
                          "CREATE OR REPLACE JAVA CLASS SCHEMA \"SCOTT\"\nUSING BLOB "
                          "(SELECT \"LOB\" FROM " +
                              t + ")",
                          "DROP TABLE " + t + " PURGE"}));
    // Only the INSERT carries a bound value, and it must equal the file byte for byte.
    const QList<ScriptedStatement> bound = ScriptedDriver::boundStatements();
    QCOMPARE(bound.size(), 1);
    QCOMPARE(bound[0].sql, ran[1]);
    QCOMPARE(bound[0].params, (QList<BoundBlob>{{QStringLiteral("LOB"), bytes}}));
    QCOMPARE(answers.Errors().size(), errors);
    // The message must name the table, as it is still in the schema after the refused drop.
    if (refused == QLatin1String("^DROP TABLE"))
        QVERIFY2(answers.Errors().value(0).contains(t), qPrintable(answers.Errors().value(0)));

    // The next save uploads into another table.
    ScriptedDriver::reset();
    // The reset above also removed the refusal and the tree's replies, so the latter are
    // registered again for the next save.
    answerJavaTree();
    frame->FileNameEdit->setText(fileName + QStringLiteral(" "));
    ScriptedDriver::clearLog();
    frame->SaveBtnClick();
    QVERIFY(!ScriptedDriver::statements().value(0).contains(table));

    // A file that cannot be read runs nothing.
    frame->FileNameEdit->setText(dir.filePath("missing.class"));
    ScriptedDriver::clearLog();
    // The file is read before the work table is created, so a failed read leaves nothing to drop.
    QVERIFY(!frame->SaveBtnClick());
    QCOMPARE(ScriptedDriver::statements(), QStringList());
}

// Only sources offer "Plain Text". In each row the preselected choice is the last one in the list.
void TestOracleJava::newPages_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("source") << "Sources" << QStringList{"BFile", "Load From File", "Plain Text"}
                            << "Plain Text";
    QTest::newRow("class") << "Classes" << QStringList{"BFile", "Load From File"}
                           << "Load From File";
    QTest::newRow("resource") << "Resources" << QStringList{"BFile", "Load From File"}
                              << "Load From File";
}

// A new Java object from its folder's New: classes and resources are never typed in.
void TestOracleJava::newPages()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, choices);
    QFETCH(QString, chosen);
    answerJavaTree();
    // answerJavaTree() has no listing for resources, so the Resources folder gets one here, with
    // columns but no rows.
    ScriptedDriver::onMatch(
        QStringLiteral("OBJECT_TYPE='JAVA RESOURCE'\\nORDER BY OBJECT_NAME"),
        ScriptedReply::rows({"OBJECT_NAME", "CREATED", "LAST_DDL_TIME", "STATUS"}));
    DialogAnswers answers;
    OraclePages::OpenedPage page = OraclePages::openFromNode({"SCOTT", "Java", folder}, QString());
    auto *frame = qobject_cast<TOracleDesignJavaFrame *>(OraclePages::newFromFolder(page));
    QVERIFY(frame);
    QCOMPARE(answers.Errors(), QStringList());
    // The entries are gathered in display order, so the comparison checks their order as well as
    // their presence.
    QStringList items;
    for (int i = 0; i < frame->UsingComboBox->count(); ++i)
        items << frame->UsingComboBox->itemText(i);
    QCOMPARE(items, choices);
    QCOMPARE(frame->UsingComboBox->currentText(), chosen);
    // Nothing to save until a definition is given.
    frame->UpdateCommandStates();
    QVERIFY(!frame->SaveBtn->defaultAction()->isEnabled());
}

QTEST_MAIN(TestOracleJava)
#include "tst_oraclejava.moc"
