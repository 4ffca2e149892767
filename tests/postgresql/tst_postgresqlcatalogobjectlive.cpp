// The PostgreSQL conversion, tablespace and language designers on the live server: each opens
// from the tree and a save without changes runs nothing; a conversion edited, saved and loaded
// back, created new and copied; an emptied tablespace location refused with a message; a
// tablespace in a writable temporary folder where the account may create one.

#include "../shell/profiles.h"
#include "../support/liveconnection.h"
#include "../support/modalanswers.h"
#include "../support/settingsfiles.h"
#include "controls/MTreeView.h"
#include "core/sqltext.h"
#include "data/copyobjectsdlg.h"
#include "dbms/postgresql/postgresql.h"
#include "dbms/postgresql/postgresqldesigncastfrm.h"
#include "dbms/postgresql/postgresqldesignconversionfrm.h"
#include "dbms/postgresql/postgresqldesignlanguagefrm.h"
#include "dbms/postgresql/postgresqldesigntablespacefrm.h"
#include "pgdesignerfixture.h"
#include "pgpagefixture.h"
#include "platform/exception.h"
#include "shell/designer/commentfrm.h"
#include "shell/itemdata.h"
#include "shell/mainfrm.h"
#include "shell/nodetabsheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

using namespace TestSupport;

namespace
{

// For identifiers; values go through L. A quoted name that is itself passed as text, as in a
// ::regclass or ::regtype cast, needs both: first Q, then L around the result.
QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::PostgreSQL);
}

QString L(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, DatabaseKind::PostgreSQL) + u'\'';
}

// What the server holds of the conversions of a schema, one row each.
QStringList Conversions(TMConnection &Conn, const QString &Schema)
{
    // The schema is only a filter and not a column of the result, so the rows of two schemas can
    // be compared directly. A row reads like cv|LATIN1|UTF8|iso8859_1_to_utf8|false|one, and the
    // order by name keeps the list stable.
    return queryRows(Conn, "SELECT c.conname, pg_encoding_to_char(c.conforencoding), "
                           "pg_encoding_to_char(c.contoencoding), c.conproc::text, "
                           "c.condefault::text, obj_description(c.oid, 'pg_conversion') FROM "
                           "pg_conversion c JOIN pg_namespace n ON n.oid=c.connamespace WHERE "
                           "n.nspname=" +
                               L(Schema) + " ORDER BY 1");
}

} // namespace

// Each test writes its own connection settings and builds what it needs on the live server, so the
// tests do not depend on each other's order.
class TestPostgreSQLCatalogObjectLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before and cleanup after every test function. The settings are therefore
    // in place before a test writes its profile, and they go only after the test's local main form
    // has been destroyed.
    void init() { m_settings = std::make_unique<TestAppSettings>(); }
    void cleanup() { m_settings.reset(); }
    void castFromTreeEditedNewAndCopied();
    void conversionFromTreeEditedAndNew();
    void languageOpensFromTree();
    void copyDialogFromTree();
    void tablespaceOpensFromTreeAndNeedsLocation();
    void tablespaceInTemporaryFolder();

private:
    // The main window on the live server; null (and skipped) without one.
    TNodeTabSheet *OpenFromTree(TMainForm &Form, const QStringList &Path, const QString &Name);
    std::unique_ptr<TestAppSettings> m_settings;
};

// Expands the connection, then the folders of Path, and opens the page of the item called Name in
// the last folder. Any step that finds nothing gives null, so callers check the page before they
// use its frame.
TNodeTabSheet *TestPostgreSQLCatalogObjectLive::OpenFromTree(TMainForm &Form,
                                                             const QStringList &Path,
                                                             const QString &Name)
{
    // The name has to match the profile that the test wrote with writeProfiles.
    QTreeWidgetItem *node = FindConnectionNode("pg", Form.ObjectsTree);
    if (!node || !Form.ExpandNode(node, true))
        return nullptr;
    QTreeWidgetItem *folder = ExpandPath(Form, node, Path);
    QTreeWidgetItem *item = folder ? child(folder, Name) : nullptr;
    return item ? Form.OpenObjectPage(folder, item, QString(), 0) : nullptr;
}

// A cast of the test's own enum type to text.
void TestPostgreSQLCatalogObjectLive::castFromTreeEditedNewAndCopied()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    // The profile has to be written before the form is made, as its connection node is looked up
    // right after construction.
    writeProfiles({{"pg", "postgresql", live}});
    TMainForm form;
    QTreeWidgetItem *connection = FindConnectionNode("pg", form.ObjectsTree);
    QVERIFY(connection && form.ExpandNode(connection, true));
    // The connection belongs to the tree node and is only borrowed here. The scratch schema is
    // declared after the form, so it is destroyed first, while that connection still exists.
    TMConnection *main = GetNodeData(connection)->Connection();
    PgScratchSchema schema(*main, QStringLiteral("pgcast"));
    const QString s = Q(schema.Name);
    // The types come before the functions that take them, and the functions before the cast. The
    // second enum and its function take no part in the first cast: they show that the function
    // list leaves out functions of another source type, and they serve the new cast later.
    for (const QString &sql :
         {"CREATE TYPE " + s + ".mood AS ENUM ('sad', 'ok')",
          "CREATE TYPE " + s + ".mood2 AS ENUM ('x')",
          "CREATE FUNCTION " + s + ".mood_text(" + s +
              ".mood) RETURNS text LANGUAGE sql IMMUTABLE AS 'SELECT $1::text'",
          "CREATE FUNCTION " + s + ".mood2_text(" + s +
              ".mood2) RETURNS text LANGUAGE sql IMMUTABLE AS 'SELECT $1::text'",
          "CREATE CAST (" + s + ".mood AS text) WITH FUNCTION " + s + ".mood_text(" + s + ".mood)",
          "COMMENT ON CAST (" + s + ".mood AS text) IS 'moods'"})
        main->ExecuteSQL(sql);
    // The tree names a cast by its two types, with the schema unquoted and left out for the
    // built-in text.
    const QString castName = schema.Name + ".mood->text";
    // Reads a cast to text by its source type, as casts have no name in the catalogue. In the
    // first column e means explicit only, a on assignment and i implicit; f in the second means
    // that a function does the conversion.
    auto catalogue = [&](const QString &Type) {
        return queryRows(*main, "SELECT c.castcontext::text, c.castmethod::text, "
                                "c.castfunc::regproc::text, obj_description(c.oid, 'pg_cast') "
                                "FROM pg_cast c WHERE c.castsource=" +
                                    L(s + "." + Type) +
                                    "::regtype AND c.casttarget='text'::regtype");
    };

    // Has to exist before the page opens, so that messages raised while loading are caught and can
    // be checked.
    DialogAnswers answers;
    TNodeTabSheet *page = OpenFromTree(form, {"Databases", live.database, "Casts"}, castName);
    QVERIFY(page);
    auto *f = qobject_cast<TPostgreSQLDesignCastFrame *>(page->Frame());
    QVERIFY(f);
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(f->SourceTypeSchemaComboBox->currentText(), schema.Name);
    QCOMPARE(f->SourceTypeComboBox->currentText(), "mood");
    QCOMPARE(f->TargetTypeSchemaComboBox->currentText(), "pg_catalog");
    QCOMPARE(f->TargetTypeComboBox->currentText(), "text");
    QCOMPARE(f->FunctionSchemaComboBox->currentText(), schema.Name);
    QCOMPARE(f->FunctionComboBox->currentText(), "mood_text(" + schema.Name + ".mood)");
    // The function list offers the schema's functions from the source to the target type.
    QCOMPARE(f->FunctionComboBox->findText("mood_text(" + schema.Name + ".mood)"), 0);
    // This function takes mood2, so it must not be offered for a cast from mood.
    QCOMPARE(f->FunctionComboBox->findText("mood2_text(" + schema.Name + ".mood2)"), -1);
    QCOMPARE(f->ComFrm->CommentEdit->toPlainText(), "moods");
    QVERIFY(!f->GetModified());
    // A freshly loaded page must produce no statements; otherwise saving it untouched would
    // re-create the cast.
    QCOMPARE(f->GenerateSQL(castName, false, false), QStringList());
    // Choosing the same type again does not read the function list again.
    const int reads = f->FunctionListReads;
    // The trailing space changes the text of the box but not the type it names. The read counter
    // shows whether the frame noticed that.
    f->TargetTypeComboBox->setEditText("text ");
    QCOMPARE(f->FunctionListReads, reads);

    // An edit re-creates the cast with its context and loads back as saved.
    f->ImplicitlyComboBox->setCurrentText("ASSIGNMENT");
    // The apostrophe checks that the comment is escaped on its way into the SQL.
    f->ComFrm->CommentEdit->setPlainText("it's moods");
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // The context is now a, for on assignment, while the function stays as it was.
    QCOMPARE(catalogue("mood"), QStringList{"a|f|" + schema.Name + ".mood_text|it's moods"});
    QCOMPARE(f->GetObjectName(), castName);
    // After the save the frame has read the cast back, so what the controls hold has to equal what
    // was loaded.
    QCOMPARE(f->EditedInfo(), f->LoadedInfo);

    // A new cast, named after its types once saved: no name is asked for.
    auto fresh = OpenPgDesigner<TPostgreSQLDesignCastFrame>(*main, schema.Name, QString(), "cast1");
    QVERIFY(fresh);
    QCOMPARE(fresh->SourceTypeSchemaComboBox->currentText(), "pg_catalog");
    // The schemas are chosen before the types and the function, as each schema decides what its
    // list offers.
    fresh->SourceTypeSchemaComboBox->setCurrentText(schema.Name);
    fresh->SourceTypeComboBox->setCurrentText("mood2");
    fresh->TargetTypeComboBox->setCurrentText("text");
    fresh->FunctionSchemaComboBox->setCurrentText(schema.Name);
    // The schema holds two functions to text, but only mood2_text takes the chosen source type, so
    // exactly one is left.
    QCOMPARE(fresh->FunctionComboBox->count(), 1);
    fresh->FunctionComboBox->setCurrentIndex(0);
    QVERIFY(fresh->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(answers.Prompts.isEmpty());
    QCOMPARE(fresh->GetObjectName(), schema.Name + ".mood2->text");
    // The context was not touched, so the cast is explicit only, and the missing comment leaves
    // the last column empty.
    QCOMPARE(catalogue("mood2"), QStringList{"e|f|" + schema.Name + ".mood2_text|"});

    // Copied to another database that has the type and the function, the cast is the same.
    const QString db = uniqueName(QStringLiteral("pgcast_db"));
    main->ExecuteSQL("CREATE DATABASE " + Q(db));
    // Declared outside the block below, so it runs after the second connection has been closed:
    // PostgreSQL does not drop a database that still has sessions. It also runs when a check ends
    // the test early.
    auto dropDb = qScopeGuard([&] { execQuietly(*main, "DROP DATABASE IF EXISTS " + Q(db)); });
    {
        TMConnection other;
        // Only the database differs; server, account and password stay those of the live settings.
        LiveSetting otherLive = live;
        otherLive.database = db;
        configureLive(other, QStringLiteral("postgresql"), otherLive);
        other.Connect();
        other.ExecuteSQL("CREATE SCHEMA " + s);
        TPostgreSQL dialect(main);
        // The type has to be there before the function that takes it, and both before the cast.
        // The target schema has the same name as the source, so the two catalogue rows can be
        // compared as they are.
        dialect.CopyType(schema.Name, "mood", &other, schema.Name, "mood", 0);
        const QString function = "mood_text(" + schema.Name + ".mood)";
        dialect.CopyFunction(schema.Name, function, &other, schema.Name, function, 0);
        dialect.CopyCast(castName, &other, 0);
        QCOMPARE(queryRows(other, "SELECT c.castcontext::text, c.castmethod::text, "
                                  "c.castfunc::regproc::text, obj_description(c.oid, 'pg_cast') "
                                  "FROM pg_cast c WHERE c.castsource=" +
                                      L(s + ".mood") +
                                      "::regtype AND c.casttarget='text'::regtype"),
                 catalogue("mood"));
        other.Disconnect();
    }
}

void TestPostgreSQLCatalogObjectLive::conversionFromTreeEditedAndNew()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    writeProfiles({{"pg", "postgresql", live}});
    TMainForm form;
    QTreeWidgetItem *connection = FindConnectionNode("pg", form.ObjectsTree);
    QVERIFY(connection && form.ExpandNode(connection, true));
    TMConnection *main = GetNodeData(connection)->Connection();
    // The schema name has a space and both kinds of quotes, and so has the conversion's name the
    // quotes, to test the quoting of identifiers and of text values alike.
    PgScratchSchema schema(*main, QStringLiteral("pgcv s'\""));
    PgScratchSchema other(*main, QStringLiteral("pgcv_o"));
    const QString name = QStringLiteral("c\"v'1");
    main->ExecuteSQL("CREATE CONVERSION " + Q(schema.Name) + "." + Q(name) +
                     " FOR 'LATIN1' TO 'UTF8' FROM iso8859_1_to_utf8");
    main->ExecuteSQL("COMMENT ON CONVERSION " + Q(schema.Name) + "." + Q(name) + " IS 'one'");

    DialogAnswers answers;
    TNodeTabSheet *page = OpenFromTree(
        form, {"Databases", live.database, "Schemas", schema.Name, "Conversions"}, name);
    QVERIFY(page);
    auto *f = qobject_cast<TPostgreSQLDesignConversionFrame *>(page->Frame());
    QVERIFY(f);
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(f->SourceEncodingComboBox->currentText(), "LATIN1");
    QCOMPARE(f->TargetEncodingComboBox->currentText(), "UTF8");
    QCOMPARE(f->FunctionSchemaComboBox->currentText(), "pg_catalog");
    QCOMPARE(f->FunctionComboBox->currentText(), "iso8859_1_to_utf8");
    // The server's conversion functions are offered: the list follows its signature.
    QVERIFY(f->FunctionComboBox->count() > 10);
    QVERIFY(f->FunctionComboBox->findText("utf8_to_iso8859_1") >= 0);
    QVERIFY(!f->DefaultCheckBox->isChecked());
    QCOMPARE(f->ComFrm->CommentEdit->toPlainText(), "one");
    QVERIFY(!f->GetModified());
    // Asks for the changes against the loaded state; an untouched conversion must yield none.
    QCOMPARE(f->GenerateSQL(name, false, false), QStringList());

    // An edit: the conversion is re-created as the default with the new comment, and loads back
    // as it was saved.
    const QStringList before = Conversions(*main, schema.Name);
    f->DefaultCheckBox->setChecked(true);
    f->ComFrm->CommentEdit->setPlainText("it's two");
    QVERIFY(f->GetModified());
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(!f->GetModified());
    QStringList after = Conversions(*main, schema.Name);
    // The expected row is the old one with only its last two columns changed, from false and one
    // to true and it's two. A list with a single row also shows that the old conversion is gone.
    // The QString made here is a copy, as replace works in place.
    QCOMPARE(after, QStringList{QString(before.first()).replace("|false|one", "|true|it's two")});
    QCOMPARE(f->EditedInfo(name), f->LoadedInfo);
    QCOMPARE(f->GenerateSQL(name, false, false), QStringList());

    // A copy into another schema, by the dialect, is equal but for its schema.
    TPostgreSQL dialect(main);
    // Source and target are the same connection, and only the schema differs. Both conversions can
    // be the default, because PostgreSQL allows one default for a pair of encodings in each
    // schema.
    dialect.CopyConversion(schema.Name, name, main, other.Name, name, 0);
    QCOMPARE(Conversions(*main, other.Name), after);

    // A new conversion of the schema.
    auto fresh = OpenPgDesigner<TPostgreSQLDesignConversionFrame>(*main, schema.Name, QString(),
                                                                  "conversion1");
    QVERIFY(fresh);
    // The opposite direction of the first conversion, with the matching server function.
    fresh->SourceEncodingComboBox->setCurrentText("UTF8");
    fresh->TargetEncodingComboBox->setCurrentText("LATIN1");
    fresh->FunctionSchemaComboBox->setCurrentText("pg_catalog");
    fresh->FunctionComboBox->setCurrentText("utf8_to_iso8859_1");
    // The answer to the name prompt has to be queued before the save, which asks for it.
    answers.Names << QStringLiteral("back");
    QVERIFY(fresh->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // The edited conversion and the new one.
    QCOMPARE(Conversions(*main, schema.Name).size(), 2);
    QCOMPARE(fresh->LoadedInfo.FunctionName, "utf8_to_iso8859_1");
    QCOMPARE(fresh->LoadedInfo.SourceEncoding, "UTF8");
}

// The copy dialog, given tree nodes as the user picks them, copies a table with its rows, a
// view and a conversion into another schema; a second copy of the table, pasted into the
// folder that now shows the first, takes the "_copy1" name and a key named after it.
void TestPostgreSQLCatalogObjectLive::copyDialogFromTree()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    writeProfiles({{"pg", "postgresql", live}});
    TMainForm form;
    QTreeWidgetItem *connection = FindConnectionNode("pg", form.ObjectsTree);
    QVERIFY(connection && form.ExpandNode(connection, true));
    TMConnection *main = GetNodeData(connection)->Connection();
    PgScratchSchema from(*main, QStringLiteral("pgdlg_a"));
    PgScratchSchema to(*main, QStringLiteral("pgdlg_b"));
    const QString a = Q(from.Name);
    main->ExecuteSQL("CREATE TABLE " + a + ".t (id integer PRIMARY KEY, v text)");
    // The ids run from 1 to 2500, so the count and the sum checked below show both missing and
    // doubled rows.
    main->ExecuteSQL("INSERT INTO " + a + ".t SELECT g, 'v' || g FROM generate_series(1, 2500) g");
    main->ExecuteSQL("CREATE VIEW " + a + ".v AS SELECT id FROM " + a + ".t WHERE id < 10");
    main->ExecuteSQL("CREATE CONVERSION " + a +
                     ".cv FOR 'LATIN1' TO 'UTF8' FROM iso8859_1_to_utf8");
    const QStringList schema{"Databases", live.database, "Schemas"};
    // Expands the way to a folder of a schema and gives the item called Name in it, or the folder
    // itself when Name is empty. A missing folder or item gives null.
    auto node = [&](const QString &Schema, const QString &Folder, const QString &Name) {
        QTreeWidgetItem *folder =
            ExpandPath(form, connection, schema + QStringList{Schema, Folder});
        return folder && !Name.isEmpty() ? child(folder, Name) : folder;
    };
    // Picked in another order than the one in which the objects have to be made, so the dialog has
    // to sort them itself.
    const TNodeArray sources{node(from.Name, "Tables", "t"), node(from.Name, "Views", "v"),
                             node(from.Name, "Conversions", "cv")};
    for (QTreeWidgetItem *source : sources)
        QVERIFY(source);
    // The first run copies all three objects, the second only the table, whose name is then taken
    // in the target schema.
    for (int run = 0; run < 2; ++run) {
        // The target folder lists what the first run made.
        QTreeWidgetItem *target = node(to.Name, "Tables", QString());
        QVERIFY(target);
        // Marking the folder as not loaded makes the expansion read it from the server again.
        // Without that it could still show its contents from before the first copy.
        SetNodeLoaded(target, false);
        QVERIFY(form.ExpandNode(target, false));
        DialogAnswers answers;
        TCopyObjectsDialog dialog;
        // A failed copy keeps the dialog open for the user to read: the errors are taken and
        // the dialog closed.
        QStringList errors;
        QTimer closer;
        // Execute returns only when the dialog is closed, so this check has to run from a timer
        // inside its event loop. It waits until the copy is no longer busy and acts only if errors
        // are listed; the texts are taken before the dialog closes.
        connect(&closer, &QTimer::timeout, &dialog, [&] {
            if (!dialog.isVisible() || dialog.Busy || dialog.ErrorsList->count() == 0)
                return;
            for (int i = 0; i < dialog.ErrorsList->count(); ++i)
                errors << dialog.ErrorsList->item(i)->text();
            dialog.done(QDialog::Rejected);
        });
        closer.start(100);
        dialog.Execute(run == 0 ? sources : TNodeArray{sources[0]}, form.ObjectsTree, target);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(answers.Errors(), QStringList());
        QVERIFY(!dialog.Busy);
        const QString suffix = run == 0 ? QString() : QStringLiteral("_copy1");
        // In the order a dump makes them: the conversion before the table, the view after it.
        QCOMPARE(dialog.Messages, (run == 0 ? TStrArray{"cv", "t", "v"} : TStrArray{"t_copy1"}));
        // 2500 rows with ids from 1 to 2500 add up to 2500 * 2501 / 2 = 3126250. The second run
        // checks the same for t_copy1.
        QCOMPARE(
            queryRows(*main, "SELECT count(*), sum(id) FROM " + Q(to.Name) + "." + Q("t" + suffix)),
            QStringList{"2500|3126250"});
        // The view keeps ids below 10, which are 1 to 9. It is copied in the first run only and
        // has to be unchanged after the second.
        QCOMPARE(queryRows(*main, "SELECT count(*) FROM " + Q(to.Name) + ".v"), QStringList{"9"});
    }
    // The second copy's key is named after it.
    QCOMPARE(queryRows(*main, "SELECT conname FROM pg_constraint WHERE conrelid=" +
                                  L(Q(to.Name) + ".t_copy1") + "::regclass"),
             QStringList{"t_copy1_pkey"});
}

void TestPostgreSQLCatalogObjectLive::languageOpensFromTree()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    writeProfiles({{"pg", "postgresql", live}});
    TMainForm form;
    DialogAnswers answers;
    // The plpgsql language is present in a PostgreSQL database by default, so the test has nothing
    // to create.
    TNodeTabSheet *page =
        OpenFromTree(form, {"Databases", live.database, "Languages"}, QStringLiteral("plpgsql"));
    QVERIFY(page);
    auto *f = qobject_cast<TPostgreSQLDesignLanguageFrame *>(page->Frame());
    QVERIFY(f);
    QCOMPARE(answers.Errors(), QStringList());
    QVERIFY(f->TrustedCheckBox->isChecked());
    QCOMPARE(f->HandlerSchemaComboBox->currentText(), "pg_catalog");
    QCOMPARE(f->HandlerComboBox->currentText(), "plpgsql_call_handler");
    QCOMPARE(f->ValidatorSchemaComboBox->currentText(), "pg_catalog");
    QCOMPARE(f->ValidatorComboBox->currentText(), "plpgsql_validator");
    QVERIFY(!f->GetModified());
    QCOMPARE(f->GenerateSQL("plpgsql", false, false), QStringList());
    // Another handler schema lists that schema's handlers and leaves the choice empty.
    f->HandlerSchemaComboBox->setCurrentText("public");
    QCOMPARE(f->HandlerComboBox->currentText(), QString());
    // The change is not saved, so the language on the server stays as it is.
    QVERIFY(f->GetModified());
}

void TestPostgreSQLCatalogObjectLive::tablespaceOpensFromTreeAndNeedsLocation()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    writeProfiles({{"pg", "postgresql", live}});
    TMainForm form;
    DialogAnswers answers;
    // Tablespaces belong to the whole server, so their folder is directly under the connection and
    // not under a database.
    TNodeTabSheet *page = OpenFromTree(form, {"Tablespaces"}, QStringLiteral("pg_default"));
    QVERIFY(page);
    auto *f = qobject_cast<TPostgreSQLDesignTablespaceFrame *>(page->Frame());
    QVERIFY(f);
    QCOMPARE(answers.Errors(), QStringList());
    // PostgreSQL has no statement that moves an existing tablespace, so the location can be
    // entered only for a new one. The built-in pg_default reports no location of its own.
    QVERIFY(!f->LocationEdit->isEnabled());
    QCOMPARE(f->LocationEdit->text(), QString());
    QVERIFY(!f->OwnerComboBox->currentText().isEmpty());
    QVERIFY(!f->GetModified());
    QCOMPARE(f->GenerateSQL("pg_default", false, false), QStringList());

    // A new tablespace without a location is refused with a message and stays modified.
    TMConnection *main = GetNodeData(FindConnectionNode("pg", form.ObjectsTree))->Connection();
    auto fresh = OpenPgDesigner<TPostgreSQLDesignTablespaceFrame>(*main, QString(), QString(),
                                                                  "tablespace1");
    QVERIFY(fresh);
    fresh->ComFrm->CommentEdit->setPlainText("no place");
    QVERIFY(fresh->GetModified());
    // A name is ready for the prompt, so the missing location is the only thing left to refuse the
    // save.
    answers.Names << QStringLiteral("nowhere");
    QVERIFY(!fresh->SaveBtnClick());
    QCOMPARE(answers.Errors().size(), 1);
    QVERIFY2(answers.Errors().first().contains("location"), qPrintable(answers.Errors().first()));
    QVERIFY(fresh->GetModified());
    // The frame has to remain in the state of a new object, so that a later save still creates the
    // tablespace.
    QVERIFY(fresh->GetIsNew());
}

// Creating a tablespace needs a superuser: an account without the right skips.
void TestPostgreSQLCatalogObjectLive::tablespaceInTemporaryFolder()
{
    QUORNELL_REQUIRE_LIVE(live, Server::PostgreSQL);
    // Declared before the connection and the guard below, so the folder is removed last, after the
    // tablespace in it has been dropped.
    TempFolder folder;
    auto conn = openLiveConnection(QStringLiteral("postgresql"), folder);
    QVERIFY(conn);
    // An empty result gives an empty string from value(0) and so skips the test too.
    if (queryRows(*conn, "SELECT rolsuper::text FROM pg_roles WHERE rolname=current_user")
            .value(0) != QLatin1String("true"))
        QSKIP("the test account may not create tablespaces");
    // The server's own account must own the folder and reach it.
    QDir dir(folder.path());
    // PostgreSQL wants an existing, empty directory that belongs to the account the server runs
    // under, hence a folder of its own inside the temporary one.
    QVERIFY(dir.mkdir("ts"));
    const QString location = dir.filePath("ts");
    // The owner of the data directory is the server's account. The directory is not visible here
    // when the server runs on another machine, and handing a folder to another account usually
    // needs root; in both cases the test is skipped.
    const QFileInfo data(queryRows(*conn, "SHOW data_directory").value(0));
    if (!data.exists() ||
        ::chown(location.toLocal8Bit().constData(), data.ownerId(), data.groupId()) != 0)
        QSKIP("the server's account cannot be given a folder here");
    // The parent folder stays with the test's account. The execute right for group and others lets
    // the server's account pass through it to ts without being able to list it.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                             QFileDevice::ExeOther);
    const QString name = uniqueName(QStringLiteral("pgts"));
    // Set before the save, so the tablespace is dropped even if a later check ends the test.
    auto drop = qScopeGuard([&] { execQuietly(*conn, "DROP TABLESPACE IF EXISTS " + Q(name)); });
    auto f = OpenPgDesigner<TPostgreSQLDesignTablespaceFrame>(*conn, QString(), QString(),
                                                              "tablespace1");
    QVERIFY(f);
    DialogAnswers answers;
    f->LocationEdit->setText(location);
    f->ComFrm->CommentEdit->setPlainText("temporary");
    answers.Names << name;
    QVERIFY(f->SaveBtnClick());
    QCOMPARE(answers.Errors(), QStringList());
    // LoadedInfo comes from reading the tablespace back, so this compares the location the server
    // holds with the one entered.
    QCOMPARE(f->LoadedInfo.Location, location);
    QCOMPARE(f->LoadedInfo.Comment, "temporary");
    QCOMPARE(f->GenerateSQL(name, false, false), QStringList());
}

// Supplies the main function, which creates the application object and runs the private slots. The
// moc file is included after it because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TestPostgreSQLCatalogObjectLive)
#include "tst_postgresqlcatalogobjectlive.moc"
