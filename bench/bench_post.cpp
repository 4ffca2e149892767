// Edits, inserts and deletes one row through the data page on 1,000,000-row tables, with a
// primary key and without one, against the same statement sent bare on a second session. The
// page posts through its own commands (Post; Delete through the runner the page gives its
// dataset); a 10 ms timer on the main thread measures the longest block of the event loop.
// One line per case: post <kind> <table> <change> ratio=<page/bare> block_ms=<longest block>
// round_trips=<the page's> bare_round_trips=<the bare statement's>, each of the last round
// (the first learns the table): on a server the round trips counted on the sockets (roundtrips.h),
// on SQLite the statements the library ran. The tables are kept and used again by the next run when
// they still hold their rows.
// On MariaDB the bare statement is literal text, while the page binds the values it writes: the
// line also gives bound_ratio=<page/the same statement with its values bound> (sent as the
// page sends a bound statement). ratio= stays the one over the literal statement.
#include "benchsupport.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/firebird/firebirddatasetfrm.h"
#include "dbms/mysql/mysqldatasetfrm.h"
#include "dbms/postgresql/postgresqldatasetfrm.h"
#include "dbms/sqlite/sqlitedatasetfrm.h"
#include "platform/access/keyedwrite.h"
#include "support/roundtrips.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

namespace
{
using Bench::ReadSetting;
using Bench::Setting;
using Bench::TStallWatch;

// Rounds of each change (--rounds=N): the page's and the bare statement's fastest of them.
int Rounds = 3;

struct Case {
    QString kind; // as printed and chosen on the command line
    QString protocol;
    const char *env; // null: SQLite, a file of its own
    QString engine;  // MySQL's table engine
};

std::unique_ptr<TMConnection> Connect(const Case &c, const Setting &s)
{
    auto conn = std::make_unique<TMConnection>();
    if (c.protocol == u"sqlite") {
        conn->SetProtocol(QStringLiteral("sqlite"));
        conn->SetDatabase(QDir::temp().filePath(QStringLiteral("quornell_bench_post.sqlite")));
    } else {
        TestSupport::configureLive(*conn, c.protocol, s);
        conn->SetConnectMethod(1);
        conn->SetDialect(QStringLiteral("3"));
    }
    conn->Connect();
    return conn;
}

qint64 CountOf(TMConnection &Conn, const QString &Table)
{
    TMReadOnlyQuery q(&Conn);
    q.OpenSQL(QStringLiteral("SELECT COUNT(*) FROM ") + Table);
    return q.Fields()[0]->AsLargeInt();
}

// The table of Rows rows (id 1..Rows, grp id mod 97, v 'v' || id), made unless it is there.
void EnsureTable(TMConnection &Conn, const Case &c, const QString &Table, bool Keyed, int Rows)
{
    try {
        if (CountOf(Conn, Table) == Rows)
            return;
    } catch (const std::exception &) {
    }
    try {
        Conn.ExecuteSQL(QStringLiteral("DROP TABLE ") + Table);
    } catch (const std::exception &) {
    }
    Conn.ExecuteSQL(
        QStringLiteral("CREATE TABLE %1 (id integer%2, grp integer, v varchar(40))%3")
            .arg(Table, Keyed ? QStringLiteral(" NOT NULL PRIMARY KEY") : QString(),
                 c.engine.isEmpty() ? QString() : QStringLiteral(" ENGINE=") + c.engine));
    const QString n = QString::number(Rows);
    if (c.protocol == u"postgresql") {
        Conn.ExecuteSQL(QStringLiteral("INSERT INTO %1 SELECT g, g %% 97, 'v' || g FROM "
                                       "generate_series(1, %2) g")
                            .arg(Table, n)
                            .replace(QStringLiteral("%%"), QStringLiteral("%")));
    } else if (c.protocol == u"mysql") {
        Conn.ExecuteSQL(QStringLiteral("INSERT INTO %1 SELECT seq, seq %% 97, CONCAT('v', seq) "
                                       "FROM seq_1_to_%2")
                            .arg(Table, n)
                            .replace(QStringLiteral("%%"), QStringLiteral("%")));
    } else if (c.protocol == u"sqlite") {
        Conn.ExecuteSQL(QStringLiteral("WITH RECURSIVE r(g) AS (SELECT 1 UNION ALL SELECT g + 1 "
                                       "FROM r WHERE g < %2) INSERT INTO %1 SELECT g, g %% 97, "
                                       "'v' || g FROM r")
                            .arg(Table, n)
                            .replace(QStringLiteral("%%"), QStringLiteral("%")));
    } else {
        // Doubling from one row: twenty statements for a million.
        Conn.ExecuteSQL(QStringLiteral("INSERT INTO %1 VALUES (1, 1, 'v1')").arg(Table));
        for (qint64 have = 1; have < Rows; have *= 2)
            Conn.ExecuteSQL(QStringLiteral("INSERT INTO %1 SELECT id + %2, MOD(id + %2, 97), "
                                           "'v' || (id + %2) FROM %1 WHERE id + %2 <= %3")
                                .arg(Table)
                                .arg(have)
                                .arg(Rows));
    }
}

// Runs Action inside the event loop, as a click does, and gives its milliseconds.
double TimeInLoop(const std::function<void()> &Action)
{
    return Bench::TimeInLoop(Action, 5) * 1000;
}

// What a connection has sent so far: its round trips, or on SQLite its statements.
long long Trips(TMConnection &Conn)
{
    const Access::DriverConnection *driver = Conn.Driver();
    const qint64 statements = driver ? Access::StatementsRun(*driver) : -1;
    return statements >= 0 ? statements : Bench::RoundTrips();
}

double TimeBare(TMConnection &Conn, const QString &SQL, long long &Trips)
{
    Bench::ResetRoundTrips();
    const long long before = ::Trips(Conn);
    QElapsedTimer timer;
    timer.start();
    if (Conn.ExecuteDirect(SQL) != 1)
        throw Exception(QStringLiteral("the bare statement reached no row: ") + SQL);
    const double ms = timer.nsecsElapsed() / 1e6;
    Trips = ::Trips(Conn) - before;
    return ms;
}

// The same with the values bound to its markers.
double TimeBareBound(TMConnection &Conn, const QString &SQL, const QList<QVariant> &Values,
                     long long &Trips)
{
    std::vector<Access::BoundValue> values;
    for (const QVariant &v : Values) {
        Access::BoundValue value;
        value.type = v.typeId() == QMetaType::Int ? ftInteger : ftString;
        value.value = v.toString().toUtf8();
        values.push_back(std::move(value));
    }
    Bench::ResetRoundTrips();
    const long long before = ::Trips(Conn);
    QElapsedTimer timer;
    timer.start();
    if (Conn.ExecuteParams(SQL, values).rowsAffected != 1)
        throw Exception(QStringLiteral("the bare bound statement reached no row: ") + SQL);
    const double ms = timer.nsecsElapsed() / 1e6;
    Trips = ::Trips(Conn) - before;
    return ms;
}

TDataSetFrame *MakeFrame(const Case &c, TMConnection &Conn, const QString &Table)
{
    TDataSetFrame *frame = nullptr;
    if (c.protocol == u"postgresql") {
        frame = new TPostgreSQLDataSetFrame;
        frame->Schema = QStringLiteral("public");
    } else if (c.protocol == u"mysql") {
        frame = new TMySQLDataSetFrame;
        frame->Database = Conn.Database();
    } else if (c.protocol == u"sqlite") {
        frame = new TSQLiteDataSetFrame;
        frame->Database = QStringLiteral("main");
    } else {
        frame = new TFirebirdDataSetFrame;
    }
    frame->resize(1000, 700);
    frame->show();
    frame->SetConnection(&Conn);
    frame->ObjectType = ItemType::Table;
    frame->ObjectName = Table;
    frame->PageSizeEdit->setText(QStringLiteral("1000"));
    return frame;
}

struct Result {
    double page = -1, bare = -1, bound = -1;
    qint64 block = 0;
    long long pageTrips = 0, bareTrips = 0;
    // Times Action in the event loop, then takes the longest block the watch saw meanwhile.
    void Page(TMConnection &Conn, const std::function<void()> &Action, TStallWatch &Stalls)
    {
        Stalls.Reset();
        Bench::ResetRoundTrips();
        const long long before = Trips(Conn);
        const double ms = TimeInLoop(Action);
        pageTrips = Trips(Conn) - before;
        page = page < 0 ? ms : qMin(page, ms);
        block = qMax(block, Stalls.LongestMs());
    }
    void Bare(double Ms, long long Trips)
    {
        bare = bare < 0 ? Ms : qMin(bare, Ms);
        bareTrips = Trips;
    }
    void Bound(double Ms) { bound = bound < 0 ? Ms : qMin(bound, Ms); }
};

void RunTable(const Case &c, const Setting &s, bool Keyed, int Rows)
{
    std::unique_ptr<TMConnection> conn = Connect(c, s);
    std::unique_ptr<TMConnection> second = Connect(c, s);
    QString table = QStringLiteral("bench_post_%1%2")
                        .arg(Keyed ? QStringLiteral("pk") : QStringLiteral("nk"),
                             c.engine.isEmpty() ? QString() : u'_' + c.engine.toLower());
    // Firebird folds the unquoted name to upper case; the page names it as stored.
    if (c.protocol.startsWith(u"firebird"))
        table = table.toUpper();
    EnsureTable(*conn, c, table, Keyed, Rows);
    std::unique_ptr<TDataSetFrame> frame(MakeFrame(c, *conn, table));
    if (!frame->OpenData(1))
        throw Exception(QStringLiteral("the page did not open"));
    TDataSet *rows = frame->GetDataSet();
    const auto field = [&](const char *Name) { return rows->FieldByName(QLatin1String(Name)); };
    // The row as the page's WHERE finds it: the key, else every column.
    const auto where = [&](int Id, const QString &V) {
        return Keyed ? QStringLiteral(" WHERE id = %1").arg(Id)
                     : QStringLiteral(" WHERE id = %1 AND grp = %2 AND v = '%3'")
                           .arg(Id)
                           .arg(Id % 97)
                           .arg(V);
    };
    // The same with markers, and the values they take.
    const bool binds = c.protocol == u"mysql";
    const auto boundWhere = [&](int Id, const QString &V) {
        return Keyed ? std::pair<QString, QList<QVariant>>(QStringLiteral(" WHERE id = ?"), {Id})
                     : std::pair<QString, QList<QVariant>>(
                           QStringLiteral(" WHERE id = ? AND grp = ? AND v = ?"), {Id, Id % 97, V});
    };
    const auto posted = [&] {
        if (rows->State() != dsBrowse)
            throw Exception(QStringLiteral("the page's post was refused"));
    };

    TStallWatch stalls;
    Result insert, edit, remove;
    // The page edits its fifth row and the second session the sixth. Without a key the page
    // is ordered by the physical row, which an update moves (a PostgreSQL or Firebird table
    // reused from an earlier run): the rows are taken as the page shows them.
    const auto rowAt = [&](int Index) {
        rows->First();
        rows->MoveBy(Index);
        return std::pair<int, QString>(field("id")->AsInteger(), field("v")->AsString());
    };
    const auto [pageRow, firstPageValue] = rowAt(4);
    const auto [bareRow, firstBareValue] = rowAt(5);
    const auto [boundRow, firstBoundValue] = rowAt(6);
    QString pageValue = firstPageValue, bareValue = firstBareValue, boundValue = firstBoundValue;
    for (int round = 0; round < Rounds; ++round) {
        const int pageId = 3000000 + round * 10, bareId = pageId + 1;
        long long trips = 0;
        insert.Page(
            *conn,
            [&] {
                frame->AddRecordBtnClick();
                field("id")->SetAsInteger(pageId);
                field("grp")->SetAsInteger(pageId % 97);
                field("v")->SetAsString(QStringLiteral("ins"));
                frame->PostRecordBtnClick();
            },
            stalls);
        posted();
        {
            const double ms =
                TimeBare(*second,
                         QStringLiteral("INSERT INTO %1 (id, grp, v) VALUES (%2, %3, 'ins')")
                             .arg(table)
                             .arg(bareId)
                             .arg(bareId % 97),
                         trips);
            insert.Bare(ms, trips);
            if (binds)
                insert.Bound(TimeBareBound(
                    *second,
                    QStringLiteral("INSERT INTO %1 (id, grp, v) VALUES (?, ?, ?)").arg(table),
                    {bareId + 1, (bareId + 1) % 97, QStringLiteral("ins")}, trips));
        }
        // The row just posted is the page's current one.
        remove.Page(
            *conn, [&] { rows->Delete(); }, stalls);
        {
            const double ms = TimeBare(*second,
                                       QStringLiteral("DELETE FROM %1").arg(table) +
                                           where(bareId, QStringLiteral("ins")),
                                       trips);
            remove.Bare(ms, trips);
            if (binds) {
                const auto [where, values] = boundWhere(bareId + 1, QStringLiteral("ins"));
                remove.Bound(TimeBareBound(
                    *second, QStringLiteral("DELETE FROM %1").arg(table) + where, values, trips));
            }
        }

        rows->First();
        while (!rows->Eof() && field("id")->AsInteger() != pageRow)
            rows->Next();
        if (rows->Eof())
            throw Exception(QStringLiteral("the page lost its row"));
        const QString newPage = QStringLiteral("p%1").arg(round);
        const QString newBare = QStringLiteral("b%1").arg(round);
        edit.Page(
            *conn,
            [&] {
                frame->EditRecordBtnClick();
                field("v")->SetAsString(newPage);
                frame->PostRecordBtnClick();
            },
            stalls);
        posted();
        {
            const double ms =
                TimeBare(*second,
                         QStringLiteral("UPDATE %1 SET v = '%2'").arg(table, newBare) +
                             where(bareRow, bareValue),
                         trips);
            edit.Bare(ms, trips);
            if (binds) {
                const QString newBound = QStringLiteral("d%1").arg(round);
                const auto [where, values] = boundWhere(boundRow, boundValue);
                edit.Bound(TimeBareBound(*second,
                                         QStringLiteral("UPDATE %1 SET v = ?").arg(table) + where,
                                         QList<QVariant>{newBound} + values, trips));
                boundValue = newBound;
            }
        }
        pageValue = newPage;
        bareValue = newBare;
    }
    // The table is left as it was found, for the next run.
    frame.reset();
    second->ExecuteSQL(QStringLiteral("UPDATE %1 SET v = '%2'").arg(table, firstPageValue) +
                       where(pageRow, pageValue));
    second->ExecuteSQL(QStringLiteral("UPDATE %1 SET v = '%2'").arg(table, firstBareValue) +
                       where(bareRow, bareValue));
    if (binds)
        second->ExecuteSQL(QStringLiteral("UPDATE %1 SET v = '%2'").arg(table, firstBoundValue) +
                           where(boundRow, boundValue));
    const char *name = Keyed ? "keyed" : "keyless";
    for (const auto &[change, r] : {std::pair<const char *, const Result &>{"edit", edit},
                                    {"insert", insert},
                                    {"delete", remove}}) {
        fprintf(stderr, "post %s %s %s page_ms=%.2f bare_ms=%.2f", qPrintable(c.kind), name, change,
                r.page, r.bare);
        if (r.bound > 0)
            fprintf(stderr, " bare_bound_ms=%.2f", r.bound);
        fprintf(stderr, "\n");
        printf("post %s %s %s ratio=%.2f", qPrintable(c.kind), name, change,
               r.bare > 0 ? r.page / r.bare : 0.0);
        if (r.bound > 0)
            printf(" bound_ratio=%.2f", r.page / r.bound);
        printf(" block_ms=%lld round_trips=%lld bare_round_trips=%lld\n", r.block, r.pageTrips,
               r.bareTrips);
    }
    fflush(stdout);
}

void RunCase(const Case &c, int Rows)
{
    Setting s;
    if (c.env) {
        s = ReadSetting(c.env);
        if (s.host.isEmpty()) {
            fprintf(stderr, "%s is not set; skipping %s\n", c.env, qPrintable(c.kind));
            return;
        }
    }
    for (bool keyed : {true, false})
        RunTable(c, s, keyed, Rows);
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int rows = int(Bench::NumberArgument(args, QStringLiteral("rows"), 1000000));
    Rounds = qMax(1, int(Bench::NumberArgument(args, QStringLiteral("rounds"), Rounds)));
    const QStringList kinds =
        Bench::KindsArgument(args, {QStringLiteral("postgresql"), QStringLiteral("mysql-innodb"),
                                    QStringLiteral("mysql-myisam"), QStringLiteral("sqlite"),
                                    QStringLiteral("firebird")});
    const QList<Case> cases{
        {QStringLiteral("postgresql"), QStringLiteral("postgresql"), "QUORNELL_TEST_PG", {}},
        {QStringLiteral("mysql-innodb"), QStringLiteral("mysql"), "QUORNELL_TEST_MYSQL",
         QStringLiteral("InnoDB")},
        {QStringLiteral("mysql-myisam"), QStringLiteral("mysql"), "QUORNELL_TEST_MYSQL",
         QStringLiteral("MyISAM")},
        {QStringLiteral("sqlite"), QStringLiteral("sqlite"), nullptr, {}},
        {QStringLiteral("firebird"), QStringLiteral("firebird-1.5"), "QUORNELL_TEST_FIREBIRD", {}},
    };
    return Bench::RunCases<Case>(cases, kinds, [&](const Case &c) { RunCase(c, rows); });
}
