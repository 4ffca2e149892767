// The script splitter in every dialect, with and without SET TERM, at any delimiter. Each
// statement is trimmed, not empty and a piece of the script; the pieces never add up to more
// than the script; the script processor gives the same statements as the splitter.

#include "fuzzsupport.h"
#include "platform/access/scriptprocessor.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace
{
// Splitting is slow on long scripts; bounded here so the search keeps moving.
constexpr size_t MaxScript = 4096;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::begin(data, size);
    if (size > MaxScript + 16)
        return 0;
    FuzzedDataProvider in(data, size);
    const auto dialect = static_cast<TScriptDialect>(in.ConsumeIntegralInRange(0, 3));
    const bool setTerm = in.ConsumeBool();
    const QString delimiter =
        QString::fromLatin1(in.ConsumeBytesAsString(in.ConsumeIntegralInRange(0, 3)));
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QString script = Fuzz::text(rest);

    const QStringList statements = SplitSQLScript(script, delimiter, dialect, setTerm);
    qsizetype total = 0;
    for (const QString &s : statements) {
        FUZZ_CHECK(!s.isEmpty(), script);
        FUZZ_CHECK(s == s.trimmed(), s);
        FUZZ_CHECK(script.contains(s), s);
        total += s.size();
    }
    FUZZ_CHECK(total <= script.size(), script);
    if (!setTerm && (delimiter.isEmpty() || !script.contains(delimiter)))
        FUZZ_CHECK(statements.size() <= 1, script);

    // The processor holds the script as lines and splits in the generic dialect.
    TDBScriptProcessor processor;
    processor.SetScript(script);
    processor.SetDelimiter(delimiter);
    processor.DelimiterType = setTerm ? dtSetTerm : dtDelimiter;
    QString joined = script;
    joined.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList generic = SplitSQLScript(joined, delimiter, TScriptDialect::Generic, setTerm);
    FUZZ_CHECK(processor.StatementCount() == generic.size(), script);
    for (int i = 0; i < generic.size(); ++i)
        FUZZ_CHECK(processor.Statements(i) == generic[i], generic[i]);
    FUZZ_CHECK(processor.StatementCount() == generic.size(), script);
    return 0;
}
