// The settings store: any file content, then a run of reads, writes, deletes and copies with
// keys and values from the input. Every value reads back as written, and must survive the other
// writes, the flush and a fresh store over the written file; a file that failed to parse must
// be left exactly as it was.

#include "fuzzsupport.h"
#include "platform/xmlconfig.h"

#include <QFile>
#include <QMap>

#include <fuzzer/FuzzedDataProvider.h>

namespace
{
const QString Missing = QStringLiteral("\x01missing");
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::begin(data, size);
    if (size > 64 * 1024)
        return 0;
    const QString fileName = Fuzz::scratch() + QStringLiteral("/config.xml");
    FuzzedDataProvider in(data, size);
    const std::string content = in.ConsumeRandomLengthString(32 * 1024);
    Fuzz::writeFile(fileName, QByteArray::fromStdString(content));

    QMap<QString, QString> expected; // key -> value read back right after its write
    bool loadFailed = false;
    bool flushFailed = false;
    {
        TMXMLConfig store;
        try {
            store.SetFileName(fileName);
        } catch (const EXMLConfigError &) {
            loadFailed = true;
        }
        while (in.remaining_bytes() > 0) {
            const int op = in.ConsumeIntegralInRange(0, 8);
            const QString key = Fuzz::text(in.ConsumeRandomLengthString(64));
            try {
                switch (op) {
                case 0:
                    store.GetText(key, Missing);
                    break;
                case 1:
                    store.GetInt(key, 0);
                    break;
                case 2:
                    store.GetBool(key, false);
                    break;
                case 3: {
                    const QString value = Fuzz::text(in.ConsumeRandomLengthString(256));
                    store.SetText(key, value);
                    const QString back = store.GetText(key, Missing);
                    // Every text comes back exactly, control characters included.
                    FUZZ_CHECK(back == value, key + QStringLiteral(" = ") + back);
                    expected[key] = back;
                    break;
                }
                case 4: {
                    const int value = in.ConsumeIntegral<int>();
                    store.SetInt(key, value);
                    FUZZ_CHECK(store.GetInt(key, ~value) == value, key);
                    expected[key] = store.GetText(key, Missing);
                    break;
                }
                case 5: {
                    const bool value = in.ConsumeBool();
                    store.SetBool(key, value);
                    FUZZ_CHECK(store.GetBool(key, !value) == value, key);
                    expected[key] = store.GetText(key, Missing);
                    break;
                }
                case 6:
                    store.DeletePath(key);
                    expected.clear();
                    break;
                case 7:
                    store.CopyPath(key, Fuzz::text(in.ConsumeRandomLengthString(64)));
                    expected.clear();
                    break;
                default:
                    store.Clear();
                    expected.clear();
                    break;
                }
            } catch (const EXMLConfigError &) {
                // An invalid key is refused; the document stays as it was.
            }
        }
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            FUZZ_CHECK(store.GetText(it.key(), Missing) == it.value(), it.key());
        try {
            store.Flush();
        } catch (const EXMLConfigError &) {
            flushFailed = true;
        }
    }

    if (loadFailed) {
        const QByteArray now = Fuzz::readFile(fileName);
        FUZZ_CHECK(now == QByteArray::fromStdString(content),
                   QStringLiteral("a file that failed to parse was rewritten"));
        return 0;
    }
    if (flushFailed)
        return 0;
    TMXMLConfig again;
    try {
        again.SetFileName(fileName);
    } catch (const EXMLConfigError &e) {
        FUZZ_CHECK(false, QStringLiteral("the written file does not read back: ") + e.message());
        return 0;
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        FUZZ_CHECK(again.GetText(it.key(), Missing) == it.value(),
                   it.key() + QStringLiteral(": ") + again.GetText(it.key(), Missing));
    return 0;
}
