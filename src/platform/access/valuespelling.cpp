#include "platform/access/valuespelling.h"

#include <QHash>

namespace Access
{

bool ValueSpelling::readTypedText(const ColumnInfo &, const QString &, QByteArray &,
                                  QString &Refusal) const
{
    Refusal = QStringLiteral("The column takes no typed text");
    return false;
}

namespace
{

QHash<QString, const ValueSpelling *> &Spellings()
{
    static QHash<QString, const ValueSpelling *> spellings;
    return spellings;
}

} // namespace

const ValueSpelling &SpellingOf(const QString &Protocol)
{
    static const ValueSpelling none;
    const QString kind = Protocol.startsWith(u"scripted-") ? Protocol.sliced(9) : Protocol;
    return *Spellings().value(kind, &none);
}

SpellingRegistration::SpellingRegistration(const QString &Protocol, const ValueSpelling &Spelling)
{
    Spellings().insert(Protocol, &Spelling);
}

} // namespace Access
