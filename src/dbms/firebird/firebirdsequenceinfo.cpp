/*
 * Loads one Firebird generator with its current value and comment, and builds the statements that
 * create it or bring an existing one to an edited state. The value is kept as text on the way in
 * and out, and is checked as a number only when a SET GENERATOR statement is written. The create
 * script is the change script run against an empty old definition.
 */
#include "dbms/firebird/firebirdsequenceinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "dbms/firebird/firebirdddltext.h"
#include "dbms/firebird/firebirdlistings.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

void ClearFirebirdSequenceInfo(TFirebirdSequenceInfo &Info)
{
    Info = TFirebirdSequenceInfo();
}

// GEN_ID with a step of 0 reads the value without moving the generator. The name is needed in two
// forms, as an identifier inside GEN_ID and as a text literal in the WHERE clause.
QString FirebirdSequenceSQL(int Version, const QString &Name)
{
    return QStringList{
        "SELECT RDB$GENERATOR_NAME, GEN_ID(" + FirebirdQuotedName(Name) + ", 0) AS GEN_VALUE",
        Version >= FirebirdDescriptionVersion ? QStringLiteral(",RDB$DESCRIPTION AS COMMENT")
                                              : QStringLiteral(",'' AS COMMENT"),
        QStringLiteral("FROM RDB$GENERATORS"), "WHERE RDB$GENERATOR_NAME=" + FirebirdLiteral(Name)}
        .join(u'\n');
}

bool LoadFirebirdSequenceInfo(TMConnection *Connection, const QString &Name,
                              TFirebirdSequenceInfo &Info)
{
    if (!Connection)
        return false;
    // Cleared before the lookup, so a generator that does not exist comes back as an empty Info
    // with the result true.
    ClearFirebirdSequenceInfo(Info);
    try {
        TMReadOnlyQuery query(Connection);
        // GEN_ID of a name that is no generator fails: only look for one that exists.
        query.OpenSQL(QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME=") +
                      FirebirdLiteral(Name));
        const bool exists = !query.Eof();
        query.Close();
        if (!exists)
            return true;
        query.OpenSQL(FirebirdSequenceSQL(Connection->ServerVersionNumber(), Name));
        if (!query.Eof()) {
            Info.Name = TrimCatalogName(
                query.FieldByName(QStringLiteral("RDB$GENERATOR_NAME"))->AsString());
            Info.Value = query.FieldByName(QStringLiteral("GEN_VALUE"))->AsString();
            Info.Comment =
                TrimLeadingBlankLines(query.FieldByName(QStringLiteral("COMMENT"))->AsString());
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

namespace
{

// SET GENERATOR takes a 64-bit integer; anything else typed would reach the statement as SQL.
QString GeneratorValue(const QString &Value)
{
    bool ok = false;
    // The number is written back from its parsed form: " 007 " becomes 7, while
    // 9223372036854775808 is one above the 64-bit range and throws.
    const qlonglong number = Value.trimmed().toLongLong(&ok);
    if (!ok)
        throw Exception(UIStrings::FbGeneratorValueInvalid(Value.trimmed()));
    return QString::number(number);
}

} // namespace

QStringList GenerateFirebirdSequenceSQL(const TFirebirdSequenceInfo &New,
                                        const TFirebirdSequenceInfo &Old)
{
    const QString q = FirebirdQuotedName(New.Name);
    const bool creating = Old.Name.isEmpty();
    const QString value = New.Value.trimmed();
    QStringList result;
    bool written = false;
    if (creating) {
        result << "CREATE GENERATOR " + q + u';';
        if (!value.isEmpty())
            result << "SET GENERATOR " + q + " TO " + GeneratorValue(value) + u';';
        // Marks that a statement on the generator itself was written, so that an empty line sets
        // it apart from the comment. A change of comment alone gets no such line.
        written = true;
    } else if (!value.isEmpty() && value != Old.Value) {
        // An emptied value keeps the generator where it is.
        result << "SET GENERATOR " + q + " TO " + GeneratorValue(value) + u';';
        written = true;
    }
    if (written)
        result << QString();
    // An emptied comment differs from the old one as well, so the statement is written with an
    // empty text.
    if ((creating && !New.Comment.isEmpty()) || New.Comment != Old.Comment)
        result << "COMMENT ON GENERATOR " + q + " IS " + FirebirdLiteral(New.Comment) + u';';
    return result;
}

QStringList GenerateFirebirdSequenceCreateSQL(const TFirebirdSequenceInfo &Info)
{
    return GenerateFirebirdSequenceSQL(Info, TFirebirdSequenceInfo());
}
