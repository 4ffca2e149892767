/*
 * Reads one exception's row from RDB$EXCEPTIONS into a record, and compares two such records to
 * write the statements between them. Creation goes through the same comparison with an empty old
 * record, so both scripts follow one set of rules. The generators only return text; nothing here
 * runs it.
 */
#include "dbms/firebird/firebirdexceptioninfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "dbms/firebird/firebirdddltext.h"
#include "platform/dataset/field.h"

void ClearFirebirdExceptionInfo(TFirebirdExceptionInfo &Info)
{
    Info = TFirebirdExceptionInfo();
}

QString FirebirdExceptionSQL(const QString &Name)
{
    return QStringList{QStringLiteral("SELECT RDB$EXCEPTION_NAME,RDB$MESSAGE"),
                       QStringLiteral(",RDB$DESCRIPTION"), QStringLiteral("FROM RDB$EXCEPTIONS"),
                       "WHERE RDB$EXCEPTION_NAME=" + FirebirdLiteral(Name)}
        .join(u'\n');
}

bool LoadFirebirdExceptionInfo(TMConnection *Connection, const QString &Name,
                               TFirebirdExceptionInfo &Info)
{
    // Tested before the clear, so without a connection Info keeps what it held.
    if (!Connection)
        return false;
    ClearFirebirdExceptionInfo(Info);
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(FirebirdExceptionSQL(Name));
        if (!query.Eof()) {
            Info.Name = TrimCatalogName(
                query.FieldByName(QStringLiteral("RDB$EXCEPTION_NAME"))->AsString());
            Info.Message = query.FieldByName(QStringLiteral("RDB$MESSAGE"))->AsString();
            Info.Comment = TrimLeadingBlankLines(
                query.FieldByName(QStringLiteral("RDB$DESCRIPTION"))->AsString());
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

QStringList GenerateFirebirdExceptionSQL(const TFirebirdExceptionInfo &New,
                                         const TFirebirdExceptionInfo &Old)
{
    QStringList result;
    // This return comes before the comments are compared, so without a message a changed comment
    // writes nothing either.
    if (New.Message.isEmpty())
        return result;
    const QString q = FirebirdQuotedName(New.Name);
    bool written = false;
    // An empty old name alone decides for CREATE. With the message "a" changed to "b" and the same
    // comment, the result is the ALTER line and an empty line.
    if (Old.Name.isEmpty()) {
        result << "CREATE EXCEPTION " + q + u' ' + FirebirdLiteral(New.Message) + u';';
        written = true;
    } else if (New.Message != Old.Message) {
        result << "ALTER EXCEPTION " + q + u' ' + FirebirdLiteral(New.Message) + u';';
        written = true;
    }
    if (written)
        result << QString();
    // Compared apart from the message, so a change of the comment alone gives this one statement,
    // and an emptied comment is written too.
    if (New.Comment != Old.Comment)
        result << "COMMENT ON EXCEPTION " + q + " IS " + FirebirdLiteral(New.Comment) + u';';
    return result;
}

QStringList GenerateFirebirdExceptionCreateSQL(const TFirebirdExceptionInfo &Info)
{
    return GenerateFirebirdExceptionSQL(Info, TFirebirdExceptionInfo());
}
