// Reads a 50 MB delimited-text file of mostly empty cells and prints the peak memory; reads the
// rows below as an XML file (no server) and prints the time and peak memory; then
// imports a 1,000,000-row delimited-text file (6 columns, one of them 32 bytes of binary) into a
// table through the import thread, and compares with the server's own client loading the same
// rows: psql's \copy and mariadb's LOAD DATA LOCAL INFILE (local files allowed in that client
// only). Prints the peak memory of our import, and the client library's own fastest load of
// the rows (PostgreSQL: binary COPY FROM STDIN of rows encoded beforehand; MariaDB: LOAD DATA
// LOCAL through libmariadb) with our time over that. --rows=N sets the number of rows.
#include "bareclient.h"
#include "benchsupport.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "data/import/csvdatapacketreader.h"
#include "data/import/importbinarycopy.h"
#include "data/import/importthread.h"
#include "data/import/xmldatapacketreader.h"
#include "platform/dataset/field.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace
{

using Bench::ReadSetting;
using Bench::RunPeer;
using Bench::Setting;

// The order here is the column order of the file. WriteFile joins these names into the header row
// and Ours maps each onto a table column of the same name, so they have to agree with the CREATE
// TABLE statements in main; psql's \copy names no columns and relies on the order alone.
const QStringList Columns{"id", "name", "amount", "born", "stamp", "data"};

// Quoted texts with commas and doubled quotes, numbers, dates, time stamps and 32 bytes of
// binary as hexadecimal after BinaryPrefix ("0x" for us and LOAD DATA, "\\x" for psql's
// bytea); no NULLs, which the peers write differently.
void WriteFile(const QString &Path, int Rows, const QByteArray &BinaryPrefix)
{
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(Path));
    // The header row opens the first chunk. The peers step over it with HEADER true and IGNORE 1
    // LINES, and MariaDBLoad names the same "\r\n" as its line end.
    QByteArray chunk = Columns.join(u',').toUtf8() + "\r\n";
    const QDate day(2000, 1, 1);
    QByteArray binary(32, '\0');
    for (int i = 1; i <= Rows; ++i) {
        // The bytes follow from the row number, so a run can be repeated: row 1 starts with 31,
        // 38, 45, written as 1f262d. ReadXml and PgBinaryRows use the same formula and have to
        // change with it, or the loads no longer carry the same rows.
        for (int b = 0; b < 32; ++b)
            binary[b] = char((i * 31 + b * 7) & 0xFF);
        // Row 1 becomes 1,"Name 1, ""q""",1.01,2000-01-02,2000-01-02 01:01:05,0x1f26... when the
        // prefix is "0x". The modulos keep the values in range: the amount stays below 100000, the
        // hour below 24 and the minute below 60, padded to two digits.
        chunk += QByteArray::number(i) + ",\"Name " + QByteArray::number(i) + ", \"\"q\"\"\"," +
                 QByteArray::number(i % 100000) + '.' +
                 QByteArray::number(i % 100).rightJustified(2, '0') + ',' +
                 day.addDays(i % 20000).toString(u"yyyy-MM-dd").toLatin1() + ',' +
                 day.addDays(i % 5000).toString(u"yyyy-MM-dd").toLatin1() + ' ' +
                 QByteArray::number(i % 24).rightJustified(2, '0') + ':' +
                 QByteArray::number(i % 60).rightJustified(2, '0') + ":05," + BinaryPrefix +
                 binary.toHex() + "\r\n";
        // Writing out after about 1 MB keeps the memory flat whatever the number of rows; the
        // chunk passes the limit by less than one row.
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
}

struct Case {
    QString kind;
    const char *env;
    // Takes the table's name as %1.
    QString create;
    // Binary cells of the peer's file: psql's COPY reads bytea as "\\x..." only.
    QByteArray peerBinaryPrefix;
    // Gives the seconds of the load. RunCase takes a negative result as a failed run and leaves it
    // out of the best time.
    std::function<double(const Setting &, const QString &File, const QString &Table)> peer;
    // The client library alone; -1 when it failed.
    std::function<double(const Setting &, const QString &File, const QString &Table)> bare;
};

// Reading (no server): a file of about 50 MB whose cells are mostly empty, every cell of every
// record read once. Prints the peak memory that took.
void ReadEmptyCells(const QString &Path)
{
    {
        // The block ends before the measurement starts, so the file is flushed and closed and the
        // chunk is released by the time the reader opens it.
        QFile file(Path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(Path));
        QByteArray header = "id";
        for (int c = 1; c < 40; ++c)
            header += ",c" + QByteArray::number(c);
        file.write(header + "\r\n");
        QByteArray chunk;
        // Counts the bytes already written plus those still waiting in the chunk, so the file ends
        // less than one row past 50 MB.
        for (int i = 1; file.size() + chunk.size() < 50 * 1048576; ++i) {
            // Two cells of the row hold something, the number and an x; the others are empty and
            // are expected to be counted as nulls below.
            chunk += QByteArray::number(i) + ",,,,,,,,,,,,,,,,,,,x,,,,,,,,,,,,,,,,,,,,\r\n";
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk);
    }
    const double before = Bench::PeakMemoryMB();
    Bench::ResetPeakMemory();
    // The baseline for peak_growth_mb, taken after the reset: what the process already held at
    // this point is not charged to the reader.
    const double start = Bench::PeakMemoryMB();
    QElapsedTimer timer;
    timer.start();
    qint64 rows = 0, nulls = 0;
    {
        // The reader lives in a block of its own and is gone before the peak is read. That does
        // not lower the figure, since a peak stays at its highest value.
        auto reader = TCSVDataPacketReader::CreateFromFile(Path, true, QStringLiteral(","),
                                                           QStringLiteral("\""), QString());
        const int fields = int(reader->FieldNames().size());
        for (reader->First(); !reader->Eof(); reader->Next(), ++rows)
            for (int i = 0; i < fields; ++i)
                nulls += reader->IsNull(i) ? 1 : 0;
    }
    const double peak = Bench::PeakMemoryMB();
    // The clock is read here, so the seconds include opening the file and destroying the reader as
    // well as the loop.
    printf("read_csv file_mb=%.1f rows=%lld null_cells=%lld seconds=%.3f rss_before_mb=%.0f "
           "peak_rss_mb=%.0f peak_growth_mb=%.0f\n",
           QFile(Path).size() / 1048576.0, rows, nulls, timer.nsecsElapsed() / 1e9,
           std::max(before, start), peak, peak - start);
    fflush(stdout);
}

// Reading (no server): the rows of WriteFile as the XML export writes them (elements, the
// binary column as bin.hex), opened as the import frame opens it and every field of every
// record read once. Prints the time of the open, of the whole and the peak memory.
void ReadXml(const QString &Path, int Rows)
{
    {
        QFile file(Path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(Path));
        QByteArray chunk = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROWDATA>\r\n";
        const QDate day(2000, 1, 1);
        QByteArray binary(32, '\0');
        for (int i = 1; i <= Rows; ++i) {
            for (int b = 0; b < 32; ++b)
                binary[b] = char((i * 31 + b * 7) & 0xFF);
            // The same values as WriteFile gives for this row, with the quotes in the name escaped
            // for XML: row 1's name reads back as Name 1, "q".
            chunk += "<ROW><id>" + QByteArray::number(i) + "</id><name>Name " +
                     QByteArray::number(i) + ", &quot;q&quot;</name><amount>" +
                     QByteArray::number(i % 100000) + '.' +
                     QByteArray::number(i % 100).rightJustified(2, '0') + "</amount><born>" +
                     day.addDays(i % 20000).toString(u"yyyy-MM-dd").toLatin1() + "</born><stamp>" +
                     day.addDays(i % 5000).toString(u"yyyy-MM-dd").toLatin1() + ' ' +
                     QByteArray::number(i % 24).rightJustified(2, '0') + ':' +
                     QByteArray::number(i % 60).rightJustified(2, '0') +
                     ":05</stamp><data dt:dt=\"bin.hex\">" + binary.toHex() + "</data></ROW>\r\n";
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        // The closing root tag goes out with the last chunk; without it the document would not be
        // well formed.
        file.write(chunk + "</ROWDATA>\r\n");
    }
    const double before = Bench::PeakMemoryMB();
    Bench::ResetPeakMemory();
    const double start = Bench::PeakMemoryMB();
    QElapsedTimer timer;
    timer.start();
    qint64 rows = 0, chars = 0;
    double opened = 0;
    {
        auto reader = TXMLDataPacketReader::CreateFromFile(Path);
        // The row element has to be chosen before the fields are asked for. value(0) takes the
        // first candidate and gives an empty default instead of a bad index when there is none.
        reader->SetRowNode(reader->GetRowCandidates().value(0));
        opened = timer.nsecsElapsed() / 1e9;
        const int fields = int(reader->FieldNames().size());
        QByteArray blob;
        for (reader->First(); !reader->Eof(); reader->Next(), ++rows) {
            // The last field is the binary column and is read as a blob below, so this loop stops
            // one short. A column added after data would break that split.
            for (int i = 0; i < fields - 1; ++i)
                chars += reader->GetAsString(i).size();
            reader->GetAsBlob(fields - 1, &blob);
            chars += blob.size();
        }
    }
    const double peak = Bench::PeakMemoryMB();
    printf("read_xml file_mb=%.1f rows=%lld chars=%lld open_seconds=%.3f seconds=%.3f "
           "rss_before_mb=%.0f peak_rss_mb=%.0f peak_growth_mb=%.0f\n",
           QFile(Path).size() / 1048576.0, rows, chars, opened, timer.nsecsElapsed() / 1e9,
           std::max(before, start), peak, peak - start);
    fflush(stdout);
}

// The rows of WriteFile in PostgreSQL's binary COPY form, header and end mark included.
QByteArray PgBinaryRows(int Rows)
{
    // The rows are first built as the lines of a text COPY, tab between the fields, and then
    // converted in one call.
    QByteArray lines;
    // Offsets just past each row's line feed, counted from the start of lines. Row 1 takes 118
    // bytes, so the first entry is 118 and row 2 starts there.
    std::vector<qsizetype> ends;
    const QDate day(2000, 1, 1);
    QByteArray binary(32, '\0');
    for (int i = 1; i <= Rows; ++i) {
        for (int b = 0; b < 32; ++b)
            binary[b] = char((i * 31 + b * 7) & 0xFF);
        // The bytea value starts with two backslashes because the text form of COPY uses the
        // backslash as its escape: \\x1f stands for \x1f. The quotes in the name need no doubling
        // here, unlike in the CSV file.
        lines += QByteArray::number(i) + "\tName " + QByteArray::number(i) + ", \"q\"\t" +
                 QByteArray::number(i % 100000) + '.' +
                 QByteArray::number(i % 100).rightJustified(2, '0') + '\t' +
                 day.addDays(i % 20000).toString(u"yyyy-MM-dd").toLatin1() + '\t' +
                 day.addDays(i % 5000).toString(u"yyyy-MM-dd").toLatin1() + ' ' +
                 QByteArray::number(i % 24).rightJustified(2, '0') + ':' +
                 QByteArray::number(i % 60).rightJustified(2, '0') + ":05\t\\\\x" + binary.toHex() +
                 '\n';
        ends.push_back(lines.size());
    }
    // integer, varchar, numeric, date, timestamp, bytea
    const TImportBinaryCopy copy({23, 1043, 1700, 1082, 1114, 17});
    QByteArray data = TImportBinaryCopy::Header();
    // A refused conversion ends the program, because a partial buffer would give a time for fewer
    // rows.
    if (!copy.Append(lines, ends, data))
        qFatal("the rows have no binary form");
    return data + TImportBinaryCopy::Trailer();
}

QString MariaDBLoad(const QString &File, const QString &Table)
{
    // The binary cell goes through @data: SUBSTRING counts from 1, so position 3 drops the "0x"
    // and UNHEX turns 1f26 into two bytes. This works with a two-character prefix only. The empty
    // ESCAPED BY keeps backslashes as plain characters, while doubled quotes inside an enclosed
    // field still read as one.
    return QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE %2 "
                          "CHARACTER SET utf8mb4 FIELDS TERMINATED BY ',' "
                          "OPTIONALLY ENCLOSED BY '\"' ESCAPED BY '' "
                          "LINES TERMINATED BY '\\r\\n' IGNORE 1 LINES "
                          "(id, name, amount, born, stamp, @data) "
                          "SET data = UNHEX(SUBSTRING(@data, 3))")
        .arg(File, Table);
}

// RunCase calls this on its own connection, so rows loaded by a peer's session are counted once
// that session has committed them.
qint64 Count(TMConnection &Conn, const QString &Table)
{
    TMReadOnlyQuery q(&Conn);
    q.OpenSQL(QStringLiteral("SELECT COUNT(*) FROM ") + Table);
    return q.Fields()[0]->AsLargeInt();
}

// CPU seconds this process has used.
double CpuSeconds()
{
    // RUSAGE_SELF adds up all threads of the process, so the work of the import thread is
    // included. Seconds and microseconds come apart: 2 s and 500000 µs give 2.5.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Ours(TMConnection &Conn, const QString &File, const QString &Table, qint64 &Imported,
            double &PeakMb, double &Cpu)
{
    // The peak covers the whole process. Without the reset, the second run would still show what
    // the bare load before it held, such as the full buffer of PgBinaryRows.
    Bench::ResetPeakMemory();
    const double cpuStart = CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    auto reader = TCSVDataPacketReader::CreateFromFile(File, true, QStringLiteral(","),
                                                       QStringLiteral("\""), QString());
    // Owns the field definitions, while the list handed to the reader holds plain pointers to
    // them. They therefore have to stay alive until the import has finished.
    std::vector<std::unique_ptr<TImportFieldDef>> defs;
    auto list = std::make_unique<TImportFieldDefs>();
    for (const QString &name : Columns) {
        auto def = std::make_unique<TImportFieldDef>();
        def->SourceName = def->TargetName = name;
        list->append(def.get());
        defs.push_back(std::move(def));
    }
    reader->SetFieldDefs(std::move(list));
    auto formats = std::make_unique<TImportFormatSettings>();
    // These formats have to match what WriteFile writes; nn stands for the minutes, as mm is the
    // month.
    formats->DateFormat = QStringLiteral("yyyy-mm-dd");
    formats->DateTimeFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");
    formats->DecimalSeparator = u'.';
    reader->SetFormatSettings(std::move(formats));

    auto *thread = new TImportThread;
    thread->Connection = &Conn;
    thread->TableName = Table;
    // The thread borrows the reader and the connection. Both outlive its work because this
    // function waits for the thread to finish, and the connection is left alone here meanwhile.
    thread->Reader = reader.get();
    QEventLoop loop;
    TImportResult result;
    thread->OnFinish = [&](const TImportResult &R) { result = R; };
    // The loop belongs to this thread and the signal comes from the other one, so quit is queued.
    // An import that ends before exec is reached still stops the loop.
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // Refused rows are reported but the time is returned all the same; RunCase then finds the
    // difference when it counts the table.
    if (!result.FatalError.isEmpty() || result.Failed > 0)
        fprintf(stderr, "import: %s; %lld refused: %s\n", qPrintable(result.FatalError),
                result.Failed, qPrintable(result.Errors.join(u'\n')));
    Imported = result.Imported;
    const double seconds = timer.nsecsElapsed() / 1e9;
    PeakMb = Bench::PeakMemoryMB();
    // Can exceed the elapsed seconds when several threads work at once.
    Cpu = CpuSeconds() - cpuStart;
    return seconds;
}

void RunCase(const Case &c, const QString &File, const QString &PeerFile, int Rows)
{
    const Setting s = ReadSetting(c.env);
    if (s.host.isEmpty()) {
        fprintf(stderr, "%s is not set; skipping %s\n", c.env, qPrintable(c.kind));
        return;
    }
    TMConnection conn;
    TestSupport::configureLive(conn, c.kind, s);
    conn.Connect();
    // The process number keeps two runs on the same server from using one table.
    const QString table = QStringLiteral("bench_import_%1").arg(QCoreApplication::applicationPid());
    conn.ExecuteSQL(c.create.arg(table));
    struct Drop {
        TMConnection &Conn;
        QString Table;
        // Drops the table on the way out, also when a run throws. Errors are swallowed because an
        // exception leaving a destructor ends the program. The guard is declared after the
        // connection and so is destroyed while that is still open.
        ~Drop()
        {
            try {
                Conn.ExecuteSQL(QStringLiteral("DROP TABLE ") + Table);
            } catch (...) {
            }
        }
    } drop{conn, table};

    // Best of two runs each, alternating, into the emptied table.
    double ours = -1, peer = -1, bare = -1, peak = 0, cpu = 0;
    qint64 imported = 0, loaded = 0;
    for (int run = 0; run < 2; ++run) {
        conn.ExecuteSQL(QStringLiteral("TRUNCATE TABLE ") + table);
        double runPeak = 0, runCpu = 0;
        const double o = Ours(conn, File, table, imported, runPeak, runCpu);
        peak = std::max(peak, runPeak);
        // The CPU time is taken from the faster run, so that it belongs to the time printed with
        // it; the peak is the higher of the two runs.
        if (ours < 0 || o < ours) {
            ours = o;
            cpu = runCpu;
        }
        if (Count(conn, table) != Rows)
            fprintf(stderr, "%s: ours left %lld rows\n", qPrintable(c.kind), Count(conn, table));
        conn.ExecuteSQL(QStringLiteral("TRUNCATE TABLE ") + table);
        const double p = c.peer(s, PeerFile, table);
        // Not compared with Rows here but printed as peer_rows, where a short load by the peer
        // shows. Like ours_rows, it is the figure of the last run.
        loaded = Count(conn, table);
        // -1 means no good run yet, so the first valid time is taken whatever it is.
        if (p >= 0 && (peer < 0 || p < peer))
            peer = p;
        conn.ExecuteSQL(QStringLiteral("TRUNCATE TABLE ") + table);
        // MariaDB's bare load reads the peer's file; PostgreSQL's ignores it and encodes the rows
        // itself.
        const double b = c.bare(s, PeerFile, table);
        if (Count(conn, table) != Rows)
            fprintf(stderr, "%s: the bare load left %lld rows\n", qPrintable(c.kind),
                    Count(conn, table));
        if (b >= 0 && (bare < 0 || b < bare))
            bare = b;
    }
    // A ratio above 1 means our import was slower: 3.0 s over 2.0 s prints 1.50. It prints 0.00
    // when the other side has no valid time.
    printf("import %s rows=%d ours_rows=%lld peer_rows=%lld ours=%.3f ours_cpu=%.3f peer=%.3f "
           "bare=%.3f bare_ratio=%.2f peak_rss_mb=%.0f ratio=%.2f\n",
           qPrintable(c.kind), Rows, imported, loaded, ours, cpu, peer, bare,
           bare > 0 ? ours / bare : 0.0, peak, peer > 0 ? ours / peer : 0.0);
    fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before QApplication, which picks its platform plugin when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const int rows = int(Bench::NumberArgument(args, QStringLiteral("rows"), 1000000));
    const QStringList kinds =
        Bench::KindsArgument(args, {QStringLiteral("postgresql"), QStringLiteral("mysql")});
    QTemporaryDir dir;
    // First, while the process is small: the peak it reaches is the reader's.
    ReadEmptyCells(dir.filePath(QStringLiteral("empty-cells.csv")));
    ReadXml(dir.filePath(QStringLiteral("rows.xml")), rows);
    // Removed at once, so the XML and the CSV files do not take up disk space together.
    QFile::remove(dir.filePath(QStringLiteral("rows.xml")));
    const QString file = dir.filePath(QStringLiteral("rows.csv"));
    WriteFile(file, rows, "0x");
    printf("# file_mb=%.1f\n", QFile(file).size() / 1048576.0);
    const QString pgFile = dir.filePath(QStringLiteral("rows-pg.csv"));

    QList<Case> cases;
    cases << Case{
        QStringLiteral("postgresql"),
        "QUORNELL_TEST_PG",
        QStringLiteral("CREATE TABLE %1 (id integer, name varchar(60), "
                       "amount numeric(12,2), born date, stamp timestamp, data bytea)"),
        "\\x",
        [](const Setting &s, const QString &File, const QString &Table) {
            // -X keeps a personal psqlrc from changing the session, and \copy has psql itself read
            // the file, so the server needs no access to it. The password goes through PGPASSWORD
            // and not on the command line.
            return RunPeer(Bench::PgProgram(QStringLiteral("psql")),
                           {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"),
                            s.host, QStringLiteral("-p"), QString::number(s.port),
                            QStringLiteral("-U"), s.user, QStringLiteral("-d"), s.database,
                            QStringLiteral("-c"),
                            QStringLiteral("\\copy %1 FROM '%2' WITH (FORMAT csv, "
                                           "HEADER true)")
                                .arg(Table, File)},
                           QStringLiteral("PGPASSWORD"), s.password);
        },
        [rows](const Setting &s, const QString &, const QString &Table) {
            // The rows in the binary form before the clock starts.
            const QByteArray data = PgBinaryRows(rows);
            // A connection that did not open gives -1, which RunCase leaves out of the best time.
            Bench::BarePg bare(s);
            return bare.ok()
                       ? bare.load("COPY " + Table.toUtf8() + " FROM STDIN (FORMAT binary)", data)
                       : -1.0;
        }};
    cases << Case{QStringLiteral("mysql"),
                  "QUORNELL_TEST_MYSQL",
                  QStringLiteral("CREATE TABLE %1 (id int, name varchar(60), "
                                 "amount decimal(12,2), born date, stamp datetime, "
                                 "data varbinary(32)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"),
                  "0x",
                  [](const Setting &s, const QString &File, const QString &Table) {
                      return RunPeer(QStringLiteral("mariadb"),
                                     {QStringLiteral("--local-infile=1"), QStringLiteral("--quick"),
                                      QStringLiteral("--protocol=TCP"), QStringLiteral("-h"),
                                      s.host, QStringLiteral("-P"), QString::number(s.port),
                                      QStringLiteral("-u"), s.user, s.database,
                                      QStringLiteral("-e"), MariaDBLoad(File, Table)},
                                     QStringLiteral("MYSQL_PWD"), s.password);
                  },
                  [](const Setting &s, const QString &File, const QString &Table) {
                      // Runs the same statement as the client program above, so the two differ in
                      // the program around the library and not in the SQL.
                      Bench::BareMariaDB bare(s, true);
                      return bare.ok() ? bare.run(MariaDBLoad(File, Table)) : -1.0;
                  }};
    return Bench::RunCases<Case>(cases, kinds, [&](const Case &c) {
        QString peerFile = file;
        // Our import reads the "0x" file for both servers. A second file is written just for a
        // peer with another prefix, here PostgreSQL.
        if (c.peerBinaryPrefix != "0x") {
            WriteFile(pgFile, rows, c.peerBinaryPrefix);
            peerFile = pgFile;
        }
        RunCase(c, file, peerFile, rows);
    });
}
