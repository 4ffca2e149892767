/*
 * Reads a registered XML schema from the catalogue and writes the PL/SQL blocks that register it
 * through DBMS_XMLSCHEMA. A registration is not altered in place: any difference deletes the old
 * one and registers the new one in full. The document travels as a CLOB expression joined from
 * short literals, and the other arguments follow one per script line. Loading fills only owner,
 * URL, locality, hierarchy and document; the remaining options keep the struct's defaults.
 */
#include "dbms/oracle/oraclexmlschemainfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"

#include <QRegularExpression>

namespace
{

constexpr TDatabaseKind Ora = DatabaseKind::Oracle;
// Characters per literal: escaped and in UTF-8 it stays below PL/SQL's 32767 bytes.
constexpr qsizetype LiteralChars = 4000;

QString Literal(const QString &Value)
{
    return u'\'' + EscapeSQLString(Value, Ora) + u'\'';
}

// Ends in a comma like the other argument lines; the generator takes the comma off whichever line
// comes last.
QString Flag(const char *Name, bool Value)
{
    return QString::fromLatin1(Name) +
           (Value ? QStringLiteral(" => TRUE,") : QStringLiteral(" => FALSE,"));
}

// Line Text in pieces of at most LiteralChars, never between the halves of a surrogate pair.
QStringList Pieces(const QString &Text)
{
    QStringList pieces;
    qsizetype start = 0;
    // A UTF-16 unit takes at most 3 bytes in UTF-8, so 4000 of them stay within 12000 bytes before
    // escaping. A line of 9000 characters gives pieces of 4000, 4000 and 1000.
    while (Text.size() - start > LiteralChars) {
        qsizetype length = LiteralChars;
        // The piece then has 3999 characters and the pair moves whole into the next one.
        if (Text.at(start + length - 1).isHighSurrogate())
            --length;
        pieces << Text.mid(start, length);
        start += length;
    }
    // Appended even when empty, so an empty document line still yields one piece and keeps its
    // line break.
    pieces << Text.mid(start);
    return pieces;
}

// "schemadoc => " and the document as a CLOB joined from literals, one line of the script per
// literal: a document line that reads "!!" becomes "|| CHR(10) || '!!'", never the delimiter.
QStringList DocumentLines(const QString &Document)
{
    // "\r\n" comes first so that it counts as one break, not two. Whatever the break was, it is
    // rebuilt as CHR(10).
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList result;
    const QStringList lines = Document.split(lineBreak);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList pieces = Pieces(lines[i]);
        for (qsizetype p = 0; p < pieces.size(); ++p) {
            // TO_CLOB on the first literal makes the whole concatenation a CLOB; plain literals
            // would join as VARCHAR2 and hit its size limit. The lines "<a>", "" and "</a>" become
            // TO_CLOB('<a>'), then || CHR(10), then || CHR(10) || '</a>'.
            if (i == 0 && p == 0)
                result << "schemadoc => TO_CLOB(" + Literal(pieces[p]) + u')';
            else if (p == 0 && pieces[p].isEmpty())
                result << QStringLiteral("|| CHR(10)");
            else
                result << (p == 0 ? QStringLiteral("|| CHR(10) || ") : QStringLiteral("|| ")) +
                              Literal(pieces[p]);
        }
    }
    // There is a last line even for an empty document, because split returns at least one element.
    result.last() += u',';
    return result;
}

bool Differs(const TOracleXMLSchemaInfo &New, const TOracleXMLSchemaInfo &Old)
{
    // Covers the fields the registration writes. One added there has to be added here, or changing
    // it alone would produce no script.
    return New.SchemaURL != Old.SchemaURL || New.Owner != Old.Owner ||
           New.SchemaDoc != Old.SchemaDoc || New.Local != Old.Local ||
           New.GenTypes != Old.GenTypes || New.GenBean != Old.GenBean ||
           New.GenTables != Old.GenTables || New.EnableHierarchy != Old.EnableHierarchy ||
           New.NoDocID != Old.NoDocID || New.Force != Old.Force;
}

} // namespace

const QStringList &OracleXMLSchemaHierarchies()
{
    // Also the list of names the generator accepts, so a name missing here makes it throw.
    static const QStringList names{QStringLiteral("ENABLE_HIERARCHY_NONE"),
                                   QStringLiteral("ENABLE_HIERARCHY_CONTENTS"),
                                   QStringLiteral("ENABLE_HIERARCHY_RESMETADATA")};
    return names;
}

void ClearOracleXMLSchemaInfo(TOracleXMLSchemaInfo &Info)
{
    Info = TOracleXMLSchemaInfo();
}

QString OracleXMLSchemaSQL(const QString &Schema, const QString &SchemaURL)
{
    // Oracle needs the table alias X to call a method on an object column such as SCHEMA.
    return QStringList{QStringLiteral("SELECT X.OWNER, X.SCHEMA_URL, X.LOCAL,"),
                       QStringLiteral("X.HIER_TYPE, X.SCHEMA.getCLOBVal() AS SCHEMA"),
                       QStringLiteral("FROM SYS.ALL_XML_SCHEMAS X"),
                       "WHERE X.OWNER=" + Literal(Schema) +
                           " AND X.SCHEMA_URL=" + Literal(SchemaURL)}
        .join(u'\n');
}

bool LoadOracleXMLSchemaInfo(TMConnection *Connection, const QString &Schema,
                             const QString &SchemaURL, TOracleXMLSchemaInfo &Info)
{
    ClearOracleXMLSchemaInfo(Info);
    if (!Connection)
        return false;
    try {
        TMReadOnlyQuery query(Connection);
        query.OpenSQL(OracleXMLSchemaSQL(Schema, SchemaURL));
        if (!query.Eof()) {
            const auto text = [&](const char *Field) {
                return query.FieldByName(QString::fromLatin1(Field))->AsString();
            };
            Info.Owner = text("OWNER");
            Info.SchemaURL = text("SCHEMA_URL");
            Info.Local = text("LOCAL") == QLatin1String("YES");
            const QString hierarchy = text("HIER_TYPE");
            // Without a type the prefix alone would be stored, a name the generator refuses.
            // "contents" becomes ENABLE_HIERARCHY_CONTENTS.
            if (!hierarchy.isEmpty())
                Info.EnableHierarchy = "ENABLE_HIERARCHY_" + hierarchy.toUpper();
            Info.SchemaDoc = TrimLeadingBlankLines(text("SCHEMA"));
        }
        query.Close();
        return true;
    } catch (const std::exception &E) {
        ClearOracleXMLSchemaInfo(Info);
        ShowLoadError(E);
        return false;
    }
}

bool OracleXMLSchemaDeletesFirst(const TOracleXMLSchemaInfo &New, const TOracleXMLSchemaInfo &Old)
{
    // The same conditions under which GenerateOracleXMLSchemaSQL writes its delete block; change
    // both together.
    return !Old.SchemaURL.isEmpty() && !New.SchemaDoc.isEmpty() && Differs(New, Old);
}

QStringList GenerateOracleXMLSchemaSQL(const TOracleXMLSchemaInfo &New,
                                       const TOracleXMLSchemaInfo &Old)
{
    QStringList result;
    // An emptied document gives no script at all; it does not delete the registration.
    if (!Differs(New, Old) || New.SchemaDoc.isEmpty())
        return result;
    // The constant is written into the block: only the package's own names may stand there.
    if (!New.EnableHierarchy.isEmpty() &&
        !OracleXMLSchemaHierarchies().contains(New.EnableHierarchy))
        throw Exception(UIStrings::OraXMLUnknownHierarchy(New.EnableHierarchy));
    // Deletes under the old URL, so a changed URL does not leave the old registration behind. It
    // has to run first, because Oracle refuses to register a URL that is already taken.
    // DELETE_CASCADE also drops the types and tables generated for the schema. The "!!" line ends
    // this block, as the semicolons inside it cannot.
    if (!Old.SchemaURL.isEmpty())
        result << "BEGIN DBMS_XMLSCHEMA.DELETESCHEMA(schemaurl => " + Literal(Old.SchemaURL) +
                      ", delete_option => DBMS_XMLSCHEMA.DELETE_CASCADE); END;"
               << QStringLiteral("!!");
    result << "BEGIN DBMS_XMLSCHEMA.REGISTERSCHEMA(schemaurl => " + Literal(New.SchemaURL) + u',';
    result << DocumentLines(New.SchemaDoc);
    result << Flag("local", New.Local) << Flag("gentypes", New.GenTypes)
           << Flag("genbean", New.GenBean) << Flag("gentables", New.GenTables)
           << Flag("force", New.Force);
    // Left out when empty, so that the package falls back on its own default owner.
    if (!New.Owner.isEmpty())
        result << "owner => " + Literal(New.Owner) + u',';
    if (!New.EnableHierarchy.isEmpty())
        result << "enablehierarchy => DBMS_XMLSCHEMA." + New.EnableHierarchy + u',';
    if (New.NoDocID)
        result << QStringLiteral("options => DBMS_XMLSCHEMA.REGISTER_NODOCID,");
    // PL/SQL allows no comma before the closing parenthesis. With no optional argument set, the
    // line changed here is the force flag.
    QString last = TrimRightCtl(result.last());
    if (last.endsWith(u','))
        result.last() = last.chopped(1);
    result << QStringLiteral("); END;");
    return result;
}

QStringList GenerateOracleXMLSchemaCreateSQL(const TOracleXMLSchemaInfo &Info)
{
    // The blank Old has no URL, so no delete block is written.
    return GenerateOracleXMLSchemaSQL(Info, TOracleXMLSchemaInfo());
}
