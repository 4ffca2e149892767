/*
 * Loads the Java source stored under an Oracle schema, writes the CREATE JAVA statement, and
 * supplies the SQL for a table that can hold its binary content. Using decides where the content
 * comes from: a server file, the work table or the source text itself. With the work table the
 * order matters: create it, insert the content, run the CREATE JAVA statement that selects from
 * it, then drop it. Loading and generating agree on the resolver being kept without its outer
 * parentheses.
 */
#include "dbms/oracle/oraclejavainfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "platform/dataset/field.h"

#include <QRandomGenerator>

namespace
{

constexpr TDatabaseKind Ora = DatabaseKind::Oracle;

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}

// Shared by the create, insert, drop and USING BLOB texts, so all of them quote the table's name
// in the same way.
QString WorkTableName(const QString &Owner, const QString &WorkTable)
{
    return QuoteQualifiedName({Owner, WorkTable}, Ora);
}

} // namespace

void ClearOracleJavaInfo(TOracleJavaInfo &Info)
{
    Info = TOracleJavaInfo();
}

// DBMS_JAVA.RESOLVER is evaluated for the matching row of ALL_OBJECTS, so a source that does not
// exist gives no row rather than an error from the function.
QString OracleJavaResolverSQL(const QString &Schema, const QString &Name)
{
    return QStringList{QStringLiteral("SELECT DBMS_JAVA.RESOLVER(O.OBJECT_NAME, O.OWNER, "
                                      "O.OBJECT_TYPE) AS RESOLVERS"),
                       QStringLiteral("FROM ALL_OBJECTS O"),
                       "WHERE O.OWNER=" + Literal(Schema) + " AND O.OBJECT_NAME=" + Literal(Name) +
                           " AND O.OBJECT_TYPE='JAVA SOURCE'"}
        .join(u'\n');
}

QString OracleJavaSourceSQL(const QString &Schema, const QString &Name)
{
    // Only the source: the class compiled from it bears the same name and would repeat every
    // line.
    return QStringList{QStringLiteral("SELECT S.TEXT"), QStringLiteral("FROM ALL_OBJECTS O"),
                       QStringLiteral("LEFT JOIN ALL_SOURCE S ON S.OWNER=O.OWNER AND "
                                      "S.NAME=O.OBJECT_NAME AND S.TYPE=O.OBJECT_TYPE"),
                       "WHERE O.OWNER=" + Literal(Schema) + " AND O.OBJECT_NAME=" + Literal(Name) +
                           " AND O.OBJECT_TYPE='JAVA SOURCE'",
                       QStringLiteral("ORDER BY S.LINE")}
        .join(u'\n');
}

bool LoadOracleJavaInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                        TOracleJavaInfo &Info)
{
    // Info is cleared first, so a name that is not found returns true with an empty resolver and
    // source. After false its content must not be relied on, as an error in the second query comes
    // after the resolver was set.
    ClearOracleJavaInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(OracleJavaResolverSQL(Schema, Name));
        if (!query.Eof()) {
            Info.Resolver = query.FieldByName(QStringLiteral("RESOLVERS"))->AsString();
            // The generator writes "RESOLVER(" and ")" itself, so one outer pair is removed here:
            // "((* SCOTT) (* PUBLIC))" is kept as "(* SCOTT) (* PUBLIC)". The size test keeps a
            // lone parenthesis from being taken as a pair.
            if (Info.Resolver.size() >= 2 && Info.Resolver.startsWith(u'(') &&
                Info.Resolver.endsWith(u')'))
                Info.Resolver = Info.Resolver.mid(1, Info.Resolver.size() - 2);
        }
        query.Close();
        query.OpenSQL(OracleJavaSourceSQL(Schema, Name));
        // Selects the branch of GenerateOracleJavaSQL that writes the source text after AS, which
        // is the form loaded here.
        Info.Using = 2;
        QString source;
        while (!query.Eof()) {
            source += query.FieldByName(QStringLiteral("TEXT"))->AsString();
            query.Next();
        }
        query.Close();
        Info.Source = ToLFLineBreaks(TrimLeadingBlankLines(source));
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

// The mask keeps 48 random bits, which fill at most 12 hexadecimal digits, and zeros pad shorter
// values so the length stays the same: 0x1A2B gives JAVA$LOB$000000001A2B. The digits come out in
// lower case, hence toUpper.
QString NewOracleJavaWorkTable()
{
    // 21 characters: within the 30 that servers before 12.2 allow.
    return QStringLiteral("JAVA$LOB$%1")
        .arg(QRandomGenerator::system()->generate64() & 0xFFFFFFFFFFFFull, 12, 16, QChar(u'0'))
        .toUpper();
}

// The statement is written whole from New, as CREATE OR REPLACE leaves no partial change to work
// out. An object type other than the three Java ones gives an empty list.
QStringList GenerateOracleJavaSQL(const TOracleJavaInfo &New, const TOracleJavaInfo &Old)
{
    Q_UNUSED(Old);
    QString head = QStringLiteral("CREATE OR REPLACE");
    if (New.Compile)
        head += QStringLiteral(" AND COMPILE");
    if (New.NoForce)
        head += QStringLiteral(" NOFORCE");
    QStringList result;
    // A class is given only its schema, because its name comes from the class file itself; a
    // source and a resource are named in the statement.
    if (New.ObjectType == ItemType::JavaSource)
        result << head + " JAVA SOURCE NAMED " + QuoteQualifiedName({New.Owner, New.Name}, Ora);
    else if (New.ObjectType == ItemType::JavaClass)
        result << head + " JAVA CLASS SCHEMA " + QuoteQualifiedName({New.Owner}, Ora);
    else if (New.ObjectType == ItemType::JavaResource)
        result << head + " JAVA RESOURCE NAMED " + QuoteQualifiedName({New.Owner, New.Name}, Ora);
    else
        return {};
    // Remembers the length of the bare head, so the end of the function can tell whether any
    // clause followed it.
    const qsizetype headLines = result.size();
    if (!New.InvokerRights.isEmpty())
        result << "AUTHID " + New.InvokerRights;
    if (!New.Resolver.isEmpty())
        result << "RESOLVER(" + New.Resolver + u')';
    switch (New.Using) {
    case 0:
        // The directory is a database object and is quoted as a name, while the file name is an
        // ordinary string literal.
        result << "USING BFILE(" + QuoteQualifiedName({New.Directory}, Ora) + ", " +
                      Literal(New.ServerFile) + u')';
        break;
    case 1:
        result << "USING BLOB (SELECT " + QuoteQualifiedName({QStringLiteral("LOB")}, Ora) +
                      " FROM " + WorkTableName(New.Owner, New.WorkTable) + u')';
        break;
    case 2:
        // Each source line becomes its own list entry. Even an empty source adds two entries, "AS"
        // and an empty line, so this branch never counts as having no clause.
        result << QStringLiteral("AS") << ToLFLineBreaks(New.Source).split(u'\n');
        break;
    default:
        break;
    }
    // A head without any clause is not a complete statement, so nothing is returned.
    if (result.size() == headLines)
        return {};
    return result;
}

QStringList GenerateOracleJavaCreateSQL(const TOracleJavaInfo &Info)
{
    return GenerateOracleJavaSQL(Info, TOracleJavaInfo());
}

// The single BLOB column is called LOB here, in the insert and in the USING BLOB subquery; a new
// name would have to be changed in all three.
QString OracleJavaWorkTableCreateSQL(const QString &Owner, const QString &WorkTable)
{
    return "CREATE TABLE " + WorkTableName(Owner, WorkTable) + u'(' +
           QuoteName(QStringLiteral("LOB"), Ora) + " BLOB)";
}

// The content is bound through the parameter :LOB, as binary data cannot be written into the
// statement as text.
QString OracleJavaWorkTableInsertSQL(const QString &Owner, const QString &WorkTable)
{
    return "INSERT INTO " + WorkTableName(Owner, WorkTable) + u'(' +
           QuoteName(QStringLiteral("LOB"), Ora) + ") VALUES(:LOB)";
}

// PURGE removes the table at once instead of moving it to the recycle bin, where its content would
// go on taking space.
QString OracleJavaWorkTableDropSQL(const QString &Owner, const QString &WorkTable)
{
    return "DROP TABLE " + WorkTableName(Owner, WorkTable) + " PURGE";
}
