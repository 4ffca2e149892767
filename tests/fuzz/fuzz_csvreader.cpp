// The delimited-text reader on any bytes (no crash, only conversion errors), and the round
// trip: a table of texts exported as delimited text reads back equal, NULL apart from "".

#include "data/export/mcsvexporter.h"
#include "data/import/csvdatapacketreader.h"
#include "exportroundtrip.h"
#include "platform/exception.h"

// Reads the input as delimited text, where an Exception is an accepted outcome, then makes a table
// from the same input, exports it and checks that names, cells, NULLs and row count come back
// equal. The first byte chooses the settings and the rest is the table's text, so inputs shorter
// than two bytes end after the first part. The round trip runs outside the try block, so an
// exception there is not swallowed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::begin(data, size);
    const QString &folder = Fuzz::scratch();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        TCSVDataPacketReader raw(bytes);
        // The size is tested first because an empty input has no data[0] to read.
        raw.SetColumnsHeader(size > 0 && (data[0] & 2));
        for (raw.First(); !raw.Eof(); raw.Next())
            for (int i = 0; i < raw.FieldNames().size(); ++i)
                (void)raw.IsNull(i), (void)raw.GetAsString(i);
    } catch (const Exception &) {
    }

    if (size < 2)
        return 0;
    static const char16_t delimiters[] = {u',', u';', u'\t', u'|'};
    static const char16_t qualifiers[] = {u'"', u'\''};
    // The two low bits choose the delimiter and the next one the quote: 0x06 gives index 2, the
    // tab, and index 1, the apostrophe.
    const QString delimiter{QChar(delimiters[data[0] & 3])};
    const QString qualifier{QChar(qualifiers[(data[0] >> 2) & 1])};
    const Fuzz::Table t = Fuzz::table(Fuzz::text(data + 1, size - 1));
    TMemDataset ds;
    Fuzz::fill(ds, t);
    const QString file = folder + QStringLiteral("/roundtrip.csv");
    TMCSVExporter exporter;
    TMCSVFormatSettings &s = exporter.FormatSettings();
    s.HeaderRow = true;
    s.FieldDelimiter = delimiter;
    s.StringQuoteChar = qualifier;
    s.QuoteStrings = qsAlways | qsSpace | qsDelimiter;
    exporter.Dataset = &ds;
    exporter.FileName = file;
    exporter.Execute();
    const QString written = QString::fromUtf8(Fuzz::readFile(file));
    auto reader = TCSVDataPacketReader::CreateFromFile(file, true, delimiter, qualifier, QString());
    // Fuzz::table makes the column names unique, so the lookups by name below cannot hit the wrong
    // column.
    FUZZ_CHECK(reader->FieldNames() == t.Names, Fuzz::show(reader->FieldNames().join(u'|')) +
                                                    QStringLiteral(" / ") + Fuzz::show(written));
    int r = 0;
    for (reader->First(); !reader->Eof(); reader->Next(), ++r) {
        FUZZ_CHECK(r < t.Rows.size(), Fuzz::show(written));
        // Keeps t.Rows[r] within the list even if the check above returns.
        if (r >= t.Rows.size())
            break;
        for (int c = 0; c < 3; ++c) {
            const std::optional<QString> &want = t.Rows[r][c];
            const QString name = t.Names[c];
            const bool null = reader->IsNullByName(name);
            const QString got = reader->GetAsStringByName(name);
            // Both sides must agree on NULL before texts are compared, so *want is read only when
            // it holds a value.
            FUZZ_CHECK(null == !want.has_value() && (null || got == *want),
                       QStringLiteral("row %1 %2: %3 instead of %4 in %5")
                           .arg(r)
                           .arg(Fuzz::show(name), null ? QStringLiteral("NULL") : Fuzz::show(got),
                                want ? Fuzz::show(*want) : QStringLiteral("NULL"),
                                Fuzz::show(written)));
        }
    }
    // The loop catches surplus rows; this catches missing ones.
    FUZZ_CHECK(r == t.Rows.size(), Fuzz::show(written));
    return 0;
}
