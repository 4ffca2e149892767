/*
 * Keeps named SQL queries in an XML store, grouped by connection, database and schema. A
 * connection list maps each connection name to a number, and that number, not the name, heads the
 * path of its queries. Below a path, queries are numbered from 0 with a separate count, and each
 * has a name element and a query element holding text, date and size. Methods that take a query
 * name first look up its index and then call the index form. Plain setters leave their change in
 * the store until a flush, while adding, deleting and renaming a query flush at once.
 */
#include "core/queryconfig.h"

#include "core/configfolder.h"
#include "platform/xmlconfig.h"

#include <QDateTime>
#include <QLocale>

namespace
{

// Compares two names ignoring the case of a to z only. Other letters must match exactly, so "Ä"
// and "ä" differ, and the result does not depend on the locale.
bool sameTextAscii(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        // Lower-case letters move down by 32 to their capitals, as "q" (113) becomes "Q" (81).
        if (x >= u'a' && x <= u'z')
            x -= u'a' - u'A';
        if (y >= u'a' && y <= u'z')
            y -= u'a' - u'A';
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

TQueryConfig::TQueryConfig() : m_store(std::make_unique<TMXMLConfig>())
{
    m_store->SetFileName(ConfigFileName(QStringLiteral("queries.xml")));
}

// Writes out what setters left pending. It goes through the error-showing helper instead of
// Flush(), since an exception that leaves a destructor ends the program.
TQueryConfig::~TQueryConfig()
{
    FlushShowingError(*m_store);
}

int TQueryConfig::GetConnectionCount() const
{
    return m_store->GetItemCount(QStringLiteral("Connections/Count"),
                                 QStringLiteral("Connections/Item%1"));
}

// Writes the number alone; the connection items themselves are neither created nor removed.
void TQueryConfig::SetConnectionCount(int Value)
{
    m_store->SetInt(QStringLiteral("Connections/Count"), Value);
}

QString TQueryConfig::GetConnectionName(int Index) const
{
    return m_store->GetText(QStringLiteral("Connections/Item%1/Name").arg(Index), QString());
}

void TQueryConfig::SetConnectionName(int Index, const QString &Value)
{
    m_store->SetText(QStringLiteral("Connections/Item%1/Name").arg(Index), Value);
}

// The match is exact, including case, and the first one wins; -1 means the name is not listed.
int TQueryConfig::IndexOfConnection(const QString &Name) const
{
    const int count = GetConnectionCount();
    for (int k = 0; k < count; ++k) {
        if (GetConnectionName(k) == Name)
            return k;
    }
    return -1;
}

// Gives the path head of a connection and registers an unknown name on the way. With two
// connections listed, a new one gets index 2, the count becomes 3 and the key is "Connection2".
// Since the key holds the index, a later rename of the connection leaves its queries reachable.
QString TQueryConfig::ConnectionKey(const QString &Name)
{
    int k = IndexOfConnection(Name);
    if (k < 0) {
        // The old count is the first free index, because the items are numbered from 0.
        k = GetConnectionCount();
        SetConnectionName(k, Name);
        SetConnectionCount(k + 1);
    }
    return QStringLiteral("Connection%1").arg(k);
}

// Builds the path from the parts that are not empty. Connection "Local" at index 0 with database
// "sales" and no schema gives "Connection0/sales". The first part present goes through
// ConnectionKey, so asking for a path, even to read, can add a connection to the store.
QString TQueryConfig::QueryPath(const QString &Connection, const QString &Database,
                                const QString &Schema)
{
    QString path;
    for (const QString &part : {Connection, Database, Schema}) {
        if (part.isEmpty())
            continue;
        if (path.isEmpty()) {
            path = ConnectionKey(part);
        } else {
            // A "/" in a name must not split it into two elements: encode the whole name, as
            // the store would encode it as one segment.
            path += u'/' + (part.contains(u'/') ? TMXMLConfig::EncodeSegment(part) : part);
        }
    }
    return path;
}

// For path "Connection0/sales", element "Name", index 2 and value "Value" this gives
// "Connection0/sales/Name2/Value". All four texts go into one arg call, so a "%1" inside a
// database name is not taken for a placeholder, as it could be with chained calls.
QString TQueryConfig::QueryKey(const QString &Path, const char *Element, int Index,
                               const char *Value) const
{
    return QStringLiteral("%1/%2%3/%4")
        .arg(Path, QLatin1String(Element), QString::number(Index), QLatin1String(Value));
}

int TQueryConfig::GetCount(const QString &Connection, const QString &Database,
                           const QString &Schema)
{
    const QString path = QueryPath(Connection, Database, Schema);
    // The "%1" is left in the second path on purpose: the store receives a pattern for the names,
    // not the path of one entry.
    return m_store->GetItemCount(path + QStringLiteral("/Count"), path + QStringLiteral("/Name%1"));
}

// Changes the number only. Entries at or above it stay in the store but are no longer reached by
// the searches, which stop at the count.
void TQueryConfig::SetCount(const QString &Connection, const QString &Database,
                            const QString &Schema, int Value)
{
    m_store->SetInt(QueryPath(Connection, Database, Schema) + QStringLiteral("/Count"), Value);
}

QString TQueryConfig::GetQueryName(const QString &Connection, const QString &Database,
                                   const QString &Schema, int Index)
{
    const QString path = QueryPath(Connection, Database, Schema);
    // The ByName methods pass -1 for an unknown name, which reads as empty text here. The path is
    // built before this test, so the connection is registered in either case.
    if (Index < 0)
        return QString();
    return m_store->GetText(QueryKey(path, "Name", Index, "Value"), QString());
}

// Touches the name element only; text, date and size stay. The count is not raised either, so a
// name written at a new index needs SetCount afterwards, as AddQuery does.
void TQueryConfig::SetQueryName(const QString &Connection, const QString &Database,
                                const QString &Schema, int Index, const QString &Value)
{
    const QString path = QueryPath(Connection, Database, Schema);
    if (Index >= 0)
        m_store->SetText(QueryKey(path, "Name", Index, "Value"), Value);
}

// An empty result can mean a negative index, a missing entry or a query stored with empty text.
QString TQueryConfig::GetQuerySQL(const QString &Connection, const QString &Database,
                                  const QString &Schema, int Index)
{
    const QString path = QueryPath(Connection, Database, Schema);
    if (Index < 0)
        return QString();
    return m_store->GetText(QueryKey(path, "Query", Index, "Value"), QString());
}

void TQueryConfig::SetQuerySQL(const QString &Connection, const QString &Database,
                               const QString &Schema, int Index, const QString &Value)
{
    const QString path = QueryPath(Connection, Database, Schema);
    if (Index < 0)
        return;
    // Date and size are renewed with every text, even an unchanged one. A caller that wants to
    // keep another date or size must set it after the text, or it is overwritten here.
    m_store->SetText(QueryKey(path, "Query", Index, "Value"), Value);
    m_store->SetText(QueryKey(path, "Query", Index, "Date"), DateText());
    m_store->SetText(QueryKey(path, "Query", Index, "Size"), SizeText(Value));
}

// The date comes back as the text that was stored; it is not parsed or put into the current
// locale's format.
QString TQueryConfig::GetQueryDate(const QString &Connection, const QString &Database,
                                   const QString &Schema, int Index)
{
    const QString path = QueryPath(Connection, Database, Schema);
    if (Index < 0)
        return QString();
    return m_store->GetText(QueryKey(path, "Query", Index, "Date"), QString());
}

// Replaces the date that SetQuerySQL wrote, with any text; the format is not checked.
void TQueryConfig::SetQueryDate(const QString &Connection, const QString &Database,
                                const QString &Schema, int Index, const QString &Value)
{
    const QString path = QueryPath(Connection, Database, Schema);
    if (Index >= 0)
        m_store->SetText(QueryKey(path, "Query", Index, "Date"), Value);
}

QString TQueryConfig::GetQuerySize(const QString &Connection, const QString &Database,
                                   const QString &Schema, int Index)
{
    const QString path = QueryPath(Connection, Database, Schema);
    if (Index < 0)
        return QString();
    return m_store->GetText(QueryKey(path, "Query", Index, "Size"), QString());
}

// Stores the given text as it is, without comparing it with the length of the query.
void TQueryConfig::SetQuerySize(const QString &Connection, const QString &Database,
                                const QString &Schema, int Index, const QString &Value)
{
    const QString path = QueryPath(Connection, Database, Schema);
    if (Index >= 0)
        m_store->SetText(QueryKey(path, "Query", Index, "Size"), Value);
}

// Compares exactly, including case, unlike QueryExists. If a name occurs twice, the lower index is
// returned, so the ByName methods work on the first one.
int TQueryConfig::IndexOfQuery(const QString &Connection, const QString &Database,
                               const QString &Schema, const QString &Name)
{
    const int count = GetCount(Connection, Database, Schema);
    for (int j = 0; j < count; ++j) {
        if (GetQueryName(Connection, Database, Schema, j) == Name)
            return j;
    }
    return -1;
}

QString TQueryConfig::GetQuerySQLByName(const QString &Connection, const QString &Database,
                                        const QString &Schema, const QString &Name)
{
    return GetQuerySQL(Connection, Database, Schema,
                       IndexOfQuery(Connection, Database, Schema, Name));
}

QString TQueryConfig::GetQueryDateByName(const QString &Connection, const QString &Database,
                                         const QString &Schema, const QString &Name)
{
    return GetQueryDate(Connection, Database, Schema,
                        IndexOfQuery(Connection, Database, Schema, Name));
}

QString TQueryConfig::GetQuerySizeByName(const QString &Connection, const QString &Database,
                                         const QString &Schema, const QString &Name)
{
    return GetQuerySize(Connection, Database, Schema,
                        IndexOfQuery(Connection, Database, Schema, Name));
}

// Changes an existing query only: for an unknown name the index is -1 and SetQuerySQL writes
// nothing. New queries go in through AddQuery.
void TQueryConfig::SetQuerySQLByName(const QString &Connection, const QString &Database,
                                     const QString &Schema, const QString &Name,
                                     const QString &Value)
{
    SetQuerySQL(Connection, Database, Schema, IndexOfQuery(Connection, Database, Schema, Name),
                Value);
}

void TQueryConfig::SetQueryDateByName(const QString &Connection, const QString &Database,
                                      const QString &Schema, const QString &Name,
                                      const QString &Value)
{
    SetQueryDate(Connection, Database, Schema, IndexOfQuery(Connection, Database, Schema, Name),
                 Value);
}

void TQueryConfig::SetQuerySizeByName(const QString &Connection, const QString &Database,
                                      const QString &Schema, const QString &Name,
                                      const QString &Value)
{
    SetQuerySize(Connection, Database, Schema, IndexOfQuery(Connection, Database, Schema, Name),
                 Value);
}

// Ignores ASCII case, so "ORDERS" exists when "Orders" is stored, although IndexOfQuery gives -1
// for "ORDERS". A true result therefore does not promise that the ByName methods find that
// spelling.
bool TQueryConfig::QueryExists(const QString &Connection, const QString &Database,
                               const QString &Schema, const QString &Name)
{
    const int count = GetCount(Connection, Database, Schema);
    for (int j = 0; j < count; ++j) {
        if (sameTextAscii(GetQueryName(Connection, Database, Schema, j), Name))
            return true;
    }
    return false;
}

// Appends without looking for the same name; a caller that wants unique names asks QueryExists
// first. With three queries stored, the new one goes to index 3 and the count becomes 4.
void TQueryConfig::AddQuery(const QString &Connection, const QString &Database,
                            const QString &Schema, const QString &Name, const QString &SQL)
{
    const int j = GetCount(Connection, Database, Schema);
    SetQueryName(Connection, Database, Schema, j, Name);
    SetQuerySQL(Connection, Database, Schema, j, SQL);
    // The count is raised last, once the name and the text are in place, so it does not cover an
    // entry still to be written.
    SetCount(Connection, Database, Schema, j + 1);
    Flush();
}

void TQueryConfig::DeleteQuery(const QString &Connection, const QString &Database,
                               const QString &Schema, int Index)
{
    const int count = GetCount(Connection, Database, Schema);
    // This also catches the -1 that DeleteQueryByName passes for an unknown name; nothing is
    // changed or flushed then.
    if (Index < 0 || Index >= count)
        return;
    const QString path = QueryPath(Connection, Database, Schema);
    // Names a whole element without the value below it, such as "Connection0/sales/Query2", so
    // that text, date and size move or go together.
    auto element = [&path](const char *kind, int j) {
        return QStringLiteral("%1/%2%3").arg(path, QLatin1String(kind), QString::number(j));
    };
    // Moved queries keep their own dates and sizes: their texts did not change.
    for (int j = Index + 1; j < count; ++j) {
        // Closes the gap from the lowest index up, so each entry is copied down before its own
        // place is overwritten. With four queries and Index 1, entry 2 goes to 1 and 3 to 2.
        m_store->CopyPath(element("Name", j), element("Name", j - 1));
        m_store->CopyPath(element("Query", j), element("Query", j - 1));
    }
    // After the move the last entry is a duplicate of the one before it, or the deleted query
    // itself when Index was the last; either way it goes.
    m_store->DeletePath(element("Name", count - 1));
    m_store->DeletePath(element("Query", count - 1));
    SetCount(Connection, Database, Schema, count - 1);
    Flush();
}

void TQueryConfig::DeleteQueryByName(const QString &Connection, const QString &Database,
                                     const QString &Schema, const QString &Name)
{
    DeleteQuery(Connection, Database, Schema, IndexOfQuery(Connection, Database, Schema, Name));
}

// Only the name changes; the query keeps its index, text, date and size. The new name is not
// compared with the others, so that check is left to the caller.
void TQueryConfig::RenameQueryByName(const QString &Connection, const QString &Database,
                                     const QString &Schema, const QString &OldName,
                                     const QString &NewName)
{
    const int j = IndexOfQuery(Connection, Database, Schema, OldName);
    if (j >= 0)
        SetQueryName(Connection, Database, Schema, j, NewName);
    // Runs even when the old name was not found, and so also writes changes that earlier setters
    // left pending.
    Flush();
}

// Only the name in the connection list changes, and the queries stay under the same numbered key.
// An empty or equal new name and an unknown old one do nothing. The change waits for Flush or the
// destructor.
void TQueryConfig::RenameConnection(const QString &OldName, const QString &NewName)
{
    if (NewName.isEmpty() || NewName == OldName)
        return;
    const int k = IndexOfConnection(OldName);
    if (k >= 0)
        SetConnectionName(k, NewName);
}

void TQueryConfig::Flush()
{
    m_store->Flush();
}

// Counts UTF-8 bytes, not characters, so "é" counts as 2. Whole kilobytes are rounded down: 1023
// bytes give "1023 B", 1024 give "1 KB" and 2047 still give "1 KB".
QString TQueryConfig::SizeText(const QString &SQL)
{
    const qsizetype bytes = SQL.toUtf8().size();
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    return QStringLiteral("%1 KB").arg(bytes / 1024);
}

// Joins the default locale's short date and long time with a space. The stored text thus depends
// on the locale in use when the query was saved, and it does not sort by time.
QString TQueryConfig::DateText()
{
    const QLocale locale;
    return locale.toString(QDateTime::currentDateTime(),
                           locale.dateFormat(QLocale::ShortFormat) + u' ' +
                               locale.timeFormat(QLocale::LongFormat));
}
