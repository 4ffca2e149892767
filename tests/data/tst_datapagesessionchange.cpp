// A data page's posts after its table or its session changed under it between two posts: a
// column added, dropped or renamed by another session, DISCARD ALL or DEALLOCATE ALL sent by the
// user, a search_path that finds a table of the same name first (a session lost between two
// posts is tst_datasetlive's). Each post writes the page's row of the page's table, or is
// refused and writes nothing; read back by a second session.
#include "support/datapage.h"
#include "support/modalanswers.h"
#include "support/settingsfiles.h"

#include <QtTest>
#include <memory>

using namespace TestSupport;

class TestDataPageSessionChange : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void postsAfterChange_data();
    void postsAfterChange();

private:
    std::unique_ptr<TestSettingsFolder> m_settings;
};

namespace
{
// Posts the record; whether the page took the post (left edit mode). A refused record is
// cancelled, so that the next step starts from the rows shown.
bool Posted(TDataSetFrame &Frame, QStringList &Texts)
{
    MessageAnswers boxes;
    Frame.PostRecordBtnClick();
    Texts += boxes.Texts;
    const bool taken = Frame.GetDataSet()->State() == dsBrowse;
    if (!taken)
        Frame.CancelRecordBtnClick();
    return taken;
}

// Deletes the current row; whether the page took it (no error after the question).
bool Deleted(TDataSetFrame &Frame, QStringList &Texts)
{
    MessageAnswers boxes({QMessageBox::Ok, QMessageBox::Ok});
    Frame.DeleteRecordBtnClick();
    const QStringList errors = boxes.Texts.mid(1);
    Texts += errors;
    return errors.isEmpty();
}

// The statement that makes the change, on the kind; empty where the kind has none.
QString Alter(const QString &Kind, const QString &Change, const QString &Table)
{
    const bool firebird = Kind == u"firebird";
    if (Change == u"added")
        return QStringLiteral("ALTER TABLE %1 ADD %2 integer DEFAULT 7")
            .arg(Table, firebird ? QStringLiteral("EXTRA") : QStringLiteral("extra"));
    if (Change == u"dropped")
        return QStringLiteral("ALTER TABLE %1 DROP %2")
            .arg(Table, firebird ? QStringLiteral("NOTE") : QStringLiteral("COLUMN note"));
    if (Change == u"renamed")
        return firebird ? QStringLiteral("ALTER TABLE %1 ALTER NOTE TO REMARK").arg(Table)
                        : QStringLiteral("ALTER TABLE %1 RENAME COLUMN note TO remark").arg(Table);
    return {};
}
} // namespace

void TestDataPageSessionChange::initTestCase()
{
    m_settings = std::make_unique<TestSettingsFolder>();
}

void TestDataPageSessionChange::postsAfterChange_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("change");
    // Must the posts after the change be taken: false where refusing them is right too (the
    // page reads back a column that is gone).
    QTest::addColumn<bool>("mustPost");
    for (const char *kind : {"postgresql", "mysql", "sqlite", "firebird"}) {
        const QString k = QString::fromLatin1(kind);
        QTest::addRow("%s column added", kind) << k << QStringLiteral("added") << true;
        // SQLCipher 3.4's SQLite neither drops nor renames a column.
        if (k == u"sqlite")
            continue;
        QTest::addRow("%s column dropped", kind) << k << QStringLiteral("dropped") << false;
        QTest::addRow("%s column renamed", kind) << k << QStringLiteral("renamed") << false;
    }
    const QString pg = QStringLiteral("postgresql");
    QTest::newRow("postgresql DISCARD ALL") << pg << QStringLiteral("DISCARD ALL") << true;
    QTest::newRow("postgresql DEALLOCATE ALL") << pg << QStringLiteral("DEALLOCATE ALL") << true;
    QTest::newRow("postgresql search_path") << pg << QStringLiteral("search_path") << true;
}

// The page edits a row first, so that whatever it keeps for its writes is made; then the change,
// then an edit, an insert and a delete. The server holds each post the page took, and nothing
// of one it refused.
void TestDataPageSessionChange::postsAfterChange()
{
    QFETCH(QString, kind);
    QFETCH(QString, change);
    QFETCH(bool, mustPost);
    TempFolder folder;
    QUORNELL_REQUIRE_CONNECTION(conn, kind, folder);
    std::unique_ptr<TMConnection> second = OpenSecondSession(*conn, kind, folder);
    const QString table = LiveTableName(kind, QStringLiteral("dpchange"));
    const QString shadow = uniqueName(QStringLiteral("dpshadow"));
    second->ExecuteSQL(QStringLiteral("CREATE TABLE %1 (id integer NOT NULL PRIMARY KEY, "
                                      "name %2, note %2)")
                           .arg(table, NameType(kind)));
    const TCleanUp drop{*second,
                        {QStringLiteral("DROP TABLE ") + table,
                         QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(shadow)}};
    const auto fill = [&](const QString &Table) {
        for (int id = 1; id <= 4; ++id)
            second->ExecuteSQL(QStringLiteral("INSERT INTO %1 (id, name, note) VALUES "
                                              "(%2, 'row %2', 'note %2')")
                                   .arg(Table)
                                   .arg(id));
    };
    fill(table);
    // The rows as the server holds them, by the second session.
    const QString qualified = kind == u"postgresql" ? QStringLiteral("public.") + table : table;
    const auto rows = [&](const QString &Table) {
        return queryRows(*second, QStringLiteral("SELECT id, name FROM %1 ORDER BY id").arg(Table));
    };

    std::unique_ptr<TDataSetFrame> frame = OpenTableFrame(*conn, kind, table);
    frame->show();
    QVERIFY(frame->OpenData(1));
    QStringList texts;
    QVERIFY(LocateId(*frame, 1));
    frame->EditRecordBtnClick();
    PageField(*frame, "name")->SetAsString(QStringLiteral("first"));
    QVERIFY2(Posted(*frame, texts), qPrintable(texts.join(u'\n')));
    QCOMPARE(rows(qualified).value(0), QStringLiteral("1|first"));

    if (change == u"search_path") {
        second->ExecuteSQL(QStringLiteral("CREATE SCHEMA ") + shadow);
        second->ExecuteSQL(
            QStringLiteral("CREATE TABLE %1.%2 (id integer NOT NULL PRIMARY KEY, name %3, "
                           "note %3)")
                .arg(shadow, table, NameType(kind)));
        fill(shadow + u'.' + table);
        conn->ExecuteSQL(QStringLiteral("SET search_path = %1, public").arg(shadow));
    } else if (const QString alter = Alter(kind, change, table); !alter.isEmpty()) {
        try {
            second->ExecuteSQL(alter);
        } catch (const EDatabaseError &e) {
            // Firebird refuses to change a table that the page's prepared writes hold: the
            // table stays as it was, and the posts must go through.
            if (kind != u"firebird")
                QFAIL(qPrintable(e.message()));
            mustPost = true;
        }
    } else {
        conn->ExecuteSQL(change); // the user's own statement on the page's session
    }

    QVERIFY(LocateId(*frame, 2));
    frame->EditRecordBtnClick();
    PageField(*frame, "name")->SetAsString(QStringLiteral("second"));
    const bool edited = Posted(*frame, texts);
    frame->AddRecordBtnClick();
    PageField(*frame, "id")->SetAsInteger(50);
    PageField(*frame, "name")->SetAsString(QStringLiteral("fifty"));
    const bool inserted = Posted(*frame, texts);
    QVERIFY(LocateId(*frame, 3));
    const bool deleted = Deleted(*frame, texts);
    if (mustPost)
        QVERIFY2(edited && inserted && deleted, qPrintable(texts.join(u'\n')));

    QStringList expected{QStringLiteral("1|first"),
                         edited ? QStringLiteral("2|second") : QStringLiteral("2|row 2")};
    if (!deleted)
        expected << QStringLiteral("3|row 3");
    expected << QStringLiteral("4|row 4");
    if (inserted)
        expected << QStringLiteral("50|fifty");
    QCOMPARE(rows(qualified), expected);
    if (change == u"search_path")
        QCOMPARE(rows(shadow + u'.' + table),
                 QStringList({QStringLiteral("1|row 1"), QStringLiteral("2|row 2"),
                              QStringLiteral("3|row 3"), QStringLiteral("4|row 4")}));
    frame.reset();
    if (change == u"search_path")
        conn->ExecuteSQL(QStringLiteral("SET search_path = public"));
}

QTEST_MAIN(TestDataPageSessionChange)
#include "tst_datapagesessionchange.moc"
