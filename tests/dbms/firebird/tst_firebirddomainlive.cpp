// The Firebird domain designer on the live Firebird 3 server, in a database file of the test's
// own: type changes keep the rows of the tables that use the domain or are refused with
// nothing lost, Not Null alone is saved, a new domain's array bounds come from the grid, and
// the create script of a rich domain, run under another name, loads equal.

#include "../../support/liveconnection.h"
#include "../../support/modalanswers.h"
#include "../../support/settingsfiles.h"
#include "controls/MStringGrid.h"
#include "core/appconfig.h"
#include "core/mconnection.h"
#include "dbms/firebird/firebirddesigndomainfrm.h"
#include "dbms/firebird/firebirddomaininfo.h"
#include "shell/bookmarksconfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>
#include <memory>

using namespace TestSupport;

// Drives the domain design frame, and the functions that load a domain and write its statements,
// against a database created for this run. A test either creates a domain by plain SQL or starts a
// new one, opens a frame on it through open(), edits the controls, and compares the statements the
// frame would run. It then saves and reads the result back from the system tables. The connection
// and its database are shared by the whole class, so domain and table names must not repeat
// between tests. The settings are built anew around each test.
Q_DECLARE_METATYPE(TFirebirdDomainInfo)

namespace
{

// For names used as identifiers; names here hold blanks and both kinds of quotes, which would
// break a statement if pasted in bare.
QString Q(const QString &Name)
{
    return QuoteName(Name, DatabaseKind::Firebird);
}

// For names used as data, as when RDB$FIELD_NAME is compared with a domain's name. There the name
// is a string literal, so Q() would be wrong.
QString L(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, DatabaseKind::Firebird) + u'\'';
}

// Joins the compared fields into one text, so that a failed comparison shows them side by side.
// Name is left out because the copy has another one. A field not listed here is not compared by
// createScriptLoadsEqual().
QString describe(const TFirebirdDomainInfo &I)
{
    return QStringList{I.DataType,
                       QString::number(I.SubType),
                       QString::number(I.Size),
                       QString::number(I.Scale),
                       I.CharacterSet,
                       I.Collation,
                       I.DefaultValue,
                       I.NotNull ? "NOT NULL" : "",
                       I.ArrayBounds,
                       I.Check,
                       I.Comment}
        .join(u'|');
}

} // namespace

class TestFirebirdDomainLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void typeChangeKeepsTheRows();
    void typeChangeThatCannotBeMadeLosesNothing();
    void notNullAlone();
    void newDomainWithArrayBounds();
    void createScriptLoadsEqual_data();
    void createScriptLoadsEqual();
    void controlsFollowTheType();

private:
    std::unique_ptr<TFirebirdDesignDomainFrame> open(const QString &Name);
    // Gives an empty string when the query returns no rows, so a missing domain fails the
    // comparison instead of reading past the end of the list.
    QString row(const QString &SQL) { return queryRows(m_conn, SQL).value(0); }

    TMConnection m_conn;
    std::unique_ptr<TestSettingsFolder> m_settings;
};

void TestFirebirdDomainLive::initTestCase()
{
    QUORNELL_REQUIRE_LIVE(fb, Server::Firebird);
    // The unique name keeps this run's database apart from others on the same server.
    connectNewFirebirdDatabase(m_conn, fb, uniqueName(QStringLiteral("fbdomain")));
}

void TestFirebirdDomainLive::cleanupTestCase()
{
    // Qt Test calls this even when initTestCase() failed or was skipped, so there may be no
    // connection and no database to drop.
    if (m_conn.Connected())
        execQuietly(m_conn, QStringLiteral("DROP DATABASE"));
}

void TestFirebirdDomainLive::init()
{
    // The settings folder comes first, then the two configurations; cleanup() undoes the three in
    // the reverse order.
    m_settings = std::make_unique<TestSettingsFolder>();
    QVERIFY(CreateAppConfig().isEmpty());
    CreateBookmarksConfig();
}

void TestFirebirdDomainLive::cleanup()
{
    ReleaseBookmarksConfig();
    ReleaseAppConfig();
    m_settings.reset();
}

// An empty Name opens the page for a new domain under the name NEW_DOMAIN; otherwise the named
// domain is loaded. Connection, name and the new flag are all set before Open(). The result is
// null when Open() fails, so callers check it before touching a control.
std::unique_ptr<TFirebirdDesignDomainFrame> TestFirebirdDomainLive::open(const QString &Name)
{
    auto frame = std::make_unique<TFirebirdDesignDomainFrame>();
    frame->resize(900, 700);
    frame->show();
    frame->SetConnection(&m_conn);
    frame->SetObjectName(Name.isEmpty() ? QStringLiteral("NEW_DOMAIN") : Name);
    frame->SetIsNew(Name.isEmpty());
    if (!frame->Open())
        return nullptr;
    return frame;
}

// A wider type is made in place: the table that uses the domain keeps its rows.
void TestFirebirdDomainLive::typeChangeKeepsTheRows()
{
    const QString name = QStringLiteral("wide \"d\"");
    m_conn.ExecuteSQL("CREATE DOMAIN " + Q(name) + " AS VARCHAR(10) CHARACTER SET UTF8");
    m_conn.ExecuteSQL("CREATE TABLE T_WIDE (V " + Q(name) + ")");
    m_conn.ExecuteSQL(QStringLiteral("INSERT INTO T_WIDE VALUES ('kept row')"));

    auto frame = open(name);
    QVERIFY(frame);
    frame->SizeEdit->setValue(30);
    // The list holds lines of script, and a statement is followed by an empty one; that is the
    // second element here.
    QCOMPARE(
        frame->GenerateSQL(name, false, false),
        (QStringList{"ALTER DOMAIN " + Q(name) + " TYPE VARCHAR(30) CHARACTER SET UTF8;", ""}));
    // Built before the save, so that errors raised during it can be read from Errors() afterwards.
    DialogAnswers answers;
    QVERIFY(frame->SaveObject(false, false));
    QCOMPARE(answers.Errors(), QStringList());
    // This column counts characters, so it reads 30; the byte length of a UTF8 column would be
    // four times that.
    QCOMPARE(row("SELECT RDB$CHARACTER_LENGTH FROM RDB$FIELDS WHERE RDB$FIELD_NAME=" + L(name)),
             QStringLiteral("30"));
    QCOMPARE(row(QStringLiteral("SELECT V FROM T_WIDE")), QStringLiteral("kept row"));
    // After the save the frame compares with the new state, so the same edit gives no statement a
    // second time.
    QCOMPARE(frame->GenerateSQL(name, false, false), QStringList());
}

// A collation other than the default needs the domain made anew, which the server refuses while
// a table uses it: the drop and the create run as one transaction, so nothing is lost and the
// page keeps the user's edit.
void TestFirebirdDomainLive::typeChangeThatCannotBeMadeLosesNothing()
{
    const QString name = QStringLiteral("D_COLLATED");
    m_conn.ExecuteSQL("CREATE DOMAIN " + Q(name) +
                      " AS VARCHAR(10) CHARACTER SET UTF8 COLLATE UNICODE_CI");
    m_conn.ExecuteSQL("COMMENT ON DOMAIN " + Q(name) + " IS 'note'");
    m_conn.ExecuteSQL("CREATE TABLE T_COLLATED (V " + Q(name) + ")");
    m_conn.ExecuteSQL(QStringLiteral("INSERT INTO T_COLLATED VALUES ('kept')"));
    // Length, collation and comment are what a drop without its create would lose, so they are
    // read before the attempt and compared after it.
    const QString definition =
        "SELECT RDB$CHARACTER_LENGTH, RDB$COLLATION_ID, RDB$DESCRIPTION FROM RDB$FIELDS WHERE "
        "RDB$FIELD_NAME=" +
        L(name);
    const QString before = row(definition);

    auto frame = open(name);
    QVERIFY(frame);
    frame->SizeEdit->setValue(30);
    QCOMPARE(frame->GenerateSQL(name, false, false).first(), "DROP DOMAIN " + Q(name) + u';');
    DialogAnswers answers;
    QVERIFY(!frame->SaveObject(false, false));
    QCOMPARE(answers.Errors().size(), 1);
    // The message has to name the table that stands in the way, not just report a failure.
    QVERIFY2(answers.Errors().first().contains(QStringLiteral("T_COLLATED")),
             qPrintable(answers.Errors().first()));
    QCOMPARE(row(definition), before);
    QCOMPARE(row(QStringLiteral("SELECT V FROM T_COLLATED")), QStringLiteral("kept"));
    QVERIFY(frame->GetModified());
    QCOMPARE(frame->SizeEdit->value(), 30);
}

// Firebird 3 changes the flag of an existing domain in place.
void TestFirebirdDomainLive::notNullAlone()
{
    const QString name = QStringLiteral("D_FLAG");
    m_conn.ExecuteSQL("CREATE DOMAIN " + Q(name) + " AS INTEGER");
    // The flag is null in the system table for a domain that allows nulls; COALESCE turns that
    // into 0 so both states compare as text.
    const QString flag =
        "SELECT COALESCE(RDB$NULL_FLAG, 0) FROM RDB$FIELDS WHERE RDB$FIELD_NAME=" + L(name);
    auto frame = open(name);
    QVERIFY(frame);
    DialogAnswers answers;
    // The domain starts without the flag, so true has to come first: each pass must differ from
    // the saved state, or GetModified() would be false.
    for (const bool notNull : {true, false}) {
        frame->NotNullCheckBox->setChecked(notNull);
        QVERIFY(frame->GetModified());
        QCOMPARE(
            frame->GenerateSQL(name, false, false),
            (QStringList{
                "ALTER DOMAIN " + Q(name) + (notNull ? " SET NOT NULL;" : " DROP NOT NULL;"), ""}));
        QVERIFY(frame->SaveObject(false, false));
        QCOMPARE(answers.Errors(), QStringList());
        QCOMPARE(row(flag), notNull ? QStringLiteral("1") : QStringLiteral("0"));
        // The save must renew LoadedInfo, since the second pass is compared with it: without that,
        // clearing the box would look like no change at all.
        QCOMPARE(frame->LoadedInfo.NotNull, notNull);
    }
}

// The grid's rows: a lower bound alone spans one more, an upper bound alone starts at 0.
void TestFirebirdDomainLive::newDomainWithArrayBounds()
{
    auto frame = open(QString());
    QVERIFY(frame);
    frame->TypeComboBox->setCurrentText(QStringLiteral("INTEGER"));
    frame->AddBoundMenuClick();
    // The column comes first, then the row: column 1 is the lower bound, column 2 the upper. Row 1
    // gets only the lower bound 3, which becomes 3:4; row 2 below gets only the upper bound 7,
    // which becomes 0:7.
    frame->ArrayGrid->SetCells(1, 1, QStringLiteral("3"));
    frame->AddBoundMenuClick();
    frame->ArrayGrid->SetCells(2, 2, QStringLiteral("7"));
    // A third row stays empty and must add nothing to the bounds.
    frame->AddBoundMenuClick();
    DialogAnswers answers;
    // Answers the question for a name during the save; the domain is stored under this name and
    // not as NEW_DOMAIN.
    answers.Names.enqueue(QStringLiteral("arr 'd'"));
    QVERIFY(frame->SaveObject(true, false));
    QCOMPARE(answers.Errors(), QStringList());
    QCOMPARE(frame->LoadedInfo.Name, QStringLiteral("arr 'd'"));
    QCOMPARE(frame->LoadedInfo.ArrayBounds, QStringLiteral("3:4,0:7"));
    // Once saved, the page edits an existing domain, so a further save would alter it and not
    // create it again.
    QVERIFY(!frame->GetIsNew());
    QCOMPARE(frame->GenerateSQL(frame->GetObjectName(), false, false), QStringList());
}

// The first column is what follows AS in CREATE DOMAIN; the second is only the type part expected
// after loading, without default, check, Not Null or collation.
void TestFirebirdDomainLive::createScriptLoadsEqual_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("typeText");
    QTest::newRow("text with collation, default, check, not null")
        << "VARCHAR(12) CHARACTER SET UTF8 DEFAULT 'it''s' NOT NULL CHECK (VALUE <> '') "
           "COLLATE UNICODE_CI"
        << "VARCHAR(12) CHARACTER SET UTF8";
    QTest::newRow("char in another charset") << "CHAR(5) CHARACTER SET WIN1252 DEFAULT 'ab'"
                                             << "CHAR(5) CHARACTER SET WIN1252";
    // Firebird keeps a precision of up to 4 digits in a SMALLINT, so the type has to be rebuilt
    // from more than the storage type.
    QTest::newRow("numeric stored as smallint") << "NUMERIC(4,2) DEFAULT -1.25"
                                                << "NUMERIC(4,2)";
    QTest::newRow("numeric") << "NUMERIC(9,2)"
                             << "NUMERIC(9,2)";
    QTest::newRow("decimal stored as bigint") << "DECIMAL(18,4)"
                                              << "DECIMAL(18,4)";
    QTest::newRow("boolean") << "BOOLEAN DEFAULT TRUE"
                             << "BOOLEAN";
    QTest::newRow("array") << "INTEGER[3:4, 0:7]"
                           << "INTEGER[3:4,0:7]";
    QTest::newRow("date") << "DATE DEFAULT CURRENT_DATE"
                          << "DATE";
    QTest::newRow("timestamp literal") << "TIMESTAMP DEFAULT '2024-01-31 10:00:00'"
                                       << "TIMESTAMP";
    QTest::newRow("text blob") << "BLOB SUB_TYPE 1 SEGMENT SIZE 100 CHARACTER SET UTF8"
                               << "BLOB SUB_TYPE 1 SEGMENT SIZE 100 CHARACTER SET UTF8";
    // With no segment size given the server stores 80, which then appears in the text, while sub
    // type 0 is left out.
    QTest::newRow("binary blob") << "BLOB SUB_TYPE 0"
                                 << "BLOB SEGMENT SIZE 80";
    QTest::newRow("double") << "DOUBLE PRECISION DEFAULT 0"
                            << "DOUBLE PRECISION";
}

void TestFirebirdDomainLive::createScriptLoadsEqual()
{
    QFETCH(QString, definition);
    // The function runs once for each data row in the same database; the counter gives each row
    // its own pair, such as rich "1" and copy '1'.
    static int n = 0;
    const QString original = QStringLiteral("rich \"%1\"").arg(++n);
    const QString copy = QStringLiteral("copy '%1'").arg(n);
    m_conn.ExecuteSQL("CREATE DOMAIN " + Q(original) + " AS " + definition);
    // Nothing is filled in here: the stored comment is literally note '%1'. It comes back equal
    // only if neither the quotes nor the %1 are altered on the way.
    m_conn.ExecuteSQL("COMMENT ON DOMAIN " + Q(original) + " IS 'note ''%1'''");
    TFirebirdDomainInfo loaded;
    QVERIFY(LoadFirebirdDomainInfo(&m_conn, original, loaded));
    QCOMPARE(loaded.Name, original);
    QTEST(GetDomainTypeText(loaded), "typeText");

    TFirebirdDomainInfo renamed = loaded;
    renamed.Name = copy;
    // The generated list holds lines, and a CREATE spans several of them, so they are joined
    // before the script is split at semicolons.
    m_conn.ExecuteScriptAsUnit(GenerateFirebirdDomainCreateSQL(renamed).join(u'\n'),
                               QStringLiteral(";"));
    TFirebirdDomainInfo copied;
    QVERIFY(LoadFirebirdDomainInfo(&m_conn, copy, copied));
    QCOMPARE(copied.Name, copy);
    QCOMPARE(describe(copied), describe(loaded));
    // And nothing to save between the two.
    QCOMPARE(GenerateFirebirdDomainSQL(renamed, copied), QStringList());
}

// The controls follow the chosen type; the collations are those of the chosen character set;
// the bound rows move, and Reset Bound puts a row back as it was loaded.
void TestFirebirdDomainLive::controlsFollowTheType()
{
    auto frame = open(QString());
    QVERIFY(frame);
    QVERIFY(frame->TypeComboBox->findText(QStringLiteral("BOOLEAN")) >= 0);

    frame->TypeComboBox->setCurrentText(QStringLiteral("BLOB"));
    // Hidden and disabled are different states: BLOB hides the scale, while VARCHAR below shows it
    // but disabled.
    QVERIFY(frame->ScaleEdit->isHidden());
    QVERIFY(!frame->SubTypeComboBox->isHidden());
    QVERIFY(!frame->DefaultValueEdit->isEnabled());
    frame->SubTypeComboBox->setCurrentText(QStringLiteral("BINARY"));
    QVERIFY(!frame->CharsetComboBox->isEnabled());
    frame->SubTypeComboBox->setCurrentText(QStringLiteral("TEXT"));
    QVERIFY(frame->CharsetComboBox->isEnabled());
    QVERIFY(frame->CollationComboBox->isEnabled());

    frame->TypeComboBox->setCurrentText(QStringLiteral("VARCHAR"));
    QVERIFY(!frame->ScaleEdit->isHidden());
    QVERIFY(frame->SubTypeComboBox->isHidden());
    QVERIFY(frame->SizeEdit->isEnabled());
    QVERIFY(!frame->ScaleEdit->isEnabled());
    frame->CharsetComboBox->setCurrentText(QStringLiteral("UTF8"));
    QStringList collations;
    for (int i = 0; i < frame->CollationComboBox->count(); ++i)
        collations << frame->CollationComboBox->itemText(i);
    // The empty first entry stands for no collation chosen.
    QCOMPARE(collations.first(), QString());
    QVERIFY(collations.contains(QStringLiteral("UNICODE_CI")));
    // WIN_PTBR belongs to WIN1252, so its presence would mean the list is not narrowed to UTF8.
    QVERIFY(!collations.contains(QStringLiteral("WIN_PTBR")));

    frame->TypeComboBox->setCurrentText(QStringLiteral("INTEGER"));
    QVERIFY(!frame->SizeEdit->isEnabled());
    QVERIFY(!frame->CharsetComboBox->isEnabled());
    // UTF8 was chosen above; a type without characters must clear it, not only disable the box,
    // and leave a single collation entry.
    QCOMPARE(frame->CharsetComboBox->currentText(), QString());
    QCOMPARE(frame->CollationComboBox->count(), 1);

    frame->TypeComboBox->setCurrentText(QStringLiteral("NUMERIC"));
    QVERIFY(frame->SizeEdit->isEnabled());
    QVERIFY(frame->ScaleEdit->isEnabled());

    // Bound rows.
    const QString name = QStringLiteral("D_BOUNDS");
    m_conn.ExecuteSQL("CREATE DOMAIN " + Q(name) + " AS INTEGER[1:2, 3:4]");
    auto bounds = open(name);
    QVERIFY(bounds);
    // The header is row 0, so two bounds make three rows.
    QCOMPARE(bounds->ArrayGrid->RowCount(), 3);
    bounds->ArrayGrid->MoveTo(1, 2);
    bounds->MoveUpMenuClick();
    QCOMPARE(bounds->EditedInfo(name).ArrayBounds, QStringLiteral("3:4,1:2"));
    QVERIFY(bounds->GetModified());
    // No MoveTo() comes before this: the selection has to follow the moved row up to row 1 for
    // this call to bring it back.
    bounds->MoveDownMenuClick();
    QCOMPARE(bounds->EditedInfo(name).ArrayBounds, QStringLiteral("1:2,3:4"));
    bounds->ArrayGrid->SetCells(2, 1, QStringLiteral("9"));
    QCOMPARE(bounds->EditedInfo(name).ArrayBounds, QStringLiteral("1:9,3:4"));
    bounds->ArrayGrid->MoveTo(1, 1);
    // Acts on the current row 1 and undoes the 9 typed there, giving 1:2 again; row 2 is
    // untouched.
    bounds->ResetBoundMenuClick();
    QCOMPARE(bounds->EditedInfo(name).ArrayBounds, QStringLiteral("1:2,3:4"));
    bounds->DeleteBoundMenuClick();
    QCOMPARE(bounds->EditedInfo(name).ArrayBounds, QStringLiteral("3:4"));
    // Array bounds cannot be altered in place, so one removed bound already means drop and create.
    QCOMPARE(bounds->GenerateSQL(name, false, false).first(), "DROP DOMAIN " + Q(name) + u';');
}

// The frame is a widget, so the test needs a full QApplication.
QTEST_MAIN(TestFirebirdDomainLive)
#include "tst_firebirddomainlive.moc"
