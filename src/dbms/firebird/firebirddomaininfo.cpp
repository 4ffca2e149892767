/*
 * Reads a Firebird domain from the system tables, renders it as SQL clauses and works out the
 * statements that lead from one definition to another. A load runs the catalogue query, fills the
 * info field by field and finally reduces the stored default and check to what a user would type.
 * The clause functions go the other way and put keywords, quotes and sizes back. The generator
 * mostly compares these rendered clauses, not the raw fields, so a change to a clause text also
 * changes what counts as an edit.
 */
#include "dbms/firebird/firebirddomaininfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/firebird/firebirdddltext.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QRegularExpression>

#include <cstdlib>

void ClearFirebirdDomainInfo(TFirebirdDomainInfo &Info)
{
    Info = TFirebirdDomainInfo();
}

QStringList FirebirdDomainTypes(int Version)
{
    QStringList types{"SMALLINT", "INTEGER", "BIGINT", "FLOAT", "DOUBLE PRECISION",
                      "NUMERIC",  "DECIMAL", "DATE",   "TIME",  "TIMESTAMP",
                      "CHAR",     "VARCHAR", "BLOB"};
    // BOOLEAN is offered only from FirebirdBooleanVersion on, so a Version of 11000000 gets the
    // list without it.
    if (Version >= FirebirdBooleanVersion)
        types << QStringLiteral("BOOLEAN");
    return types;
}

// The order of the CASE branches matters. The DECIMAL and NUMERIC tests stand before the plain
// integer ones, so type 8 with subtype 0 and scale -2 comes out as NUMERIC, while the same type
// with scale 0 falls through to INTEGER. The joins are LEFT joins because a domain without a
// character set must still return its row.
QString FirebirdDomainSQL(const QString &Name)
{
    // Scaled integers of every width are NUMERIC or DECIMAL, also those stored as SMALLINT and
    // those of old databases with subtype 0 and a scale.
    const QStringList S{
        "SELECT F.RDB$FIELD_NAME,",
        "CASE",
        "  WHEN F.RDB$FIELD_TYPE=261 THEN 'BLOB'",
        "  WHEN F.RDB$FIELD_TYPE=14 THEN 'CHAR'",
        "  WHEN F.RDB$FIELD_TYPE=40 THEN 'CSTRING'",
        "  WHEN F.RDB$FIELD_TYPE=11 THEN 'D_FLOAT'",
        "  WHEN F.RDB$FIELD_TYPE=27 THEN 'DOUBLE PRECISION'",
        "  WHEN F.RDB$FIELD_TYPE=10 THEN 'FLOAT'",
        "  WHEN (F.RDB$FIELD_TYPE IN (7,8,16)) AND (F.RDB$FIELD_SUB_TYPE=2) THEN 'DECIMAL'",
        "  WHEN (F.RDB$FIELD_TYPE IN (7,8,16)) AND ((F.RDB$FIELD_SUB_TYPE=1) OR "
        "(F.RDB$FIELD_SCALE<0)) THEN 'NUMERIC'",
        "  WHEN (F.RDB$FIELD_TYPE=8) AND (COALESCE(F.RDB$FIELD_SUB_TYPE,0)=0) THEN 'INTEGER'",
        "  WHEN (F.RDB$FIELD_TYPE=16) AND (COALESCE(F.RDB$FIELD_SUB_TYPE,0)=0) THEN 'BIGINT'",
        "  WHEN F.RDB$FIELD_TYPE=9 THEN 'QUAD'",
        "  WHEN F.RDB$FIELD_TYPE=7 THEN 'SMALLINT'",
        "  WHEN F.RDB$FIELD_TYPE=12 THEN 'DATE'",
        "  WHEN F.RDB$FIELD_TYPE=13 THEN 'TIME'",
        "  WHEN F.RDB$FIELD_TYPE=35 THEN 'TIMESTAMP'",
        "  WHEN F.RDB$FIELD_TYPE=37 THEN 'VARCHAR'",
        "  WHEN F.RDB$FIELD_TYPE=23 THEN 'BOOLEAN'",
        "  ELSE 'UNKNOWN'",
        "  END AS FIELD_TYPE,",
        "  F.RDB$FIELD_TYPE AS STORED_TYPE,",
        "  F.RDB$FIELD_SUB_TYPE,",
        "  F.RDB$SEGMENT_LENGTH,F.RDB$CHARACTER_LENGTH,",
        "  F.RDB$FIELD_PRECISION,F.RDB$FIELD_SCALE,",
        "  C.RDB$CHARACTER_SET_NAME,L.RDB$COLLATION_NAME,",
        "  F.RDB$DEFAULT_SOURCE,F.RDB$NULL_FLAG,",
        "  F.RDB$DIMENSIONS,F.RDB$VALIDATION_SOURCE",
        "  ,F.RDB$DESCRIPTION",
        "  FROM RDB$FIELDS F",
        "  LEFT JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_ID=F.RDB$CHARACTER_SET_ID",
        "  LEFT JOIN RDB$COLLATIONS L ON L.RDB$CHARACTER_SET_ID=C.RDB$CHARACTER_SET_ID AND "
        "L.RDB$COLLATION_ID=F.RDB$COLLATION_ID",
        "  WHERE F.RDB$FIELD_NAME=" + FirebirdLiteral(Name)};
    return S.join(u'\n');
}

namespace
{

QString Text(const TMReadOnlyQuery &Query, const QString &Field)
{
    return Query.FieldByName(Field)->AsString();
}

// The precision of a scaled integer whose catalogue row has none (old databases).
int DefaultPrecision(int StoredType)
{
    // Stored type 7 gives 4 digits, 8 gives 9 and the rest 18, so an old scaled column of type 8
    // with scale -2 becomes NUMERIC(9,2).
    return StoredType == 7 ? 4 : StoredType == 8 ? 9 : 18;
}

// CSTRING counts here for its length and its quoted default, but the character set and collation
// clauses leave it out.
bool IsCharType(const QString &Type)
{
    return Type == u"CHAR" || Type == u"VARCHAR" || Type == u"CSTRING";
}

} // namespace

void ReduceDomainSources(TFirebirdDomainInfo &Info)
{
    const auto options =
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    // The quoted pattern takes everything between the outer quotes, inner doubled quotes and line
    // breaks included. The plain one refuses any quote, so it fits only keywords and numbers such
    // as DEFAULT 0.
    static const QRegularExpression quoted(QStringLiteral("^DEFAULT\\s+'(.*)'$"), options);
    static const QRegularExpression plain(QStringLiteral("^DEFAULT\\s+([^']+)$"), options);
    if (Info.DefaultValue.isEmpty() && Info.Check.isEmpty())
        return;
    QRegularExpressionMatch match = quoted.match(Info.DefaultValue);
    if (!match.hasMatch())
        match = plain.match(Info.DefaultValue);
    // A default that fits neither pattern keeps its whole text.
    if (match.hasMatch())
        Info.DefaultValue = match.captured(1);
    // Unescaping has to follow the capture: DEFAULT 'it''s' is first cut to it''s and then becomes
    // it's.
    Info.DefaultValue = UnescapeSQLString(Info.DefaultValue, DatabaseKind::Firebird, u'\'');
    // The designer writes the condition trimmed: blanks kept here would make an unchanged
    // check look edited.
    const QString condition = FirebirdCheckCondition(Info.Check);
    // The full clause is saved before Check is overwritten with the bare condition. If no
    // condition can be extracted, Check keeps the stored text and CheckSource stays empty.
    if (!condition.isEmpty()) {
        Info.CheckSource = Info.Check;
        Info.Check = condition;
    }
}

bool LoadFirebirdDomainInfo(TMConnection *Connection, const QString &Name,
                            TFirebirdDomainInfo &Info)
{
    if (!Connection)
        return false;
    // Cleared before the query, so nothing of an earlier domain survives in Info. If the second
    // query fails, the fields of the first remain there unreduced; use Info only after a true
    // result.
    ClearFirebirdDomainInfo(Info);
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(FirebirdDomainSQL(Name));
        int dimensions = 0;
        if (!query.Eof()) {
            Info.Name = TrimCatalogName(Text(query, QStringLiteral("RDB$FIELD_NAME")));
            // The CASE gives CHAR of its longest text: the shorter ones come padded.
            Info.DataType = TrimCatalogName(Text(query, QStringLiteral("FIELD_TYPE")));
            // The subtype is kept for BLOB alone, because on scaled integers the same column tells
            // NUMERIC from DECIMAL.
            if (Info.DataType == u"BLOB")
                Info.SubType = query.FieldByName(QStringLiteral("RDB$FIELD_SUB_TYPE"))->AsInteger();
            TField *length = query.FieldByName(QStringLiteral("RDB$CHARACTER_LENGTH"));
            TField *segment = query.FieldByName(QStringLiteral("RDB$SEGMENT_LENGTH"));
            TField *precision = query.FieldByName(QStringLiteral("RDB$FIELD_PRECISION"));
            // Size takes the first column that is not null: character length, then segment length,
            // then precision. A VARCHAR(40) gives 40 from the first, a NUMERIC(9,2) gives 9 from
            // the last.
            Info.Size = !length->IsNull()      ? length->AsInteger()
                        : !segment->IsNull()   ? segment->AsInteger()
                        : !precision->IsNull() ? precision->AsInteger()
                                               : 0;
            // The catalogue keeps the scale as a negative exponent: -2 is stored for NUMERIC(9,2),
            // and the designer shows 2.
            Info.Scale =
                std::abs(query.FieldByName(QStringLiteral("RDB$FIELD_SCALE"))->AsInteger());
            // A scaled type must not be left with size 0, or its text would read NUMERIC(0,2); the
            // stored integer width supplies the precision.
            if ((Info.DataType == u"NUMERIC" || Info.DataType == u"DECIMAL") && Info.Size <= 0)
                Info.Size =
                    DefaultPrecision(query.FieldByName(QStringLiteral("STORED_TYPE"))->AsInteger());
            Info.CharacterSet =
                TrimCatalogName(Text(query, QStringLiteral("RDB$CHARACTER_SET_NAME")));
            Info.Collation = TrimCatalogName(Text(query, QStringLiteral("RDB$COLLATION_NAME")));
            Info.DefaultValue = Text(query, QStringLiteral("RDB$DEFAULT_SOURCE"));
            Info.NotNull = query.FieldByName(QStringLiteral("RDB$NULL_FLAG"))->AsInteger() == 1;
            Info.Check = Text(query, QStringLiteral("RDB$VALIDATION_SOURCE"));
            Info.Comment = TrimLeadingBlankLines(Text(query, QStringLiteral("RDB$DESCRIPTION")));
            dimensions = query.FieldByName(QStringLiteral("RDB$DIMENSIONS"))->AsInteger();
        }
        // The same query object is opened again for the bounds, which is why the dimension count
        // was copied to a local before this close.
        query.Close();
        if (dimensions > 0) {
            query.OpenSQL(QStringLiteral("SELECT RDB$LOWER_BOUND, RDB$UPPER_BOUND\n"
                                         "FROM RDB$FIELD_DIMENSIONS\n"
                                         "WHERE RDB$FIELD_NAME=") +
                          FirebirdLiteral(Name) + QStringLiteral("\nORDER BY RDB$DIMENSION"));
            // One row per dimension in catalogue order, so bounds 1 to 10 and 0 to 4 are joined as
            // 1:10,0:4. This is the form FirebirdArrayBounds produces, which lets the two be
            // compared as text.
            for (; !query.Eof(); query.Next()) {
                if (!Info.ArrayBounds.isEmpty())
                    Info.ArrayBounds += u',';
                Info.ArrayBounds += QString::number(query.Fields()[0]->AsLargeInt()) + u':' +
                                    QString::number(query.Fields()[1]->AsLargeInt());
            }
            query.Close();
        }
        ReduceDomainSources(Info);
        return true;
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
}

QString GetDomainCharsetText(const TFirebirdDomainInfo &Info)
{
    // Only CHAR, VARCHAR and text BLOBs carry the clause. A character set left in Info after the
    // type was switched to INTEGER is therefore ignored.
    const bool takesCharset = Info.DataType == u"CHAR" || Info.DataType == u"VARCHAR" ||
                              (Info.DataType == u"BLOB" && Info.SubType == 1);
    if (!takesCharset || Info.CharacterSet.isEmpty())
        return QString();
    return QStringLiteral("CHARACTER SET ") + FirebirdSymbol(Info.CharacterSet);
}

QString GetDomainCollateText(const TFirebirdDomainInfo &Info)
{
    const bool takesCharset = Info.DataType == u"CHAR" || Info.DataType == u"VARCHAR" ||
                              (Info.DataType == u"BLOB" && Info.SubType == 1);
    // The collation is written only together with a character set, since it belongs to one.
    if (!takesCharset || Info.CharacterSet.isEmpty() || Info.Collation.isEmpty())
        return QString();
    return QStringLiteral("COLLATE ") + FirebirdSymbol(Info.Collation);
}

// Leaves the collation out: CREATE DOMAIN takes COLLATE after the default, NOT NULL and check, so
// the generator adds it last.
QString GetDomainTypeText(const TFirebirdDomainInfo &Info)
{
    const QString &type = Info.DataType;
    QString text;
    if (type == u"NUMERIC" || type == u"DECIMAL") {
        text = type + u'(' + QString::number(Info.Size) + u',' + QString::number(Info.Scale) + u')';
    } else if (IsCharType(type)) {
        text = type + u'(' + QString::number(Info.Size) + u')';
    } else if (type == u"BLOB") {
        QString suffix;
        // Subtypes 0 and -1 add nothing. Subtype 1 with size 80 gives BLOB SUB_TYPE 1 SEGMENT SIZE
        // 80, and with neither set the text is plain BLOB.
        if (Info.SubType > 0)
            suffix = QStringLiteral("SUB_TYPE ") + QString::number(Info.SubType);
        if (Info.Size > 0) {
            if (!suffix.isEmpty())
                suffix += u' ';
            suffix += QStringLiteral("SEGMENT SIZE ") + QString::number(Info.Size);
        }
        text = suffix.isEmpty() ? type : type + u' ' + suffix;
    } else {
        text = type;
    }
    // The bounds follow the type directly and precede the character set, as in VARCHAR(40)[1:10]
    // CHARACTER SET UTF8.
    if (type != u"BLOB" && !Info.ArrayBounds.isEmpty())
        text += u'[' + Info.ArrayBounds + u']';
    const QString charset = GetDomainCharsetText(Info);
    if (!charset.isEmpty())
        text += u' ' + charset;
    return text;
}

QString GetDomainDefaultText(const TFirebirdDomainInfo &Info)
{
    if (Info.DefaultValue.isEmpty())
        return QString();
    const QString &type = Info.DataType;
    const QString upper = Info.DefaultValue.toUpper();
    const QString quoted = QStringLiteral("DEFAULT ") + FirebirdLiteral(Info.DefaultValue);
    // Tested before any quoting, so NULL is a keyword for every type, also for VARCHAR, where
    // other text becomes a string literal.
    if (upper == u"NULL")
        return QStringLiteral("DEFAULT ") + Info.DefaultValue;
    if (type == u"DATE" || type == u"TIME" || type == u"TIMESTAMP") {
        // These three keywords must stay bare to be evaluated by the server; any other date or
        // time default, such as 2020-01-31, is written as a literal.
        if (upper == u"CURRENT_DATE" || upper == u"CURRENT_TIME" || upper == u"CURRENT_TIMESTAMP")
            return QStringLiteral("DEFAULT ") + Info.DefaultValue;
        return quoted;
    }
    if (IsCharType(type))
        return quoted;
    if (type == u"BLOB")
        return QString();
    // Written unquoted, so only a number or one keyword (TRUE, CURRENT_CONNECTION ...) may
    // reach the statement.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?\\s*$"));
    static const QRegularExpression keyword(QStringLiteral("^\\s*[A-Za-z][A-Za-z0-9_$]*\\s*$"));
    // -1.5e3 and TRUE pass, while 1 + 2 raises the error. The exception also leaves the generator,
    // so no partial script is returned.
    if (!number.match(Info.DefaultValue).hasMatch() && !keyword.match(Info.DefaultValue).hasMatch())
        throw Exception(UIStrings::FbDomainDefaultInvalid(Info.DefaultValue, type));
    return QStringLiteral("DEFAULT ") + Info.DefaultValue;
}

bool IsDomainTypeChanged(const TFirebirdDomainInfo &New, const TFirebirdDomainInfo &Old)
{
    // Compares rendered texts so that fields the type does not use have no effect: an INTEGER with
    // Size 0 and one with Size 10 are the same. The character set is already part of the type
    // text, but the collation has to be compared separately.
    return GetDomainTypeText(New) != GetDomainTypeText(Old) ||
           GetDomainCollateText(New) != GetDomainCollateText(Old);
}

QString FirebirdArrayBounds(const QList<QPair<QString, QString>> &Rows)
{
    const auto integer = [](const QString &Text) {
        bool ok = false;
        const qlonglong value = Text.toLongLong(&ok);
        // Text that does not fit into 64 bits fails here in the same way as text that is no
        // number.
        if (!ok)
            throw Exception(UIStrings::FbArrayBoundInvalid(Text));
        return value;
    };
    QStringList parts;
    for (const auto &row : Rows) {
        QString lower = row.first.trimmed();
        QString upper = row.second.trimmed();
        if (lower.isEmpty() && upper.isEmpty())
            continue;
        if (lower.isEmpty())
            lower = QStringLiteral("0");
        const qlonglong low = integer(lower);
        // A row of 3 and an empty upper bound gives 3:4, and an empty lower bound with 5 gives
        // 0:5. Writing the parsed numbers back also normalises input, so 07 becomes 7.
        const qlonglong high = upper.isEmpty() ? low + 1 : integer(upper);
        parts << QString::number(low) + u':' + QString::number(high);
    }
    return parts.join(u',');
}

namespace
{

// ALTER DOMAIN ... TYPE keeps the domain's columns and their data; Firebird takes it for a
// scalar type whose character set stays. It takes no COLLATE and puts the character set's
// default collation back, so a domain with another collation is made anew.
bool TypeAlterableInPlace(const TFirebirdDomainInfo &New, const TFirebirdDomainInfo &Old)
{
    // Both definitions are tested, because neither the old nor the new side may be one of these
    // types, an array or use a non-default collation. The default collation bears the name of its
    // character set: UTF8 with collation UTF8 passes, UTF8 with UNICODE_CI does not.
    for (const TFirebirdDomainInfo *info : {&New, &Old})
        if (info->DataType == u"BLOB" || info->DataType == u"UNKNOWN" ||
            info->DataType == u"QUAD" || info->DataType == u"D_FLOAT" ||
            !info->ArrayBounds.isEmpty() ||
            (!GetDomainCollateText(*info).isEmpty() && info->Collation != info->CharacterSet))
            return false;
    // VARCHAR(20) to VARCHAR(40) in one character set passes. INTEGER to a VARCHAR with a
    // character set does not, as only one side has the clause.
    return GetDomainCharsetText(New) == GetDomainCharsetText(Old) &&
           GetDomainCollateText(New) == GetDomainCollateText(Old);
}

// The clause as the server keeps it while the condition is the one loaded, so that the
// user's spacing and case survive a copy.
QString DomainCheckClause(const TFirebirdDomainInfo &Info)
{
    // The condition is extracted again from the source to see whether it was edited. With the
    // source check (VALUE > 0) and the condition VALUE > 0 the stored clause is reused; after a
    // change to VALUE > 1 a new CHECK is built.
    if (!Info.CheckSource.isEmpty() &&
        FirebirdCheckCondition(Info.CheckSource) == Info.Check.trimmed())
        return Info.CheckSource.trimmed();
    return "CHECK (" + Info.Check + u')';
}

} // namespace

QStringList GenerateFirebirdDomainSQL(const TFirebirdDomainInfo &New,
                                      const TFirebirdDomainInfo &Old)
{
    const QString q = FirebirdQuotedName(New.Name);
    // An empty old name means there is nothing to alter. The flag is also set below when a type
    // change forces a new domain, so that everything from there on is written in full.
    bool creating = Old.Name.isEmpty();
    bool written = false;
    QStringList result;
    bool alterType = false;
    if (!creating && IsDomainTypeChanged(New, Old)) {
        if (TypeAlterableInPlace(New, Old)) {
            alterType = true;
        } else {
            // The drop uses the old name and must come before the create, which may use the same
            // name again.
            result << "DROP DOMAIN " + FirebirdQuotedName(Old.Name) + u';';
            creating = true;
        }
    }
    if (creating) {
        // One statement spread over several list entries: only the last gets the semicolon,
        // whichever optional clause that turns out to be. The order type, default, NOT NULL,
        // check, collation is the one CREATE DOMAIN expects.
        result << "CREATE DOMAIN " + q + " AS" << GetDomainTypeText(New);
        const QString defaultText = GetDomainDefaultText(New);
        if (!defaultText.isEmpty())
            result << defaultText;
        if (New.NotNull)
            result << QStringLiteral("NOT NULL");
        if (!New.Check.isEmpty())
            result << DomainCheckClause(New);
        const QString collate = GetDomainCollateText(New);
        if (!collate.isEmpty())
            result << collate;
        result.last() += u';';
        written = true;
    } else {
        const QString p = "ALTER DOMAIN " + q + u' ';
        if (alterType) {
            result << p + "TYPE " + GetDomainTypeText(New) + u';';
            written = true;
        }
        const QString newDefault = GetDomainDefaultText(New);
        // Rendered defaults are compared, so switching between CURRENT_DATE and current_date
        // counts as a change. An empty new text drops the default.
        if (newDefault != GetDomainDefaultText(Old)) {
            result << (newDefault.isEmpty() ? p + "DROP DEFAULT;" : p + "SET " + newDefault + u';');
            written = true;
        }
        if (New.Check != Old.Check) {
            // A domain holds a single check, so the old one is dropped before the new one is
            // added. Going from VALUE > 0 to VALUE > 1 gives both statements; removing the check
            // gives only the drop.
            if (!Old.Check.isEmpty())
                result << p + "DROP CONSTRAINT;";
            if (!New.Check.isEmpty())
                result << p + "ADD " + DomainCheckClause(New) + u';';
            written = true;
        }
        if (New.NotNull != Old.NotNull) {
            result << p + (New.NotNull ? "SET NOT NULL;" : "DROP NOT NULL;");
            written = true;
        }
    }
    // An empty entry sets the domain statements apart from the comment. A change of the comment
    // alone gets no such entry.
    if (written)
        result << QString();
    // A domain that was dropped and created has lost its comment, so a non-empty one is written
    // again even when it equals the old one.
    if ((creating && !New.Comment.isEmpty()) || New.Comment != Old.Comment)
        result << "COMMENT ON DOMAIN " + q + " IS " + FirebirdLiteral(New.Comment) + u';';
    return result;
}

QStringList GenerateFirebirdDomainCreateSQL(const TFirebirdDomainInfo &Info)
{
    // An empty Old selects the create path, so the script has no DROP and no ALTER.
    return GenerateFirebirdDomainSQL(Info, TFirebirdDomainInfo());
}
