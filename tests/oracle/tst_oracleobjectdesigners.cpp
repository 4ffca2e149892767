// The Oracle XML schema, directory, database link and synonym designers on the scripted
// driver: their generators as golden tables, their loaders' catalogue statements, and each
// page opened from its tree node, saved, and kept with its edits when the server refuses.

#include "../shell/treetexts.h"
#include "../support/modalanswers.h"
#include "../support/oraclepages.h"
#include "../support/scripteddialect.h"
#include "../support/settingsfiles.h"
#include "controls/MExtendedNotebook.h"
#include "controls/MSynEdit.h"
#include "core/mconnection.h"
#include "dbms/oracle/oracledatabaselinkinfo.h"
#include "dbms/oracle/oracledesigndatabaselinkfrm.h"
#include "dbms/oracle/oracledesigndirectoryfrm.h"
#include "dbms/oracle/oracledesignsynonymfrm.h"
#include "dbms/oracle/oracledesignxmlschemafrm.h"
#include "dbms/oracle/oracledirectoryinfo.h"
#include "dbms/oracle/oraclesynonyminfo.h"
#include "dbms/oracle/oraclexmlschemainfo.h"
#include "platform/access/scriptprocessor.h"
#include "platform/exception.h"
#include "shell/designer/privilegesfrm.h"
#include "shell/designer/sqlpreviewfrm.h"
#include "shell/designer/syneditfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <Qsci/qscilexerxml.h>
#include <QtTest>
#include <memory>

using namespace Access;

// Exercises the generator, loader and page of four designers without a server. A test first
// scripts replies by matching statement text, then calls the code and compares the statements the
// driver logged. The page tests open a tree node, change widgets, clear the log and save, so what
// is logged afterwards belongs to that save. Message boxes and name prompts are answered from
// queues in a DialogAnswers object, which has to be filled before the call that raises them. The
// driver's script and log are shared by the whole program, so init and cleanup reset them around
// each test. The four info types are declared as metatypes because the data tables store them in
// QVariant.
Q_DECLARE_METATYPE(TOracleXMLSchemaInfo)
Q_DECLARE_METATYPE(TOracleDirectoryInfo)
Q_DECLARE_METATYPE(TOracleDatabaseLinkInfo)
Q_DECLARE_METATYPE(TOracleSynonymInfo)

namespace
{

using OraclePages::grant;
using OraclePages::Protocol;
using OraclePages::tabCaptions;

QString previewText(TDesignObjectFrame *Frame, QWidget *PreviewTab, TSQLPreviewFrame *Preview)
{
    // The preview's tab is brought to the front and the preview then refreshed by hand, so the
    // text returned reflects the widgets as they are now and does not depend on when the page
    // would refresh by itself.
    Frame->PageControl->setCurrentWidget(PreviewTab);
    Preview->RefreshPreview();
    return Preview->SynEdit->text();
}

// ---- XML schemas -------------------------------------------------------------------------------

TOracleXMLSchemaInfo xmlSchema(const QString &Owner, const QString &URL, const QString &Doc)
{
    // Only three fields are set; the rest keep the struct's defaults, and the expected blocks rely
    // on them: local, gentypes and gentables TRUE, genbean and force FALSE.
    TOracleXMLSchemaInfo info;
    info.Owner = Owner;
    info.SchemaURL = URL;
    info.SchemaDoc = Doc;
    return info;
}

// Three lines separated by CRLF. The generator splits them and joins the pieces with CHR(10), so
// no carriage return appears in the expected script, while the loader and the editor are expected
// to give the text back with its CRLF.
const QString XMLDoc = QStringLiteral("<xs:schema>\r\n  <xs:element name=\"a\"/>\r\n</xs:schema>");

// Builds the part of the register call that is the same for each script made from XMLDoc. The tail
// starts at the force argument because from there on the arguments and their commas depend on
// owner, hierarchy and options. The URL is inserted as given, so a caller passes it with its
// quotes already doubled.
QStringList registerBlock(const QString &URL, const QStringList &Tail)
{
    return QStringList{"BEGIN DBMS_XMLSCHEMA.REGISTERSCHEMA(schemaurl => '" + URL + "',",
                       "schemadoc => TO_CLOB('<xs:schema>')",
                       "|| CHR(10) || '  <xs:element name=\"a\"/>'",
                       "|| CHR(10) || '</xs:schema>',",
                       "local => TRUE,",
                       "gentypes => TRUE,",
                       "genbean => FALSE,",
                       "gentables => TRUE,"} +
           Tail;
}

// The loader's statement, compared character by character, line breaks included. The apostrophe in
// o's.xsd is doubled inside the literal, so an unescaped URL would fail the comparison.
const QString XMLLoad =
    QStringLiteral("SELECT X.OWNER, X.SCHEMA_URL, X.LOCAL,\n"
                   "X.HIER_TYPE, X.SCHEMA.getCLOBVal() AS SCHEMA\n"
                   "FROM SYS.ALL_XML_SCHEMAS X\n"
                   "WHERE X.OWNER='SCOTT' AND X.SCHEMA_URL='http://x/o''s.xsd'");

// Scripts both statements needed to open the page from its node. They differ in their first
// column, which the anchored patterns tell apart: the short one without an owner lists the folder,
// the one starting with X.OWNER loads a single schema with its document.
void answerXMLSchema()
{
    ScriptedDriver::onMatch(QStringLiteral("^SELECT X\\.SCHEMA_URL, X\\.LOCAL"),
                            ScriptedReply::rows({"SCHEMA_URL", "LOCAL", "HIER_TYPE"})
                                .row({"http://x/o's.xsd", "YES", "CONTENTS"}));
    // Two newlines are put before the document so that a load has leading blank lines to remove;
    // the result is then compared with plain XMLDoc.
    ScriptedDriver::onMatch(
        QStringLiteral("^SELECT X\\.OWNER, X\\.SCHEMA_URL"),
        ScriptedReply::rows({"OWNER", "SCHEMA_URL", "LOCAL", "HIER_TYPE", "SCHEMA"})
            .row({"SCOTT", "http://x/o's.xsd", "YES", "CONTENTS", "\n\n" + XMLDoc}));
}

// ---- directories -------------------------------------------------------------------------------

TOracleDirectoryInfo directory(const QString &Name, const QString &Path,
                               const TUsersPrivilegesInfo &Privileges = {})
{
    // Aggregate initialisation, so the order of the struct's members (name, path, privileges)
    // matters here. Leaving out the last argument gives a directory without grants.
    return TOracleDirectoryInfo{Name, Path, Privileges};
}

void answerDirectory()
{
    // Folder list first, then the single-directory load; the D. alias in the first pattern keeps
    // the two apart. The name holds an apostrophe so that both kinds of quoting show: doubled
    // inside a string literal, unchanged inside a double-quoted identifier.
    ScriptedDriver::onMatch(
        QStringLiteral("^SELECT D\\.DIRECTORY_NAME"),
        ScriptedReply::rows({"DIRECTORY_NAME", "VALID", "DIRECTORY_PATH", "CREATED"})
            .row({"DUMP'S", "Yes", "/u01/dump", nullptr}));
    ScriptedDriver::onMatch(
        QStringLiteral("^SELECT DIRECTORY_NAME,DIRECTORY_PATH"),
        ScriptedReply::rows({"DIRECTORY_NAME", "DIRECTORY_PATH"}).row({"DUMP'S", "/u01/dump"}));
    // Two rows for the same grantee, which the loader has to fold into one entry with two
    // privileges. READ comes first and carries the grant option; directoryLoads reads it by index,
    // so the order of the rows matters.
    ScriptedDriver::onMatch(QStringLiteral("FROM SYS\\.USER_TAB_PRIVS p"),
                            ScriptedReply::rows({"PUSER", "PRIVILEGE", "GRANTOPTION", "HIERARCHY"})
                                .row({"HR", "READ", "YES", "NO"})
                                .row({"HR", "WRITE", "NO", "NO"}));
}

// ---- database links ----------------------------------------------------------------------------

TOracleDatabaseLinkInfo link(const QString &Owner, const QString &Name, const QString &Connect,
                             const QString &User = QString(), const QString &Password = QString())
{
    // Shared, CurrentUser and SharedKnown stay at the struct's defaults. A link built this way
    // counts as one whose shared flag is known, which is why the row for an unknown flag has to
    // clear SharedKnown itself.
    TOracleDatabaseLinkInfo info;
    info.Owner = Owner;
    info.Name = Name;
    info.ConnectString = Connect;
    info.UserName = User;
    info.Password = Password;
    return info;
}

TOracleDatabaseLinkInfo shared(TOracleDatabaseLinkInfo Info, const QString &AuthUser,
                               const QString &AuthPassword)
{
    // Info is taken by value and the changed copy returned, so the calls can be nested, as in
    // currentUser(shared(link(...))), without touching the inner value.
    Info.Shared = true;
    Info.AuthUserName = AuthUser;
    Info.AuthPassword = AuthPassword;
    return Info;
}

TOracleDatabaseLinkInfo currentUser(TOracleDatabaseLinkInfo Info)
{
    Info.CurrentUser = true;
    return Info;
}

// A load runs exactly these two statements in this order. The catalogue row has no shared flag, so
// the second one fetches the link's DDL. DECODE turns the user CURRENT_USER into the flag YES with
// an empty name; any other user, such as HR, gives NO and the name itself.
const QStringList LinkLoad{
    "SELECT d.OWNER, d.DB_LINK, d.HOST AS CONNECTSTRING,\n"
    "DECODE(d.USERNAME, 'CURRENT_USER', 'YES', 'NO') AS CURRENTUSER,\n"
    "DECODE(d.USERNAME, 'CURRENT_USER', '', d.USERNAME) AS USERNAME\n"
    "FROM SYS.ALL_DB_LINKS d\n"
    "WHERE d.OWNER='SCOTT' AND d.DB_LINK='REMOTE.EXAMPLE.COM'",
    "SELECT DBMS_METADATA.GET_DDL('DB_LINK', 'REMOTE.EXAMPLE.COM', 'SCOTT') AS DDL FROM DUAL"};

// The parameter changes just the DDL reply. The catalogue rows are the same for a shared and an
// unshared link, so what the page shows as shared can come from nowhere but the DDL.
void answerLink(bool Shared = true)
{
    ScriptedDriver::onMatch(QStringLiteral("^SELECT D\\.DB_LINK, D\\.USERNAME"),
                            ScriptedReply::rows({"DB_LINK", "USERNAME", "HOST", "CREATED"})
                                .row({"REMOTE.EXAMPLE.COM", "HR", "remote", nullptr}));
    ScriptedDriver::onMatch(
        QStringLiteral("^SELECT d\\.OWNER, d\\.DB_LINK"),
        ScriptedReply::rows({"OWNER", "DB_LINK", "CONNECTSTRING", "CURRENTUSER", "USERNAME"})
            .row({"SCOTT", "REMOTE.EXAMPLE.COM", "remote", "NO", "HR"}));
    // The DDL starts with a line break and indentation, writes the authentication user as
    // \"AU\"\"TH\" with its inner quote doubled, and gives ':1' where a password would be. A
    // parser therefore has to undouble the quote and must not take ':1' for a password.
    ScriptedDriver::onMatch(
        QStringLiteral("DBMS_METADATA\\.GET_DDL"),
        ScriptedReply::rows({"DDL"}).row(
            {Shared
                 ? "\n  CREATE SHARED DATABASE LINK \"REMOTE.EXAMPLE.COM\"\n   CONNECT TO \"HR\" "
                   "IDENTIFIED BY VALUES ':1'\n   AUTHENTICATED BY \"AU\"\"TH\" IDENTIFIED BY "
                   "VALUES ':1'\n   USING 'remote'"
                 : "\n  CREATE DATABASE LINK \"REMOTE.EXAMPLE.COM\"\n   CONNECT TO \"HR\" "
                   "IDENTIFIED BY VALUES ':1'\n   USING 'remote'"}));
    // The page derives its default domain from this name: ORCL.EXAMPLE.COM gives EXAMPLE.COM,
    // which is later appended to link names of one part.
    ScriptedDriver::on(QStringLiteral("SELECT * FROM GLOBAL_NAME"),
                       ScriptedReply::rows({"GLOBAL_NAME"}).row({"ORCL.EXAMPLE.COM"}));
}

// ---- synonyms ----------------------------------------------------------------------------------

TOracleSynonymInfo synonym(const QString &Owner, const QString &Name, const QString &Link,
                           const QString &TableOwner, const QString &Type, const QString &Table)
{
    // The order follows the struct: owner, name, link, then target owner, type and table. All six
    // are strings, so swapped arguments would still compile.
    return TOracleSynonymInfo{Owner, Name, Link, TableOwner, Type, Table};
}

void answerRemoteSynonym()
{
    ScriptedDriver::onMatch(
        QStringLiteral("^SELECT S\\.SYNONYM_NAME, S\\.TABLE_NAME"),
        ScriptedReply::rows({"SYNONYM_NAME", "TABLE_NAME", "TABLE_OWNER", "DB_LINK", "CREATED"})
            .row({"EMP_R", "EMP", "HR", "REMOTE.EXAMPLE.COM", nullptr}));
    // OBJECT_TYPE is null here because the load joins the local catalogue just for synonyms
    // without a link. This is the case in which the target must still be loaded although its type
    // is unknown.
    ScriptedDriver::onMatch(
        QStringLiteral("^SELECT S\\.OWNER, S\\.SYNONYM_NAME"),
        ScriptedReply::rows(
            {"OWNER", "SYNONYM_NAME", "DB_LINK", "TABLE_OWNER", "OBJECT_TYPE", "TABLE_NAME"})
            .row({"SCOTT", "EMP_R", "REMOTE.EXAMPLE.COM", "HR", nullptr, "EMP"}));
    // The list deliberately lacks the link the synonym uses. The page is still expected to show
    // REMOTE.EXAMPLE.COM, so the shown value has to come from the loaded synonym and not from the
    // list.
    ScriptedDriver::onMatch(QStringLiteral("^SELECT DB_LINK FROM SYS\\.ALL_DB_LINKS"),
                            ScriptedReply::rows({"DB_LINK"}).row({"OTHER.EXAMPLE.COM"}));
    // Through the link the remote users and objects; locally only what SCOTT sees.
    ScriptedDriver::onMatch(QStringLiteral("^SELECT USERNAME FROM SYS\\.ALL_USERS@"),
                            ScriptedReply::rows({"USERNAME"}).row({"HR"}).row({"SALES"}));
    // The line break after ALL_USERS in the pattern is what separates the local query from the
    // remote one, where an @ and the link name follow the view.
    ScriptedDriver::onMatch(QStringLiteral("^SELECT USERNAME FROM SYS\\.ALL_USERS\\n"),
                            ScriptedReply::rows({"USERNAME"}).row({"SCOTT"}));
    // Matches the local and the remote object query alike, since nothing is required after the
    // view's name. EMP is missing from the reply for the same reason as the link above.
    ScriptedDriver::onMatch(QStringLiteral("^SELECT OBJECT_NAME FROM SYS\\.ALL_OBJECTS"),
                            ScriptedReply::rows({"OBJECT_NAME"}).row({"DEPT"}));
}

} // namespace

class TestOracleObjectDesigners : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before each test function and again before each row of a data table. The
    // _data functions themselves run earlier, so they cannot rely on a script or on settings made
    // here.
    void init()
    {
        ScriptedDriver::reset();
        m_settings = std::make_unique<TestAppSettings>();
    }
    // Runs after a failed test too, so replies scripted by one test cannot answer statements of
    // the next.
    void cleanup()
    {
        m_settings.reset();
        ScriptedDriver::reset();
    }

    // QtTest pairs a slot ending in _data with the slot of the same name: it fills the table once,
    // then the test runs once for each row. Column names and types must agree with the QFETCH
    // lines, or the fetch aborts the test.
    void xmlSchemaSQL_data();
    void xmlSchemaSQL();
    void xmlSchemaDocumentNeverHoldsTheDelimiter();
    void xmlSchemaLoads();
    void xmlSchemaPage();
    void xmlSchemaFailedRegisterPutsTheOldBack();
    void directorySQL_data();
    void directorySQL();
    void directoryLoads();
    void directoryPage();
    void linkSQL_data();
    void linkSQL();
    void linkRecreateNeedsWhatTheServerHides_data();
    void linkRecreateNeedsWhatTheServerHides();
    void linkNameCompletion_data();
    void linkNameCompletion();
    void linkLoads();
    void linkPage();
    void linkFailedCreate();
    void synonymSQL_data();
    void synonymSQL();
    void synonymLoads();
    void synonymPage();
    void newObjectsFromTheirFolders();

private:
    // Created in init and released in cleanup, so each run works on its own settings object.
    std::unique_ptr<TestAppSettings> m_settings;
};

// ---- XML schemas -------------------------------------------------------------------------------

void TestOracleObjectDesigners::xmlSchemaSQL_data()
{
    QTest::addColumn<TOracleXMLSchemaInfo>("edited");
    QTest::addColumn<TOracleXMLSchemaInfo>("loaded");
    QTest::addColumn<QStringList>("expected");

    // Used as both edited and loaded in the first row: equal values give an empty script, which is
    // how a page can save unchanged without running a statement.
    const TOracleXMLSchemaInfo loaded = xmlSchema("SCOTT", "http://x/o's.xsd", XMLDoc);
    QTest::newRow("no change") << loaded << loaded << QStringList();
    // A default-constructed loaded value means that no such object exists yet. With it the
    // generator writes no delete, and without a document there is nothing to register either.
    QTest::newRow("new without a document")
        << xmlSchema("SCOTT", "u", QString()) << TOracleXMLSchemaInfo() << QStringList();

    // The document and URL stay the same, so this row shows that the force option counts as a
    // change by itself. A schema is changed by deleting and registering it, and the line \"!!\"
    // separates the two blocks because each contains semicolons of its own.
    TOracleXMLSchemaInfo forced = loaded;
    forced.Force = true;
    QTest::newRow("force alone deletes and registers")
        << forced << loaded
        << QStringList{"BEGIN DBMS_XMLSCHEMA.DELETESCHEMA(schemaurl => 'http://x/o''s.xsd', "
                       "delete_option => DBMS_XMLSCHEMA.DELETE_CASCADE); END;",
                       "!!"} +
               registerBlock("http://x/o''s.xsd",
                             {"force => TRUE,", "owner => 'SCOTT'", "); END;"});

    // A null owner drops the owner argument, so force becomes the last argument and must not end
    // in a comma. With an owner, as in the row before, it reads \"force => TRUE,\" and the owner
    // line is the one without a comma.
    QTest::newRow("no owner, hierarchy or option: the force line loses its comma")
        << xmlSchema(QString(), "u", XMLDoc) << TOracleXMLSchemaInfo()
        << registerBlock("u", {"force => FALSE", "); END;"});

    // Sets the optional arguments all at once to fix their order: force, owner, enablehierarchy,
    // options. Each of them ends in a comma except the last.
    TOracleXMLSchemaInfo hierarchy = xmlSchema("SCOTT", "u", XMLDoc);
    hierarchy.EnableHierarchy = QStringLiteral("ENABLE_HIERARCHY_CONTENTS");
    hierarchy.NoDocID = true;
    QTest::newRow("hierarchy and REGISTER_NODOCID")
        << hierarchy << TOracleXMLSchemaInfo()
        << registerBlock("u", {"force => FALSE,", "owner => 'SCOTT',",
                               "enablehierarchy => DBMS_XMLSCHEMA.ENABLE_HIERARCHY_CONTENTS,",
                               "options => DBMS_XMLSCHEMA.REGISTER_NODOCID", "); END;"});

    // This document uses bare line feeds and splits into three lines. The middle one is empty and
    // becomes a CHR(10) with no literal after it, so the line count survives. The quotes around 1
    // are doubled because the text sits in a string literal.
    TOracleXMLSchemaInfo quoted = xmlSchema(QString(), "u", QStringLiteral("<a b='1'>\n\n</a>"));
    QTest::newRow("quotes doubled, an empty line kept")
        << quoted << TOracleXMLSchemaInfo()
        << QStringList{"BEGIN DBMS_XMLSCHEMA.REGISTERSCHEMA(schemaurl => 'u',",
                       "schemadoc => TO_CLOB('<a b=''1''>')",
                       "|| CHR(10)",
                       "|| CHR(10) || '</a>',",
                       "local => TRUE,",
                       "gentypes => TRUE,",
                       "genbean => FALSE,",
                       "gentables => TRUE,",
                       "force => FALSE",
                       "); END;"};
}

void TestOracleObjectDesigners::xmlSchemaSQL()
{
    QFETCH(TOracleXMLSchemaInfo, edited);
    QFETCH(TOracleXMLSchemaInfo, loaded);
    QFETCH(QStringList, expected);
    // The lists are compared as a whole, so a missing comma, an extra line or another order of
    // arguments fails the row.
    QCOMPARE(GenerateOracleXMLSchemaSQL(edited, loaded), expected);
}

// A document line that reads "!!" (or is longer than a literal may be) stays inside the
// register block; a hierarchy outside the package's constants is refused.
void TestOracleObjectDesigners::xmlSchemaDocumentNeverHoldsTheDelimiter()
{
    // With the limit of 4100 checked below, 9000 characters have to be spread over at least three
    // script lines.
    const QString longLine(9000, u'x');
    const TOracleXMLSchemaInfo loaded = xmlSchema("SCOTT", "u", XMLDoc);
    const TOracleXMLSchemaInfo edited =
        xmlSchema("SCOTT", "u", "<a>\r\n!!\r\n" + longLine + "\r\n</a>");
    const QStringList script = GenerateOracleXMLSchemaSQL(edited, loaded);
    // Counts list entries that equal \"!!\" exactly. One is allowed, the separator between delete
    // and register; the document's own line must appear as part of a literal instead.
    QCOMPARE(script.count(QStringLiteral("!!")), 1);
    QVERIFY(script.contains("|| CHR(10) || '!!'"));
    for (const QString &line : script)
        QVERIFY2(line.size() < 4100, qPrintable(line.left(40)));
    // Joins the lines and splits them again at the delimiter, the way a script is taken apart for
    // running. Two statements prove that the document's \"!!\" did not cut the register block in
    // half.
    const QStringList statements = SplitSQLScript(script.join(u'\n'), QStringLiteral("!!"));
    QCOMPARE(statements.size(), 2);
    QVERIFY(statements[0].startsWith("BEGIN DBMS_XMLSCHEMA.DELETESCHEMA"));
    QVERIFY(statements[1].startsWith("BEGIN DBMS_XMLSCHEMA.REGISTERSCHEMA"));
    QVERIFY(statements[1].endsWith("); END;"));

    // The hierarchy is written into the block as a bare name after the package, not as a quoted
    // literal, so doubling quotes could not contain it. A value that is no known constant has to
    // raise an Exception before any script is returned.
    TOracleXMLSchemaInfo hostile = edited;
    hostile.EnableHierarchy = QStringLiteral("ENABLE_HIERARCHY_NONE); DROP TABLE t; --");
    QVERIFY_THROWS_EXCEPTION(Exception, GenerateOracleXMLSchemaSQL(hostile, loaded));
}

// The loader's statement escapes the URL; HIER_TYPE becomes the package constant, the leading
// blank lines of the document go, and the options the catalogue lacks load as defaults.
void TestOracleObjectDesigners::xmlSchemaLoads()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol);
    answerXMLSchema();
    TOracleXMLSchemaInfo info;
    // Set beforehand to show that a load overwrites the whole struct: the catalogue does not
    // report this option, so it must come back as false and not keep the old value.
    info.Force = true;
    QVERIFY(LoadOracleXMLSchemaInfo(&conn, "SCOTT", "http://x/o's.xsd", info));
    // The whole log is compared, so connecting must leave no entry in it and the load must need
    // just one statement.
    QCOMPARE(ScriptedDriver::statements(), QStringList{XMLLoad});
    QCOMPARE(info.SchemaURL, "http://x/o's.xsd");
    QCOMPARE(info.EnableHierarchy, "ENABLE_HIERARCHY_CONTENTS");
    QCOMPARE(info.SchemaDoc, XMLDoc);
    QVERIFY(info.Local && info.GenTypes && info.GenTables);
    QVERIFY(!info.Force && !info.GenBean && !info.NoDocID);

    // This pattern and the earlier one both match the load; the reply scripted later is the one
    // used, which lets a test change the server's answer halfway.
    ScriptedDriver::onMatch(QStringLiteral("ALL_XML_SCHEMAS"),
                            ScriptedReply::error(QStringLiteral("ORA-00942: no such view"), 942));
    // Has to exist before the failing load, because the loader reports the server's error in a
    // dialog that would otherwise wait for a user.
    DialogAnswers answers;
    QVERIFY(!LoadOracleXMLSchemaInfo(&conn, "SCOTT", "u", info));
    // A failed load leaves an emptied struct, not the schema from the previous call, so a caller
    // cannot mistake old values for loaded ones.
    QCOMPARE(info.SchemaURL, QString());
    QCOMPARE(answers.Errors().size(), 1);
    // A null connection is answered with false before any statement is attempted.
    QVERIFY(!LoadOracleXMLSchemaInfo(nullptr, "SCOTT", "u", info));
}

// Opened from its node the page shows the document highlighted as XML and the loaded options;
// a save that re-registers asks first (No runs nothing), then runs the delete and the register
// as two statements.
void TestOracleObjectDesigners::xmlSchemaPage()
{
    // Both sets of replies must be in place before the page opens, since expanding the tree and
    // loading the object already run statements.
    OraclePages::answerSchemas();
    answerXMLSchema();
    DialogAnswers answers;
    OpenedPage page = openFromNode(QStringList{"SCOTT", "XML Schemas"}, "http://x/o's.xsd");
    // The cast gives null when the node opened another kind of page; the check that follows ends
    // the test before the pointer is used.
    auto *frame = qobject_cast<TOracleDesignXMLSchemaFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(tabCaptions(frame->PageControl),
             (QStringList{"Definition", "Advance", "SQL Preview"}));
    QVERIFY(qobject_cast<QsciLexerXML *>(frame->DefinitionFrame->SynEdit->lexer()));
    QVERIFY(ScriptedDriver::statements().contains(XMLLoad));
    QCOMPARE(frame->DefinitionFrame->SynEdit->text(), XMLDoc);
    QCOMPARE(frame->HierarchyComboBox->currentText(), "ENABLE_HIERARCHY_CONTENTS");
    QVERIFY(frame->LocalCheckBox->isChecked());
    QVERIFY(!frame->ForceCheckBox->isChecked());
    QVERIFY(!frame->GetModified());

    // Saving an unmodified page succeeds without a statement and without the question about
    // deleting, because the generated script is empty.
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveObject(false, false));
    QCOMPARE(ScriptedDriver::statements(), QStringList());
    QCOMPARE(answers.Questions(), QStringList());

    frame->ForceCheckBox->setChecked(true);
    QVERIFY(frame->GetModified());
    // The answer is queued before the click, since the question is modal and SaveBtnClick does not
    // return until it has been answered. No makes the save return false and leaves the page
    // modified.
    answers.Buttons.enqueue(QMessageBox::No);
    QVERIFY(!frame->SaveBtnClick());
    QCOMPARE(answers.Questions().size(), 1);
    QVERIFY(answers.Questions().first().contains("DELETE_CASCADE"));
    QCOMPARE(ScriptedDriver::statements(), QStringList());
    QVERIFY(frame->GetModified());

    answers.Buttons.enqueue(QMessageBox::Yes);
    QVERIFY(frame->SaveBtnClick());
    const QStringList saved = ScriptedDriver::statements();
    // Guards the indexed reads below: delete, register and at least one statement that reads back.
    // On failure it prints the whole log.
    QVERIFY2(saved.size() >= 3, qPrintable(saved.join("\n--\n")));
    QVERIFY(
        saved[0].startsWith("BEGIN DBMS_XMLSCHEMA.DELETESCHEMA(schemaurl => 'http://x/o''s.xsd'"));
    QVERIFY(saved[1].startsWith("BEGIN DBMS_XMLSCHEMA.REGISTERSCHEMA"));
    QVERIFY(saved[1].contains("force => TRUE"));
    // The folder is refreshed and the page reads the registration back.
    QVERIFY(saved.mid(2).contains(XMLLoad));
    QVERIFY(!frame->GetModified());
    QCOMPARE(answers.Errors(), QStringList());
}

// The register block refused after the delete ran: the loaded registration is registered
// again and the page keeps the edited document; when that fails too, the error says the
// schema is gone and the next save registers it without a delete.
void TestOracleObjectDesigners::xmlSchemaFailedRegisterPutsTheOldBack()
{
    OraclePages::answerSchemas();
    answerXMLSchema();
    DialogAnswers answers;
    OpenedPage page = openFromNode(QStringList{"SCOTT", "XML Schemas"}, "http://x/o's.xsd");
    auto *frame = qobject_cast<TOracleDesignXMLSchemaFrame *>(page.Frame);
    QVERIFY(frame);
    // Differs from the loaded document in the element name, b instead of a, and the tests below
    // tell the two registrations apart by it.
    const QString edited = QStringLiteral("<xs:schema>\n  <xs:element name=\"b\"/>\n</xs:schema>");
    frame->DefinitionFrame->SynEdit->setText(edited);
    // Refuses only a register call that contains name=\"b\". Registering the loaded document again
    // contains name=\"a\" and succeeds, which is the path this first half needs. The class
    // [\\s\\S] lets the match run over line breaks.
    ScriptedDriver::onMatch(
        QStringLiteral("REGISTERSCHEMA[\\s\\S]*name=\"b\""),
        ScriptedReply::error(QStringLiteral("ORA-31011: XML parsing failed"), 31011));
    ScriptedDriver::clearLog();
    answers.Buttons.enqueue(QMessageBox::Yes);
    QVERIFY(!frame->SaveBtnClick());
    QStringList ran = ScriptedDriver::statements();
    // Delete, the refused register, then the register of the old document. Exactly three means the
    // page did not reload afterwards, which would have replaced the edited text.
    QCOMPARE(ran.size(), 3);
    QVERIFY(ran[2].contains("name=\"a\""));
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(answers.Errors().first().contains("ORA-31011"));
    QVERIFY(frame->GetModified());
    QCOMPARE(frame->DefinitionFrame->SynEdit->text(), edited);

    // Now the old one cannot be registered either, and the catalogue has no row any more.
    ScriptedDriver::onMatch(QStringLiteral("REGISTERSCHEMA"),
                            ScriptedReply::error(QStringLiteral("ORA-31000: refused"), 31000));
    // Columns without a row: the load succeeds as a query but finds no schema, so the page learns
    // that the registration is gone.
    ScriptedDriver::onMatch(
        QStringLiteral("^SELECT X\\.OWNER, X\\.SCHEMA_URL"),
        ScriptedReply::rows({"OWNER", "SCHEMA_URL", "LOCAL", "HIER_TYPE", "SCHEMA"}));
    ScriptedDriver::clearLog();
    // A second Yes is needed because the old schema was put back, so the page still has something
    // loaded and would delete it again.
    answers.Buttons.enqueue(QMessageBox::Yes);
    QVERIFY(!frame->SaveBtnClick());
    QVERIFY2(answers.Errors().last().contains("no longer registered"),
             qPrintable(answers.Errors().last()));
    QVERIFY(frame->GetModified());
    QCOMPARE(frame->DefinitionFrame->SynEdit->text(), edited);
    // The emptied URL marks the object as not existing. The generator then treats the next save as
    // a new registration and writes no delete.
    QCOMPARE(frame->LoadedInfo.SchemaURL, QString());
    ScriptedDriver::clearLog();
    // No answer is queued this time, as nothing would be deleted. The save still returns false,
    // since the reply that refuses REGISTERSCHEMA is still in force; what counts is that the first
    // statement is the register.
    QVERIFY(!frame->SaveBtnClick());
    QVERIFY(ScriptedDriver::statements().first().startsWith("BEGIN DBMS_XMLSCHEMA.REGISTERSCHEMA"));
}

// ---- directories -------------------------------------------------------------------------------

void TestOracleObjectDesigners::directorySQL_data()
{
    QTest::addColumn<TOracleDirectoryInfo>("edited");
    QTest::addColumn<TOracleDirectoryInfo>("loaded");
    QTest::addColumn<QStringList>("expected");

    // The starting point for the rows that change an existing directory: one path and one grant,
    // so each row can alter one of them and leave the other equal.
    const TOracleDirectoryInfo loaded = directory("DUMP", "/u01/dump", grant("HR", "READ"));
    QTest::newRow("no change") << loaded << loaded << QStringList();
    QTest::newRow("new with an empty path, even with grants")
        << directory("D", QString(), grant("HR", "READ")) << TOracleDirectoryInfo()
        << QStringList();
    // The path is equal, so no CREATE is written. The grants are compared as a difference: HR's
    // READ is gone and gets revoked first, then the new WRITE for SALES is granted, with the
    // option because the third argument is true.
    QTest::newRow("grants only")
        << directory("DUMP", "/u01/dump", grant("SALES", "WRITE", true)) << loaded
        << QStringList{"REVOKE READ ON DIRECTORY \"DUMP\" FROM \"HR\";",
                       "GRANT WRITE ON DIRECTORY \"DUMP\" TO \"SALES\" WITH GRANT OPTION;"};
    // Here the grants are equal and only the path differs, so the script is the CREATE OR REPLACE
    // alone and the existing grant is not written again.
    QTest::newRow("a path with a quote")
        << directory("DUMP", "/u01/o'brien", grant("HR", "READ")) << loaded
        << QStringList{"CREATE OR REPLACE DIRECTORY \"DUMP\"", "AS '/u01/o''brien';"};
    // The name keeps its lower case and its inner quote is doubled inside the identifier. PUBLIC
    // stays unquoted as a grantee, and an empty line separates the CREATE from the grants.
    QTest::newRow("new in lower case, with a grant")
        << directory("dump\"x", "/tmp", grant("PUBLIC", "READ")) << TOracleDirectoryInfo()
        << QStringList{"CREATE OR REPLACE DIRECTORY \"dump\"\"x\"", "AS '/tmp';", QString(),
                       "GRANT READ ON DIRECTORY \"dump\"\"x\" TO PUBLIC;"};
}

void TestOracleObjectDesigners::directorySQL()
{
    QFETCH(TOracleDirectoryInfo, edited);
    QFETCH(TOracleDirectoryInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateOracleDirectorySQL(edited, loaded), expected);
}

void TestOracleObjectDesigners::directoryLoads()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol);
    answerDirectory();
    TOracleDirectoryInfo info;
    QVERIFY(LoadOracleDirectoryInfo(&conn, "DUMP'S", info));
    // The directory first, then its grants, with the apostrophe doubled in both statements. The
    // second one asks by name alone, through TABLE_NAME.
    QCOMPARE(ScriptedDriver::statements(),
             (QStringList{"SELECT DIRECTORY_NAME,DIRECTORY_PATH FROM SYS.ALL_DIRECTORIES\n"
                          "WHERE DIRECTORY_NAME='DUMP''S'",
                          "SELECT p.GRANTEE AS PUSER,\np.PRIVILEGE, p.GRANTABLE AS GRANTOPTION,\n"
                          "p.HIERARCHY\nFROM SYS.USER_TAB_PRIVS p\nWHERE p.TABLE_NAME='DUMP''S'\n"
                          "ORDER BY p.GRANTEE"}));
    QCOMPARE(info.Path, "/u01/dump");
    // The two HR rows end up in one entry; two entries for one grantee would break the comparison
    // of grants when saving.
    QCOMPARE(info.Privileges.size(), 1);
    QCOMPARE(info.Privileges[0].Privileges.size(), 2);
    QVERIFY(info.Privileges[0].Privileges[0].WithGrantOption);
    // With false as second argument the names are compared without regard to case. Index 1 is the
    // grants statement and index 4 its WHERE line, after three lines of columns and the FROM.
    QCOMPARE(OracleDirectorySQL("d", false)[1].split(u'\n')[4],
             "WHERE UPPER(p.TABLE_NAME)=UPPER('d')");
}

// Opened from the connection's Directories folder: PUBLIC and the other users are grantees,
// the session's own schema is not; a grant alone saves only the GRANT; a refused statement
// keeps the edited path.
void TestOracleObjectDesigners::directoryPage()
{
    OraclePages::answerSchemas();
    answerDirectory();
    DialogAnswers answers;
    // The path has a single level, as directories hang directly below the connection and not below
    // a schema.
    OpenedPage page = openFromNode(QStringList{"Directories"}, "DUMP'S");
    auto *frame = qobject_cast<TOracleDesignDirectoryFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(tabCaptions(frame->PageControl), (QStringList{"General", "Security", "SQL Preview"}));
    QCOMPARE(frame->DirectoryPathEdit->text(), "/u01/dump");
    QVERIFY(ScriptedDriver::statements().contains(
        "SELECT U.USERNAME,\nU.CREATED\nFROM SYS.ALL_USERS U\nWHERE U.USERNAME<>'SCOTT'\nORDER BY "
        "U.USERNAME"));
    QVERIFY(!frame->GetModified());

    // Takes the grants shown by the page and adds to them, so HR's entry stays equal to what was
    // loaded and the save has only the new grantee to write.
    TUsersPrivilegesInfo privileges = frame->DirPrivilegesFrame->GetUsersPrivileges();
    QCOMPARE(privileges.size(), 1);
    privileges.append(grant("PUBLIC", "READ").first());
    frame->DirPrivilegesFrame->SetUsersPrivileges(privileges);
    // The grants were set from code, so the test marks the page as modified itself.
    frame->SetModified(true);
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    // The generator's line ends in a semicolon, the logged statement does not: the script is split
    // into statements before it is run.
    QCOMPARE(ScriptedDriver::statements().first(), "GRANT READ ON DIRECTORY \"DUMP'S\" TO PUBLIC");
    QVERIFY(!ScriptedDriver::statements().first().startsWith("CREATE"));

    frame->DirectoryPathEdit->setText(QStringLiteral("/u02/it's"));
    // Scripted after the page has opened and saved once, so the refusal affects just the next
    // save. The new path again holds an apostrophe, doubled in the statement but not in the edit
    // field.
    ScriptedDriver::onMatch(
        QStringLiteral("^CREATE OR REPLACE DIRECTORY"),
        ScriptedReply::error(QStringLiteral("ORA-01031: insufficient privileges"), 1031));
    ScriptedDriver::clearLog();
    QVERIFY(!frame->SaveBtnClick());
    QCOMPARE(ScriptedDriver::statements().first(),
             "CREATE OR REPLACE DIRECTORY \"DUMP'S\"\nAS '/u02/it''s'");
    // DialogAnswers collects errors from its creation on, so a count of one also proves that the
    // first save raised none.
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(frame->GetModified());
    QCOMPARE(frame->DirectoryPathEdit->text(), "/u02/it's");
}

// ---- database links ----------------------------------------------------------------------------

void TestOracleObjectDesigners::linkSQL_data()
{
    QTest::addColumn<TOracleDatabaseLinkInfo>("edited");
    QTest::addColumn<TOracleDatabaseLinkInfo>("loaded");
    // Tells the generator to hide passwords, as the preview needs; the statements that are run are
    // generated with the real ones.
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QStringList>("expected");

    // Fixes the order of the clauses: user, authentication, connect string, with the semicolon on
    // the last one. The owner PUBLIC becomes a keyword and is not written as a prefix.
    QTest::newRow("public shared link with a fixed user: SHARED before PUBLIC")
        << shared(link("PUBLIC", "L.EXAMPLE.COM", "remote", "HR", "pw"), "AU", "apw")
        << TOracleDatabaseLinkInfo() << false
        << QStringList{"CREATE SHARED PUBLIC DATABASE LINK \"L.EXAMPLE.COM\"",
                       "CONNECT TO \"HR\" IDENTIFIED BY \"pw\"",
                       "AUTHENTICATED BY \"AU\" IDENTIFIED BY \"apw\"", "USING 'remote';"};
    // An empty owner also means a public link. Both passwords become eight asterisks whatever
    // their length, and the quote inside the first one leaves no trace, while the connect string
    // is still shown with its apostrophe doubled.
    QTest::newRow("the preview masks both passwords")
        << shared(link("", "L", "o'remote", "HR", "pw\"x"), "AU", "apw")
        << TOracleDatabaseLinkInfo() << true
        << QStringList{"CREATE SHARED PUBLIC DATABASE LINK \"L\"",
                       "CONNECT TO \"HR\" IDENTIFIED BY \"********\"",
                       "AUTHENTICATED BY \"AU\" IDENTIFIED BY \"********\"", "USING 'o''remote';"};
    // On a link of the current user a different authentication user does not count as a change, so
    // the link is not dropped and created for it.
    QTest::newRow("auth user of a current-user shared link: nothing")
        << currentUser(shared(link("SCOTT", "L", "r"), "NEW", "x"))
        << currentUser(shared(link("SCOTT", "L", "r"), "OLD", QString())) << false << QStringList();
    // A name by itself is not enough: with no connect string, user or current-user flag there is
    // nothing to create.
    QTest::newRow("new and empty: nothing")
        << link("SCOTT", "L", QString()) << TOracleDatabaseLinkInfo() << false << QStringList();
    QTest::newRow("unchanged: nothing")
        << link("SCOTT", "L", "r", "HR") << link("SCOTT", "L", "r", "HR") << false << QStringList();
    // The current-user flag suffices even without a connect string. USING is then left out, and
    // the semicolon moves to the last line that is written, here the CONNECT TO line.
    QTest::newRow("only the create line: it takes the ;")
        << currentUser(link("SCOTT", "L", QString())) << TOracleDatabaseLinkInfo() << false
        << QStringList{"CREATE DATABASE LINK \"L\"", "CONNECT TO CURRENT_USER;"};
    // A changed link is dropped and created anew. The loaded side has no password, as the server
    // does not reveal it, so the edited side must bring the one for HR.
    QTest::newRow("connect string changed, password typed again: drop and create")
        << link("SCOTT", "L", "new", "HR", "pw") << link("SCOTT", "L", "old", "HR") << false
        << QStringList{"DROP DATABASE LINK \"L\";", "CREATE DATABASE LINK \"L\"",
                       "CONNECT TO \"HR\" IDENTIFIED BY \"pw\"", "USING 'new';"};
    // SHARED belongs to the CREATE only, PUBLIC to both statements. Without the keyword PUBLIC the
    // drop would look for a private link of that name.
    QTest::newRow("shared kept on a re-created public link")
        << shared(link("PUBLIC", "L", "new"), "AU", "apw")
        << shared(link("PUBLIC", "L", "old"), "AU", QString()) << false
        << QStringList{"DROP PUBLIC DATABASE LINK \"L\";",
                       "CREATE SHARED PUBLIC DATABASE LINK \"L\"",
                       "AUTHENTICATED BY \"AU\" IDENTIFIED BY \"apw\"", "USING 'new';"};
}

void TestOracleObjectDesigners::linkSQL()
{
    QFETCH(TOracleDatabaseLinkInfo, edited);
    QFETCH(TOracleDatabaseLinkInfo, loaded);
    QFETCH(bool, masked);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateOracleDatabaseLinkSQL(edited, loaded, masked), expected);
}

// Re-creating a link writes only what the statement holds: a password the user did not type
// again, or a shared flag the server did not give, would be lost, so the save is refused.
void TestOracleObjectDesigners::linkRecreateNeedsWhatTheServerHides_data()
{
    QTest::addColumn<TOracleDatabaseLinkInfo>("edited");
    QTest::addColumn<TOracleDatabaseLinkInfo>("loaded");
    QTest::addColumn<QString>("message");

    // The user is the same on both sides, but the edited password is empty. Creating the link from
    // this would lose the password, so the message names the user to type it for.
    QTest::newRow("user password not typed again")
        << link("SCOTT", "L", "new", "HR") << link("SCOTT", "L", "old", "HR")
        << "Type the password of \"HR\" again";
    // There is no link user here, so the check on HR's password cannot answer first and the
    // message has to come from the authentication user.
    QTest::newRow("authentication password not typed again")
        << shared(link("SCOTT", "L", "new"), "AU", QString())
        << shared(link("SCOTT", "L", "old"), "AU", QString())
        << "Type the password of \"AU\" again";
    // No users at all, for the same reason: what remains to stop the script is the flag saying
    // that the server gave no DDL.
    TOracleDatabaseLinkInfo unknown = link("SCOTT", "L", "old");
    unknown.SharedKnown = false;
    QTest::newRow("shared flag unknown")
        << link("SCOTT", "L", "new") << unknown << "did not say whether this link is shared";
}

void TestOracleObjectDesigners::linkRecreateNeedsWhatTheServerHides()
{
    QFETCH(TOracleDatabaseLinkInfo, edited);
    QFETCH(TOracleDatabaseLinkInfo, loaded);
    QFETCH(QString, message);
    try {
        // Reaching QFAIL means that a script was returned; it ends the test at once. The table
        // compares part of the message, so the wording around it may change.
        GenerateOracleDatabaseLinkSQL(edited, loaded);
        QFAIL("no error");
    } catch (const Exception &E) {
        QVERIFY2(E.message().contains(message), qPrintable(E.message()));
    }
}

void TestOracleObjectDesigners::linkNameCompletion_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one part") << "SALES"
                              << "EXAMPLE.COM"
                              << "SALES.EXAMPLE.COM";
    // A name that already has two parts counts as complete and is not extended, even if its second
    // part is not the local domain.
    QTest::newRow("two parts") << "SALES.HQ"
                               << "EXAMPLE.COM"
                               << "SALES.HQ";
    // The backslash takes the dot's meaning away, so the name is one part and gets the domain; the
    // backslash itself stays in the result.
    QTest::newRow("escaped dot is no dot") << "SA\\.LES"
                                           << "EXAMPLE.COM"
                                           << "SA\\.LES.EXAMPLE.COM";
    // The dot inside the quotes does not count, the one after them does, so this name has two
    // parts and is left alone. The next row has just the quoted part and is completed.
    QTest::newRow("quoted part and a dotted domain") << "\"my.link\".ACME"
                                                     << "EXAMPLE.COM"
                                                     << "\"my.link\".ACME";
    QTest::newRow("quoted part alone") << "\"my.link\""
                                       << "X"
                                       << "\"my.link\".X";
    // The domain passed here is what OracleGlobalNameDomain returns for a global name without a
    // dot, as checked at the end of this function.
    QTest::newRow("global name without a dot") << "SALES"
                                               << "ORCL"
                                               << "SALES.ORCL";
    // An empty domain leaves the name as it is, without a trailing dot.
    QTest::newRow("no domain known") << "SALES"
                                     << ""
                                     << "SALES";
    // The domain is what follows the first dot: ORCL.EXAMPLE.COM gives EXAMPLE.COM. A name without
    // a dot is returned whole. These checks use no row and run once, while the table is being
    // filled.
    QCOMPARE(OracleGlobalNameDomain("ORCL.EXAMPLE.COM"), "EXAMPLE.COM");
    QCOMPARE(OracleGlobalNameDomain("ORCL"), "ORCL");
}

void TestOracleObjectDesigners::linkNameCompletion()
{
    QFETCH(QString, name);
    QFETCH(QString, domain);
    QFETCH(QString, expected);
    QCOMPARE(CompleteOracleDatabaseLinkName(name, domain), expected);
}

// The catalogue gives the user and the connect string; the link's definition whether it is
// shared and its authentication user. A refused definition leaves the shared flag unknown.
void TestOracleObjectDesigners::linkLoads()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol);
    answerLink();
    TOracleDatabaseLinkInfo info;
    QVERIFY(LoadOracleDatabaseLinkInfo(&conn, "SCOTT", "REMOTE.EXAMPLE.COM", info));
    QCOMPARE(ScriptedDriver::statements(), LinkLoad);
    QCOMPARE(info.ConnectString, "remote");
    QCOMPARE(info.UserName, "HR");
    QVERIFY(!info.CurrentUser);
    QVERIFY(info.Shared);
    // The DDL has the quote doubled; the loaded name holds it once and can be quoted again when a
    // statement is written.
    QCOMPARE(info.AuthUserName, "AU\"TH");
    QVERIFY(info.SharedKnown);
    QCOMPARE(info.Password, QString());

    // Replaces the DDL reply but leaves the catalogue row, so the second load gets half of its
    // information.
    ScriptedDriver::onMatch(QStringLiteral("DBMS_METADATA"),
                            ScriptedReply::error(QStringLiteral("ORA-31603: not found"), 31603));
    DialogAnswers answers;
    // Still succeeds, and no error is shown: a user may be allowed to see a link but not its
    // definition. The struct is the one filled above, so SharedKnown must really be cleared, not
    // just left alone.
    QVERIFY(LoadOracleDatabaseLinkInfo(&conn, "SCOTT", "REMOTE.EXAMPLE.COM", info));
    QVERIFY(!info.SharedKnown);
    QCOMPARE(info.UserName, "HR");
    QCOMPARE(answers.Errors(), QStringList());
    // An empty owner is looked up as PUBLIC, matching the generator, which writes a public link
    // for it.
    QCOMPARE(OracleDatabaseLinkSQL(QString(), "L").split(u'\n').last(),
             "WHERE d.OWNER='PUBLIC' AND d.DB_LINK='L'");
}

// Opened from its node the page shows the link with its shared flag; the preview never holds
// a password; changing only the connect string needs the password again and then keeps it and
// the shared flag; Save As completes a one-part name with the local domain.
void TestOracleObjectDesigners::linkPage()
{
    OraclePages::answerSchemas();
    answerLink();
    DialogAnswers answers;
    OpenedPage page = openFromNode(QStringList{"SCOTT", "Database Links"}, "REMOTE.EXAMPLE.COM");
    auto *frame = qobject_cast<TOracleDesignDatabaseLinkFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(tabCaptions(frame->PageControl), (QStringList{"General", "SQL Preview"}));
    // Taken from the scripted global name while the page opens; Save As further down uses it to
    // complete a name.
    QCOMPARE(frame->Domain, "EXAMPLE.COM");
    QCOMPARE(frame->ConnectStringEdit->text(), "remote");
    QCOMPARE(frame->UserNameEdit->text(), "HR");
    QVERIFY(frame->SharedCheckBox->isChecked());
    QVERIFY(frame->AuthenticationUserNameEdit->isEnabled());
    QCOMPARE(frame->PasswordEdit->echoMode(), QLineEdit::Password);
    QVERIFY(!frame->GetModified());

    // Without the passwords nothing runs.
    frame->ConnectStringEdit->setText(QStringLiteral("remote2"));
    ScriptedDriver::clearLog();
    QVERIFY(!frame->SaveBtnClick());
    // The refusal comes while the script is generated, before anything is sent. Had the DROP gone
    // first, the link would be lost by the time the missing password was noticed.
    QCOMPARE(ScriptedDriver::statements(), QStringList());
    QVERIFY(answers.Errors().last().contains("Type the password of \"HR\" again"));
    QVERIFY(frame->GetModified());

    // Holds both kinds of quote on purpose. In the statement the password stands in double quotes,
    // so the apostrophe stays single and the double quote is doubled.
    frame->PasswordEdit->setText(QStringLiteral("Se'cr\"et"));
    frame->AuthenticationPasswordEdit->setText(QStringLiteral("Auth#1"));
    const QString preview = previewText(frame, frame->SQLPreviewTab, frame->PreviewFrame);
    QVERIFY2(preview.contains("IDENTIFIED BY \"********\""), qPrintable(preview));
    // The fragment stops before the double quote, so it would also be found if the preview had
    // written the password in its escaped form.
    QVERIFY(!preview.contains("Se'cr") && !preview.contains("Auth#1"));

    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    const QStringList saved = ScriptedDriver::statements();
    // Only the first two entries are fixed; what follows is the refresh of the tree and the page
    // reading the link back.
    QCOMPARE(saved.mid(0, 2),
             (QStringList{"DROP DATABASE LINK \"REMOTE.EXAMPLE.COM\"",
                          "CREATE SHARED DATABASE LINK \"REMOTE.EXAMPLE.COM\"\n"
                          "CONNECT TO \"HR\" IDENTIFIED BY \"Se'cr\"\"et\"\n"
                          "AUTHENTICATED BY \"AU\"\"TH\" IDENTIFIED BY \"Auth#1\"\n"
                          "USING 'remote2'"}));
    QVERIFY(!frame->GetModified());
    // The page reloads after a save and a load never has a password, so the field is empty again.
    QCOMPARE(frame->PasswordEdit->text(), QString());

    ScriptedDriver::clearLog();
    answers.Names.enqueue(QStringLiteral("SALES"));
    QVERIFY(frame->SaveObject(false, true));
    QCOMPARE(answers.Prompts.last().Caption, "Enter Database Link Name");
    QCOMPARE(answers.Prompts.last().Proposed, "REMOTE.EXAMPLE.COM_COPY");
    // The new link uses 'remote', not 'remote2': the page read the link back after the last save,
    // and the scripted catalogue still gives the old connect string. The name SALES has one part
    // and gets the domain.
    QCOMPARE(ScriptedDriver::statements().first(),
             "CREATE SHARED DATABASE LINK \"SALES.EXAMPLE.COM\"\nCONNECT TO \"HR\" IDENTIFIED BY "
             "\"\"\nAUTHENTICATED BY \"AU\"\"TH\" IDENTIFIED BY \"\"\nUSING 'remote'");
    QCOMPARE(frame->GetObjectName(), "SALES.EXAMPLE.COM");
}

// The create refused after the drop ran: with the passwords typed for the same users the old
// link is created again; a refused error never shows a password; when the old link cannot be
// made again the error says it is gone, and the next save creates it without a drop.
void TestOracleObjectDesigners::linkFailedCreate()
{
    OraclePages::answerSchemas();
    // An unshared link, so the password of HR is the only one that must be typed before the link
    // can be created again.
    answerLink(false);
    DialogAnswers answers;
    OpenedPage page = openFromNode(QStringList{"SCOTT", "Database Links"}, "REMOTE.EXAMPLE.COM");
    auto *frame = qobject_cast<TOracleDesignDatabaseLinkFrame *>(page.Frame);
    QVERIFY(frame);
    QVERIFY(!frame->SharedCheckBox->isChecked());
    frame->ConnectStringEdit->setText(QStringLiteral("bad"));
    frame->PasswordEdit->setText(QStringLiteral("Tiger'7"));
    // Refuses only the create that uses 'bad', so putting back the old link with 'remote' can
    // succeed. The error text repeats the password, as a server quoting the statement might, to
    // test that the dialog leaves it out.
    ScriptedDriver::onMatch(
        QStringLiteral("^CREATE DATABASE LINK.*USING 'bad'"),
        ScriptedReply::error(QStringLiteral("ORA-02010: near \"Tiger'7\""), 2010));
    ScriptedDriver::clearLog();
    QVERIFY(!frame->SaveBtnClick());
    QStringList ran = ScriptedDriver::statements();
    // Drop, the refused create, and the old link again with 'remote'. The typed password can serve
    // for the old link because its user is still HR.
    QCOMPARE(ran.size(), 3);
    QCOMPARE(ran[2], "CREATE DATABASE LINK \"REMOTE.EXAMPLE.COM\"\nCONNECT TO \"HR\" IDENTIFIED BY "
                     "\"Tiger'7\"\nUSING 'remote'");
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(!answers.Errors().last().contains("Tiger"));
    QVERIFY(answers.Errors().last().contains("created again as it was"));
    QVERIFY(frame->GetModified());
    QCOMPARE(frame->ConnectStringEdit->text(), "bad");
    // The old link exists again, so the page keeps it as loaded and the next save starts with a
    // drop once more.
    QCOMPARE(frame->LoadedInfo.Name, "REMOTE.EXAMPLE.COM");

    // A new user's password says nothing about the old user's: the old link cannot be made,
    // and the catalogue no longer has it.
    frame->UserNameEdit->setText(QStringLiteral("SALES"));
    ScriptedDriver::onMatch(
        QStringLiteral("^SELECT d\\.OWNER, d\\.DB_LINK"),
        ScriptedReply::rows({"OWNER", "DB_LINK", "CONNECTSTRING", "CURRENTUSER", "USERNAME"}));
    ScriptedDriver::clearLog();
    QVERIFY(!frame->SaveBtnClick());
    // The create still uses 'bad' and is refused again. This time it logs in as SALES, so the
    // typed password cannot be used to rebuild the link of HR.
    QCOMPARE(ScriptedDriver::statements().mid(0, 2),
             (QStringList{"DROP DATABASE LINK \"REMOTE.EXAMPLE.COM\"",
                          "CREATE DATABASE LINK \"REMOTE.EXAMPLE.COM\"\nCONNECT TO \"SALES\" "
                          "IDENTIFIED BY \"Tiger'7\"\nUSING 'bad'"}));
    // One error from the first save and two from this one, the last of which says that the link is
    // gone. The loop then checks the earlier messages for the password as well.
    QCOMPARE(answers.Errors().size(), 3);
    QVERIFY(answers.Errors().last().contains("no longer exists on the server"));
    for (const QString &error : answers.Errors())
        QVERIFY2(!error.contains("Tiger"), qPrintable(error));
    QVERIFY(frame->GetModified());
    QCOMPARE(frame->UserNameEdit->text(), "SALES");
    // No longer matches the scripted refusal, so the create can succeed. Starting with CREATE
    // shows that the page has forgotten the dropped link and does not try to drop it again.
    frame->ConnectStringEdit->setText(QStringLiteral("good"));
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    QVERIFY(ScriptedDriver::statements().first().startsWith("CREATE DATABASE LINK"));
}

// ---- synonyms ----------------------------------------------------------------------------------

void TestOracleObjectDesigners::synonymSQL_data()
{
    QTest::addColumn<TOracleSynonymInfo>("edited");
    QTest::addColumn<TOracleSynonymInfo>("loaded");
    QTest::addColumn<QStringList>("expected");

    // A public synonym is written without an owner in front of its name, a private one with it, as
    // the remote row shows.
    QTest::newRow("public") << synonym("PUBLIC", "EMP", "", "HR", "TABLE", "EMP")
                            << TOracleSynonymInfo()
                            << QStringList{"CREATE OR REPLACE PUBLIC SYNONYM \"EMP\"",
                                           "FOR \"HR\".\"EMP\";"};
    QTest::newRow("public by an empty owner")
        << synonym("", "EMP", "", "HR", "TABLE", "EMP") << TOracleSynonymInfo()
        << QStringList{"CREATE OR REPLACE PUBLIC SYNONYM \"EMP\"", "FOR \"HR\".\"EMP\";"};
    // The link name is quoted as one identifier, dots included, and not part by part. Without a
    // type the statement is complete, since the type is not written into it.
    QTest::newRow("remote, link quoted")
        << synonym("SCOTT", "E\"R", "REMOTE.EXAMPLE.COM", "HR", "", "EMP") << TOracleSynonymInfo()
        << QStringList{"CREATE OR REPLACE SYNONYM \"SCOTT\".\"E\"\"R\"",
                       "FOR \"HR\".\"EMP\"@\"REMOTE.EXAMPLE.COM\";"};
    // The type only filters the page's list of objects and has no place in the statement, so
    // changing it alone must not re-create the synonym.
    QTest::newRow("only the type changed: nothing")
        << synonym("SCOTT", "S", "", "HR", "VIEW", "EMP")
        << synonym("SCOTT", "S", "", "HR", "TABLE", "EMP") << QStringList();
    QTest::newRow("no target: nothing")
        << synonym("SCOTT", "S", "", "HR", "TABLE", "") << TOracleSynonymInfo() << QStringList();
    // PUBLIC as owner of the target is an ordinary quoted schema name here, unlike PUBLIC as owner
    // of the synonym, which turns into a keyword.
    QTest::newRow("target changed")
        << synonym("SCOTT", "S", "", "PUBLIC", "TABLE", "DEPT")
        << synonym("SCOTT", "S", "", "HR", "TABLE", "EMP")
        << QStringList{"CREATE OR REPLACE SYNONYM \"SCOTT\".\"S\"", "FOR \"PUBLIC\".\"DEPT\";"};
}

void TestOracleObjectDesigners::synonymSQL()
{
    QFETCH(TOracleSynonymInfo, edited);
    QFETCH(TOracleSynonymInfo, loaded);
    QFETCH(QStringList, expected);
    QCOMPARE(GenerateOracleSynonymSQL(edited, loaded), expected);
}

// A synonym whose target is behind a link (no row in the local catalogue) still loads it.
void TestOracleObjectDesigners::synonymLoads()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol);
    answerRemoteSynonym();
    TOracleSynonymInfo info;
    QVERIFY(LoadOracleSynonymInfo(&conn, "SCOTT", "EMP_R", info));
    // The test on DB_LINK stands in the join condition, so a remote synonym keeps its row and
    // merely gets a null type. The two body types are left out because a package or type shares
    // its name with its body and would give two rows.
    QCOMPARE(ScriptedDriver::statements(),
             QStringList{"SELECT S.OWNER, S.SYNONYM_NAME, S.DB_LINK, S.TABLE_OWNER,\n"
                         "O.OBJECT_TYPE, S.TABLE_NAME FROM SYS.ALL_SYNONYMS S\n"
                         "LEFT JOIN SYS.ALL_OBJECTS O ON S.DB_LINK IS NULL AND "
                         "O.OWNER=S.TABLE_OWNER AND O.OBJECT_NAME=S.TABLE_NAME AND "
                         "O.OBJECT_TYPE NOT IN ('PACKAGE BODY', 'TYPE BODY')\n"
                         "WHERE S.OWNER='SCOTT' AND S.SYNONYM_NAME='EMP_R'"});
    QCOMPARE(info.DBLink, "REMOTE.EXAMPLE.COM");
    QCOMPARE(info.TableOwner, "HR");
    QCOMPARE(info.TableName, "EMP");
    QCOMPARE(info.ObjectType, QString());
    // The link is an identifier after the @, so a double quote in it is doubled. An empty link, as
    // in the next check, leaves the @ part out, and the schema, being a literal, has its
    // apostrophe doubled.
    QCOMPARE(OracleSynonymSchemasSQL("my\"link"),
             "SELECT USERNAME FROM SYS.ALL_USERS@\"my\"\"link\"\nORDER BY USERNAME");
    QCOMPARE(OracleSynonymObjectsSQL("", "O'H", "TABLE"),
             "SELECT OBJECT_NAME FROM SYS.ALL_OBJECTS\nWHERE OWNER='O''H' AND OBJECT_TYPE='TABLE'");
}

// Opened from its node, a remote synonym shows its link, schema and name, its lists read
// through the quoted link; saved unchanged it writes nothing; a new target is saved; a refused
// statement keeps the edits.
void TestOracleObjectDesigners::synonymPage()
{
    OraclePages::answerSchemas();
    answerRemoteSynonym();
    DialogAnswers answers;
    OpenedPage page = openFromNode(QStringList{"SCOTT", "Synonyms"}, "EMP_R");
    auto *frame = qobject_cast<TOracleDesignSynonymFrame *>(page.Frame);
    QVERIFY(frame);
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(tabCaptions(frame->PageControl), (QStringList{"General", "SQL Preview"}));
    const QStringList ran = ScriptedDriver::statements();
    // Offers the public links and those of the synonym's own schema, the ones it can refer to.
    QVERIFY2(ran.contains("SELECT DB_LINK FROM SYS.ALL_DB_LINKS\nWHERE OWNER='PUBLIC' OR "
                          "OWNER='SCOTT'\nORDER BY DB_LINK"),
             qPrintable(ran.join("\n--\n")));
    QVERIFY(ran.contains(
        "SELECT USERNAME FROM SYS.ALL_USERS@\"REMOTE.EXAMPLE.COM\"\nORDER BY USERNAME"));
    QCOMPARE(frame->DatabaseLinkComboBox->currentText(), "REMOTE.EXAMPLE.COM");
    QCOMPARE(frame->ObjectSchemaComboBox->currentText(), "HR");
    // EMP is not among the names scripted for the list, so this checks that filling the list does
    // not replace the loaded target.
    QCOMPARE(frame->ObjectComboBox->currentText(), "EMP");
    QVERIFY(!frame->GetModified());

    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveObject(false, false));
    QCOMPARE(ScriptedDriver::statements(), QStringList());

    // Another type refills the names through the link.
    frame->ObjectTypeComboBox->setCurrentText(QStringLiteral("VIEW"));
    // The log was cleared before the save and the save wrote nothing, so this query can only come
    // from the change of type.
    QVERIFY(ScriptedDriver::statements().contains(
        "SELECT OBJECT_NAME FROM SYS.ALL_OBJECTS@\"REMOTE.EXAMPLE.COM\"\nWHERE OWNER='HR' AND "
        "OBJECT_TYPE='VIEW'"));
    QVERIFY(frame->GetModified());
    // The new type marks the page as modified but gives no script by itself; the save needs
    // another target to have something to run.
    frame->ObjectComboBox->setCurrentText(QStringLiteral("DEPT"));
    // Refuses a single create. The second save below then sends the same edits and succeeds
    // without new scripting.
    ScriptedDriver::onMatch(
        QStringLiteral("^CREATE OR REPLACE SYNONYM"),
        ScriptedReply::error(QStringLiteral("ORA-01031: insufficient privileges"), 1031).once());
    ScriptedDriver::clearLog();
    QVERIFY(!frame->SaveBtnClick());
    QCOMPARE(ScriptedDriver::statements().first(),
             "CREATE OR REPLACE SYNONYM \"SCOTT\".\"EMP_R\"\nFOR "
             "\"HR\".\"DEPT\"@\"REMOTE.EXAMPLE.COM\"");
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY(frame->GetModified());
    QCOMPARE(frame->ObjectComboBox->currentText(), "DEPT");
    ScriptedDriver::clearLog();
    QVERIFY(frame->SaveBtnClick());
    QVERIFY(!frame->GetModified());
}

// Each designer opened for a new object from its folder starts from its defaults and creates
// the object under the name given at the prompt.
void TestOracleObjectDesigners::newObjectsFromTheirFolders()
{
    // The replies for all four designers are scripted together; their patterns do not overlap, and
    // each block below ends the lifetime of its page before the next one opens.
    OraclePages::answerSchemas();
    answerXMLSchema();
    answerDirectory();
    answerLink();
    answerRemoteSynonym();
    DialogAnswers answers;
    {
        OpenedPage page = openNew({"SCOTT", "XML Schemas"});
        auto *frame = qobject_cast<TOracleDesignXMLSchemaFrame *>(page.Frame);
        QVERIFY(frame);
        // The same defaults as in the generator's expected blocks: local, types and tables on,
        // force and Java beans off, no hierarchy.
        QVERIFY(frame->LocalCheckBox->isChecked() && frame->ObjectTypesCheckBox->isChecked() &&
                frame->DefaultTablesCheckBox->isChecked());
        QVERIFY(!frame->ForceCheckBox->isChecked() && !frame->JavaBeansCheckBox->isChecked());
        QCOMPARE(frame->HierarchyComboBox->currentText(), QString());
        // No document, nothing to save.
        frame->IdleTimerTimer();
        QVERIFY(!frame->SaveBtn->defaultAction()->isEnabled());
        frame->DefinitionFrame->SynEdit->setText(QStringLiteral("<xs:schema/>"));
        frame->IdleTimerTimer();
        QVERIFY(frame->SaveBtn->defaultAction()->isEnabled());
        answers.Names.enqueue(QStringLiteral("http://x/new.xsd"));
        ScriptedDriver::clearLog();
        QVERIFY(frame->SaveBtnClick());
        QCOMPARE(answers.Prompts.last().Caption, "Enter XML Schema Name");
        QVERIFY(ScriptedDriver::statements().first().startsWith(
            "BEGIN DBMS_XMLSCHEMA.REGISTERSCHEMA(schemaurl => 'http://x/new.xsd',"));
        // A new schema has nothing to delete, so the save must not ask about DELETE_CASCADE.
        QCOMPARE(answers.Questions(), QStringList());
    }
    {
        OpenedPage page = openNew({"Directories"});
        auto *frame = qobject_cast<TOracleDesignDirectoryFrame *>(page.Frame);
        QVERIFY(frame);
        ScriptedDriver::clearLog();
        // An empty path gives an empty script, and for a new object that makes the save fail
        // without sending anything. The same name is queued again below, so the result does not
        // depend on whether this attempt used it up.
        answers.Names.enqueue(QStringLiteral("dump"));
        QVERIFY(!frame->SaveBtnClick());
        QCOMPARE(ScriptedDriver::statements(), QStringList());
        frame->DirectoryPathEdit->setText(QStringLiteral("/tmp"));
        answers.Names.enqueue(QStringLiteral("dump"));
        QVERIFY(frame->SaveBtnClick());
        QCOMPARE(answers.Prompts.last().Caption, "Enter Directory Name");
        // The name goes into quotes as typed, so a lower-case directory is created in lower case.
        QCOMPARE(ScriptedDriver::statements().first(),
                 "CREATE OR REPLACE DIRECTORY \"dump\"\nAS '/tmp'");
    }
    {
        OpenedPage page = openNew({"SCOTT", "Database Links"});
        auto *frame = qobject_cast<TOracleDesignDatabaseLinkFrame *>(page.Frame);
        QVERIFY(frame);
        QVERIFY(!frame->SharedCheckBox->isChecked() &&
                !frame->AuthenticationUserNameEdit->isEnabled());
        QVERIFY(frame->UserNameEdit->isEnabled());
        frame->ConnectStringEdit->setText(QStringLiteral("remote"));
        // A link of the current user needs no stored user, so the user field is disabled and the
        // statement has no password clause.
        frame->CurrentUserCheckBox->setChecked(true);
        QVERIFY(!frame->UserNameEdit->isEnabled());
        answers.Names.enqueue(QStringLiteral("SALES"));
        ScriptedDriver::clearLog();
        QVERIFY(frame->SaveBtnClick());
        QCOMPARE(
            ScriptedDriver::statements().first(),
            "CREATE DATABASE LINK \"SALES.EXAMPLE.COM\"\nCONNECT TO CURRENT_USER\nUSING 'remote'");
        // The page takes over the completed name, so later statements address the link under the
        // name it was created with.
        QCOMPARE(frame->GetObjectName(), "SALES.EXAMPLE.COM");
    }
    {
        OpenedPage page = openNew({"SCOTT", "Synonyms"});
        auto *frame = qobject_cast<TOracleDesignSynonymFrame *>(page.Frame);
        QVERIFY(frame);
        QCOMPARE(frame->ObjectSchemaComboBox->currentText(), "SCOTT");
        QCOMPARE(frame->ObjectTypeComboBox->currentText(), "TABLE");
        // The defaults SCOTT and TABLE already fill the list of objects. With no link chosen the
        // query goes to the local catalogue, without an @.
        QVERIFY(
            ScriptedDriver::statements().contains("SELECT OBJECT_NAME FROM SYS.ALL_OBJECTS\nWHERE "
                                                  "OWNER='SCOTT' AND OBJECT_TYPE='TABLE'"));
        frame->ObjectComboBox->setCurrentText(QStringLiteral("DEPT"));
        answers.Names.enqueue(QStringLiteral("D"));
        ScriptedDriver::clearLog();
        QVERIFY(frame->SaveBtnClick());
        QCOMPARE(ScriptedDriver::statements().first(),
                 "CREATE OR REPLACE SYNONYM \"SCOTT\".\"D\"\nFOR \"SCOTT\".\"DEPT\"");
    }
    // Covers all four blocks, including the directory save that returned false: it is turned down
    // without an error dialog.
    QCOMPARE(answers.Errors(), QStringList());
}

// Provides main with a widget application, which the pages need. The moc output is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestOracleObjectDesigners)
#include "tst_oracleobjectdesigners.moc"
