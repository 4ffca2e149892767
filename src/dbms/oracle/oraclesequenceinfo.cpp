/*
 * Loads one Oracle sequence from the catalogue into a record, and turns a pair of such records
 * into a script. The generator compares New with Old field by field and writes a clause for a
 * difference; an Old with an empty name switches it from ALTER to CREATE. A changed last number of
 * an existing sequence is not a clause: it becomes three statements placed ahead of the main one,
 * which step the sequence by the difference and then set its increment again. Grants come last in
 * both loading and writing.
 */
#include "dbms/oracle/oraclesequenceinfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/oracle/oraclegrants.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

namespace
{

constexpr TDatabaseKind Ora = DatabaseKind::Oracle;

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}

QString SequenceName(const TOracleSequenceInfo &Info)
{
    return QuoteQualifiedName({Info.SchemaName, Info.SequenceName}, Ora);
}

// A number the move computes with; anything else would move the sequence by a wrong amount.
qint64 MoveNumber(const QString &Text)
{
    // The number must fit a signed 64-bit integer. Empty text, a fraction or a longer number fails
    // the conversion and throws, even though Oracle itself allows sequence values of more digits
    // than that.
    bool ok = false;
    const qint64 value = Text.trimmed().toLongLong(&ok);
    if (!ok)
        throw Exception(UIStrings::OraSeqCannotMove(Text));
    return value;
}

} // namespace

void ClearOracleSequenceInfo(TOracleSequenceInfo &Info)
{
    Info = TOracleSequenceInfo();
}

QString OracleSequenceSQL(const QString &Schema, const QString &Name)
{
    // The numbers are cast to text on the server, so that values too long for a 64-bit integer or
    // a double still arrive digit for digit.
    return QStringList{
        QStringLiteral("SELECT SEQUENCE_OWNER, SEQUENCE_NAME,CAST(INCREMENT_BY AS VARCHAR2(38)) "
                       "AS INCREMENT_BY,"),
        QStringLiteral("CAST(LAST_NUMBER AS VARCHAR2(38)) AS LAST_NUMBER,CAST(MIN_VALUE AS "
                       "VARCHAR2(38)) AS MIN_VALUE,"),
        QStringLiteral("CAST(MAX_VALUE AS VARCHAR2(38)) AS MAX_VALUE,CAST(CACHE_SIZE AS "
                       "VARCHAR2(38)) AS CACHE_SIZE,CYCLE_FLAG,ORDER_FLAG"),
        QStringLiteral("FROM SYS.ALL_SEQUENCES"),
        "WHERE SEQUENCE_OWNER=" + Literal(Schema) + " AND SEQUENCE_NAME=" + Literal(Name)}
        .join(u'\n');
}

bool LoadOracleSequenceInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                            TOracleSequenceInfo &Info)
{
    ClearOracleSequenceInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(OracleSequenceSQL(Schema, Name));
        if (!query.Eof()) {
            const auto text = [&](const char *Field) {
                return query.FieldByName(QString::fromLatin1(Field))->AsString();
            };
            Info.SchemaName = text("SEQUENCE_OWNER");
            Info.SequenceName = text("SEQUENCE_NAME");
            Info.IncrementBy = text("INCREMENT_BY");
            Info.LastNumber = text("LAST_NUMBER");
            Info.MinValue = text("MIN_VALUE");
            Info.MaxValue = text("MAX_VALUE");
            Info.CacheSize = text("CACHE_SIZE");
            // The catalogue reports a sequence without a cache as size 0, so the flag is derived
            // from the size.
            Info.UseCache = !Info.CacheSize.isEmpty() && Info.CacheSize != QLatin1String("0");
            Info.IsCycled = text("CYCLE_FLAG") == QLatin1String("Y");
            Info.IsOrdered = text("ORDER_FLAG") == QLatin1String("Y");
        }
        query.Close();
        // The grants reuse the same query object, which is why it is closed first. They are asked
        // for even when the sequence gave no row.
        LoadOracleObjectGrants(query, Schema, Name, Info.Privileges);
        return true;
    } catch (const std::exception &E) {
        // A failure while reading the grants also ends here, after the fields were filled, so the
        // record is emptied again rather than handed back half loaded.
        ClearOracleSequenceInfo(Info);
        ShowLoadError(E);
        return false;
    }
}

bool OracleSequenceMoves(const TOracleSequenceInfo &New, const TOracleSequenceInfo &Old)
{
    // The order of the tests matters because MoveNumber throws. A new sequence and an unchanged
    // text never reach it, and the numeric comparison then keeps "07" against "7" from counting as
    // a move.
    return !Old.SequenceName.isEmpty() && New.LastNumber != Old.LastNumber &&
           MoveNumber(New.LastNumber) != MoveNumber(Old.LastNumber);
}

QString OracleSequenceRestoreIncrementSQL(const TOracleSequenceInfo &Old)
{
    return "ALTER SEQUENCE " + SequenceName(Old) + " INCREMENT BY " + Old.IncrementBy + u';';
}

QStringList GenerateOracleSequenceSQL(const TOracleSequenceInfo &New,
                                      const TOracleSequenceInfo &Old)
{
    const bool create = Old.SequenceName.isEmpty();
    const QString name = SequenceName(New);
    QStringList result;
    result << (create ? "CREATE SEQUENCE " : "ALTER SEQUENCE ") + name;
    // A CREATE is complete without any clause, whereas an ALTER needs at least one. The flag
    // therefore starts true only for a create and is otherwise raised by the first clause written.
    bool changed = create;
    const auto line = [&](const QString &Text) {
        changed = true;
        result << Text;
    };
    if (New.IncrementBy != Old.IncrementBy && !New.IncrementBy.isEmpty())
        line("INCREMENT BY " + New.IncrementBy);
    // Only a create gets START WITH; for an existing sequence the same field is handled by the
    // move further down.
    if (create && New.LastNumber != Old.LastNumber && !New.LastNumber.isEmpty())
        line("START WITH " + New.LastNumber);
    if (New.MinValue != Old.MinValue)
        line(New.MinValue.isEmpty() ? QStringLiteral("NOMINVALUE") : "MINVALUE " + New.MinValue);
    if (New.MaxValue != Old.MaxValue)
        line(New.MaxValue.isEmpty() ? QStringLiteral("NOMAXVALUE") : "MAXVALUE " + New.MaxValue);
    // The size counts only while caching is on: going from 0 to 20 writes CACHE 20. Once caching
    // is switched off, a size left in the record is ignored and NOCACHE is written.
    if (New.UseCache) {
        if (New.CacheSize != Old.CacheSize && !New.CacheSize.isEmpty())
            line("CACHE " + New.CacheSize);
    } else if (New.UseCache != Old.UseCache) {
        line(QStringLiteral("NOCACHE"));
    }
    if (New.IsCycled != Old.IsCycled)
        line(New.IsCycled ? QStringLiteral("CYCLE") : QStringLiteral("NOCYCLE"));
    if (New.IsOrdered != Old.IsOrdered)
        line(New.IsOrdered ? QStringLiteral("ORDER") : QStringLiteral("NOORDER"));
    EndOracleStatement(result, changed);

    if (OracleSequenceMoves(New, Old)) {
        qint64 difference = 0;
        // Both numbers can be valid and their difference still not fit: 9223372036854775807 minus
        // -1 overflows, and throws instead of wrapping round to a wrong step.
        if (__builtin_sub_overflow(MoveNumber(New.LastNumber), MoveNumber(Old.LastNumber),
                                   &difference))
            throw Exception(UIStrings::OraSeqCannotMove(New.LastNumber));
        // An emptied increment is not written; the move still gives the sequence one back.
        const QString increment = New.IncrementBy.isEmpty() ? Old.IncrementBy : New.IncrementBy;
        if (increment.isEmpty())
            throw Exception(UIStrings::OraSeqIncrementRequired());
        // Each prepend goes in front of the one before, so these lines read in reverse. Moving 100
        // to 150 with increment 1 gives INCREMENT BY 50, then NEXTVAL, then INCREMENT BY 1,
        // followed by the main statement.
        result.prepend("ALTER SEQUENCE " + name + " INCREMENT BY " + increment + u';');
        result.prepend("SELECT " + name + ".NEXTVAL FROM DUAL;");
        result.prepend("ALTER SEQUENCE " + name + " INCREMENT BY " +
                       QString::number(difference) + u';');
    }

    // Grants are appended after everything else because a new sequence has to exist before a
    // privilege on it can be granted.
    AppendOracleGrants(result, GenerateOracleObjectGrantsSQL(New.SchemaName, New.SequenceName,
                                                             New.Privileges, Old.Privileges));
    return result;
}

QStringList GenerateOracleSequenceCreateSQL(const TOracleSequenceInfo &Info)
{
    return GenerateOracleSequenceSQL(Info, TOracleSequenceInfo());
}
