// The objects list's name filter: "*" any text, "?" one character, everything else itself.
// The pattern must be valid, must match the filter's own text with the wildcards filled in,
// and without wildcards must match nothing longer (not even with a line break after it).

#include "fuzzsupport.h"
#include "shell/objectslistfrm.h"

#include <QRegularExpression>

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::begin(data, size);
    if (size > 4096)
        return 0;
    FuzzedDataProvider in(data, size);
    // Typed text: valid UTF-16, so from UTF-8.
    const QString filter = QString::fromUtf8(in.ConsumeRandomLengthString(64)).left(64);
    const QString name = Fuzz::text(in.ConsumeRemainingBytesAsString());

    const QString pattern = TObjectsListFrame::FilterToRegex(filter);
    if (filter.isEmpty()) {
        FUZZ_CHECK(pattern.isEmpty(), pattern);
        return 0;
    }
    const QRegularExpression re(pattern);
    const QString shown = Fuzz::show(filter) + QStringLiteral(" -> ") + Fuzz::show(pattern);
    if (!re.isValid()) {
        FUZZ_CHECK(re.isValid(), shown + QStringLiteral(": ") + re.errorString());
        return 0;
    }
    QString sample;
    for (const QChar c : filter) {
        if (c == u'?')
            sample += u'x';
        else if (c != u'*')
            sample += c;
    }
    FUZZ_CHECK(re.match(sample).hasMatch(), shown);
    if (!filter.contains(u'*') && !filter.contains(u'?')) {
        FUZZ_CHECK(!re.match(filter + u'x').hasMatch(), shown);
        FUZZ_CHECK(!re.match(u'x' + filter).hasMatch(), shown);
        FUZZ_CHECK(!re.match(filter + u'\n').hasMatch(), shown);
    }
    (void)re.match(name).hasMatch();
    return 0;
}
