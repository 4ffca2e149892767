/*
 * Loads a PostgreSQL function or procedure from pg_proc into a TPostgreSQLFunctionInfo, finds the
 * key "name(types)" under which the server lists it, and writes the statements that turn one such
 * record into another. The argument helpers in PostgreSQLFunctionText work on comma-separated
 * entries cut into words, and loader, key lookup and generator draw on them. The generator first
 * drops and creates the routine or alters it in place, then brings owner, settings, comment and
 * privileges from what the server holds at that point to the new state. Statements come out as
 * list entries, parted by delimiter entries.
 */
#include "dbms/postgresql/postgresqlfunctioninfo.h"

#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqltypes.h"
#include "platform/dataset/field.h"
#include "platform/exception.h"
#include "resources/uistrings.h"
#include "shell/designer/privilegessql.h"

#include <QRegularExpression>

namespace
{

constexpr auto Kind = DatabaseKind::PostgreSQL;
// Stands as an entry of its own after a statement, since semicolons inside a function body cannot
// mark where the statement ends.
const QString Delimiter = QStringLiteral("!!");

QString Literal(const QString &Text)
{
    return u'\'' + EscapeSQLString(Text, Kind) + u'\'';
}

QString Esc(const QString &Text)
{
    return EscapeSQLString(Text, Kind);
}

// The words of an entry: split at blanks outside quotes and brackets.
QStringList Words(const QString &Entry)
{
    // A small scanner with three states: inside quotes (closing is set), inside brackets (depth
    // above 0) and outside both. Blanks end a word only in the last, so "a numeric(10, 2) DEFAULT
    // 'x y'" gives a, numeric(10, 2), DEFAULT and 'x y'.
    QStringList words;
    QString word;
    QChar closing;
    int depth = 0;
    for (const QChar c : Entry) {
        // Quotes are tested before brackets, so a bracket inside quotes does not change depth. A
        // doubled quote closes and reopens at once, and the word goes on.
        if (!closing.isNull()) {
            word += c;
            if (c == closing)
                closing = QChar();
            continue;
        }
        if (depth > 0) {
            word += c;
            if (c == u'\'' || c == u'"')
                closing = c;
            else if (c == u'(' || c == u'[')
                ++depth;
            else if (c == u')' || c == u']')
                --depth;
            continue;
        }
        if (c.isSpace()) {
            if (!word.isEmpty())
                words << word;
            word.clear();
            continue;
        }
        word += c;
        if (c == u'\'' || c == u'"')
            closing = c;
        else if (c == u'(' || c == u'[')
            ++depth;
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

TStrArray Entries(const QString &Arguments)
{
    TStrArray parts;
    SplitText(QStringLiteral(","), Arguments.trimmed(), parts, true);
    return parts;
}

bool IsMode(const QString &Word)
{
    static const QStringList modes = {QStringLiteral("in"), QStringLiteral("out"),
                                      QStringLiteral("inout"), QStringLiteral("variadic")};
    return modes.contains(Word.toLower());
}

// Keywords that begin a type and can never name a parameter, so an entry starting with one is
// all type ("double precision", "character varying(20)", "time with time zone").
bool StartsType(const QStringList &Words)
{
    static const QStringList starts = {"bigint",   "bit",      "boolean",   "char",    "character",
                                       "dec",      "decimal",  "float",     "int",     "integer",
                                       "interval", "national", "nchar",     "numeric", "real",
                                       "smallint", "time",     "timestamp", "varchar"};
    // The length is cut off, so "character(20)" is looked up as "character"; an empty list gives
    // an empty word and false.
    const QString first = Words.value(0).toLower().section(u'(', 0, 0);
    // "double" alone may name a parameter, as in "double integer"; only with "precision" after it
    // is it a type.
    if (first == QLatin1String("double"))
        return Words.value(1).compare(QLatin1String("precision"), Qt::CaseInsensitive) == 0;
    return starts.contains(first);
}

// A parameter name as CREATE FUNCTION takes it back: quoted unless a plain lower-case word.
QString ArgumentName(const QString &Name)
{
    // Unquoted names are folded to lower case by the server, so "Amount" has to be quoted to keep
    // its capital.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_$]*$"));
    return plain.match(Name).hasMatch() ? Name : QuoteName(Name, Kind);
}

QString RoutineWord(const TPostgreSQLFunctionInfo &Info)
{
    return Info.IsProcedure ? QStringLiteral("PROCEDURE") : QStringLiteral("FUNCTION");
}

QString CutName(const QString &Name)
{
    // The last "(" opens the type list of a key such as "f(integer,text)"; a name without one is
    // returned whole.
    const qsizetype open = Name.lastIndexOf(u'(');
    return open >= 0 ? Name.left(open) : Name;
}

// Cost is a float on the server; only a number reaches the statement.
QString CheckedCost(const QString &Text)
{
    bool ok = false;
    const double value = Text.toDouble(&ok);
    if (!ok || value < 0)
        throw Exception(
            UIStrings::PgFuncInvalidNumber(UIStrings::PgFuncExecutionCostLabel(), Text));
    return Text;
}

qint64 CheckedRows(const QString &Text)
{
    // Zero and negative numbers pass; the callers test for more than 0 and leave ROWS out
    // otherwise.
    bool ok = false;
    const qint64 value = Text.toLongLong(&ok);
    if (!ok)
        throw Exception(UIStrings::PgFuncInvalidNumber(UIStrings::PgFuncResultRowsLabel(), Text));
    return value;
}

QString CheckedWord(const QString &Text, const QStringList &Words)
{
    // The list's own spelling is returned, not the caller's text, so "stable" becomes STABLE and
    // no other text can enter the statement.
    for (const QString &w : Words)
        if (Text.compare(w, Qt::CaseInsensitive) == 0)
            return w;
    throw Exception(UIStrings::PgFuncInvalidAttribute(Text));
}

QString CheckedSettingName(const QString &Name)
{
    // The name is written unquoted, so it has to be plain words, with dots for settings such as
    // "myext.level".
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)*$"));
    if (!name.match(Name).hasMatch())
        throw Exception(UIStrings::PgFuncInvalidSetting(Name));
    return Name;
}

const QStringList &VolatilityWords()
{
    static const QStringList words = {"IMMUTABLE", "STABLE", "VOLATILE"};
    return words;
}

const QStringList &NullArgumentWords()
{
    static const QStringList words = {"STRICT", "CALLED ON NULL INPUT"};
    return words;
}

// A dollar quote the body does not contain, so no body text can end it early.
QString BodyTag(const QString &Body)
{
    QString tag = QStringLiteral("$BODY$");
    // A body that holds $BODY$ gets $BODY1$, one that holds both gets $BODY2$, and so on until the
    // tag is free.
    for (int n = 1; Body.contains(tag); ++n)
        tag = QStringLiteral("$BODY%1$").arg(n);
    return tag;
}

// A setting's value as SET takes it. The catalogue keeps a list setting as its elements
// joined by ", " (names double-quoted where needed): one literal for the whole text would set
// a single element named "public, pg_temp", so each element gets a literal of its own.
QString SettingValueSQL(const QString &Name, const QString &Value)
{
    static const QStringList lists = {"search_path", "temp_tablespaces", "datestyle",
                                      "local_preload_libraries", "session_preload_libraries"};
    if (!lists.contains(Name.toLower()))
        return u'\'' + Esc(Value) + u'\'';
    TStrArray elements;
    SplitText(QStringLiteral(","), Value, elements, true);
    QStringList literals;
    for (QString element : elements) {
        // The literal takes the bare name: the outer quotes go and doubled ones become single, so
        // "a""b" turns into a"b.
        if (element.size() >= 2 && element.startsWith(u'"') && element.endsWith(u'"'))
            element = element.mid(1, element.size() - 2)
                          .replace(QStringLiteral("\"\""), QStringLiteral("\""));
        literals << u'\'' + Esc(element) + u'\'';
    }
    // A list without elements still needs a value after "=", so it is set to the empty string.
    return literals.isEmpty() ? QStringLiteral("''") : literals.join(QStringLiteral(", "));
}

void AddStatement(QStringList &SQL, const QString &Statement)
{
    SQL << Statement << Delimiter;
}

// What a created function grants: EXECUTE to PUBLIC; its owner holds everything implicitly.
TUsersPrivilegesInfo CreatedPrivileges()
{
    // This is the state privileges are compared with after a CREATE, which lets a list without
    // PUBLIC take EXECUTE away again.
    TUserPrivilegesInfo pub;
    pub.Name = QStringLiteral("public");
    pub.Privileges.append({QStringLiteral("EXECUTE"), true, false, false});
    return {pub};
}

} // namespace

void ClearPostgreSQLFunctionInfo(TPostgreSQLFunctionInfo &Info)
{
    Info = TPostgreSQLFunctionInfo();
}

namespace PostgreSQLFunctionText
{

QString NormalizeArguments(const QString &Text)
{
    // Words drops surplus blanks, so " a  integer , b text" becomes "a integer,b text".
    // BuildArguments joins its entries with a bare comma too, which lets normalised text be
    // compared with a loaded list.
    QStringList entries;
    for (const QString &entry : Entries(Text)) {
        const QStringList words = Words(entry);
        if (!words.isEmpty())
            entries << words.join(u' ');
    }
    return entries.join(u',');
}

QString StripArgumentDefault(const QString &Entry)
{
    const QStringList words = Words(Entry);
    QStringList kept;
    for (const QString &w : words) {
        // Everything from DEFAULT or a separate "=" on belongs to the default, however many words
        // it has.
        if (w.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0 || w.startsWith(u'='))
            break;
        // The sign may be glued to the type: "b integer=5" keeps "b integer". A word that begins
        // with a double quote is left alone, as its name may contain "=".
        const qsizetype eq = w.indexOf(u'=');
        if (eq > 0 && !w.startsWith(u'"')) {
            kept << w.left(eq);
            break;
        }
        kept << w;
    }
    return kept.join(u' ');
}

QString IdentityArguments(const QString &Arguments)
{
    QStringList entries;
    // Modes and names stay, since the server accepts them when it looks a function up: "IN a
    // integer DEFAULT 1" gives "IN a integer".
    for (const QString &entry : Entries(Arguments))
        entries << StripArgumentDefault(entry);
    return entries.join(u',');
}

QStringList InputTypes(const QString &Arguments)
{
    QStringList types;
    for (const QString &entry : Entries(Arguments)) {
        QStringList words = Words(StripArgumentDefault(entry));
        if (words.isEmpty())
            continue;
        // A function is identified by its input parameters only, so OUT entries are skipped,
        // whether the mode stands before the name or after it.
        if (IsMode(words.first())) {
            if (words.first().compare(QLatin1String("out"), Qt::CaseInsensitive) == 0)
                continue;
            words.removeFirst();
        } else if (words.size() > 1 && IsMode(words.at(1)) && !StartsType(words)) {
            // "name mode type"
            if (words.at(1).compare(QLatin1String("out"), Qt::CaseInsensitive) == 0)
                continue;
            words.removeAt(1);
        }
        // With a mode gone, the first of several words is the name unless it begins a type: "a
        // text" gives "text", while "double precision" and a lone "text" stay.
        if (words.size() > 1 && !StartsType(words))
            words.removeFirst();
        if (!words.isEmpty())
            types << words.join(u' ');
    }
    return types;
}

bool ArgumentsHaveNames(const QString &Arguments)
{
    for (const QString &entry : Entries(Arguments)) {
        // In "name mode type" the name is already first, so only a leading mode has to go. One
        // entry without a name decides the answer for the whole list.
        QStringList words = Words(StripArgumentDefault(entry));
        if (!words.isEmpty() && IsMode(words.first()))
            words.removeFirst();
        if (words.size() < 2 || StartsType(words))
            return false;
    }
    return true;
}

QString FallbackKey(const QString &Name, const QString &Arguments)
{
    // Used when the server cannot be asked. Unquoted types are lowered as the server would fold
    // them, but aliases stay: "f" with "a INT, OUT b text" gives "f(int)", where the server would
    // say "f(integer)".
    QStringList types;
    for (const QString &t : InputTypes(Arguments))
        types << (t.contains(u'"') ? t : t.toLower());
    return CutName(Name).trimmed() + u'(' + types.join(u',') + u')';
}

QString BuildArguments(int InputCount, const QString &Modes, const QString &Names,
                       const QString &InputTypes, const QString &AllTypes,
                       const QString &ReturnType, const QString &PrintedArguments)
{
    // The lists are matched by position. For modes "IN,OUT", names "a,b" and all types
    // "integer,text" the result is "IN a integer,OUT b text".
    TStrArray modes, names, inputs, all, printed;
    SplitText(QStringLiteral(","), Modes, modes, false);
    SplitText(QStringLiteral(","), Names, names, false);
    SplitText(QStringLiteral(","), InputTypes, inputs, false);
    SplitText(QStringLiteral(","), AllTypes, all, false);
    SplitText(QStringLiteral(","), PrintedArguments, printed, true);
    // pronargs counts input parameters only, while the modes cover all of them; without modes
    // every parameter is an input and pronargs is right.
    const int count = std::max(InputCount, int(modes.size()));
    QStringList entries;
    // Indexes the list of input types, which has no place for OUT parameters; it therefore moves
    // only when an input is taken and can lag behind i.
    int nextInput = 0;
    for (int i = 0; i < count; ++i) {
        QString entry;
        if (i < modes.size() && !modes.at(i).isEmpty())
            entry += modes.at(i) + u' ';
        if (i < names.size() && !names.at(i).isEmpty())
            entry += ArgumentName(names.at(i)) + u' ';
        // Every parameter has its own type in the full list; without one the function has
        // only inputs, or it is an old catalogue without OUT types.
        if (i < all.size())
            entry += all.at(i);
        else if (modes.isEmpty() || modes.value(i) != QLatin1String("OUT"))
            entry += inputs.value(nextInput++);
        else
            entry += ReturnType;
        // The server's printed list has the defaults: "b text DEFAULT 'x'::text".
        if (i < printed.size()) {
            // Only the default is taken from the printed text; mode, name and type come from the
            // arrays. In the example DEFAULT is word 2 and "'x'::text" follows it. The test for
            // more than 0 wants a type before the keyword.
            const QStringList words = Words(printed.at(i));
            const qsizetype at = words.indexOf(QStringLiteral("DEFAULT"));
            if (at > 0)
                entry += QStringLiteral(" DEFAULT ") + words.mid(at + 1).join(u' ');
        }
        entries << entry;
    }
    return entries.join(u',');
}

} // namespace PostgreSQLFunctionText

namespace PostgreSQLFunctionInfoSQL
{

QString FunctionSQL(int Version, bool CaseSensitive, const QString &Schema, const QString &Name)
{
    // Columns a server lacks must not be named at all. The cost columns are left out on older
    // servers, so ReadFunction tests the same version; prokind and pargs are replaced by constants
    // and can be read in any case.
    const bool cost = Version >= CostVersion;
    const bool printed = Version >= PrintedArgumentsVersion;
    const bool kind = Version >= ProKindVersion;
    // The types of one array of type oids in their order, as the server names them.
    auto typeList = [](const QString &Array, const QString &Alias) {
        // array_lower is asked for because proargtypes counts from 0 and proallargtypes from 1.
        // Ordering by gs keeps the types in parameter order.
        return QStringLiteral("array_to_string(ARRAY(\n"
                              "SELECT textin(regtypeout((%1)[gs])) FROM generate_series("
                              "array_lower(%1, 1), array_upper(%1, 1)) AS gs ORDER BY gs\n"
                              "), ',') AS %2,")
            .arg(Array, Alias);
    };
    QStringList S;
    // Three levels: pi reads the catalogue, r glues name and types into proname, and the outer
    // WHERE can then compare that finished column. The name passed in must therefore be the full
    // key, such as "f(integer,text)" or "f()".
    S << "SELECT * FROM ("
      << "SELECT pi.oid, pi.nspname, pi.proname || '(' || CASE WHEN pi.ptypes IS null THEN '' "
         "ELSE pi.ptypes END || ')' AS proname, "
      << "pi.pronargs, pi.pmodes, pi.pnames, pi.ptypes, pi.palltypes, pi.pargs, pi.returntype,"
      << "pi.prosrc, pi.objfile, pi.owner, pi.lang, pi.volatility, pi.prokind,";
    if (cost)
        S << "pi.procost, pi.prorows, pi.pconfigs,";
    S << "pi.proisstrict, pi.prosecdef, pi.proretset,"
      << "pi.acls, pi.comment"
      << "FROM (SELECT p.oid, n.nspname, p.proname,"
      << "p.pronargs,"
      << "array_to_string("
      << "ARRAY("
      << "SELECT"
      << "CASE pam.m"
      << "WHEN 'i' THEN 'IN'"
      << "WHEN 'o' THEN 'OUT'"
      << "WHEN 'b' THEN 'INOUT'"
      << "WHEN 'v' THEN 'VARIADIC'"
      // A column of RETURNS TABLE is an output column: as OUT with SETOF it means the same.
      << "WHEN 't' THEN 'OUT'"
      << "ELSE ''"
      << "END"
      << "FROM (SELECT gs, (p.proargmodes)[gs] AS m FROM generate_series(array_lower("
         "p.proargmodes, 1), array_upper(p.proargmodes, 1)) gs) pam ORDER BY pam.gs"
      << "), ',') AS pmodes,"
      << "array_to_string(p.proargnames, ',') AS pnames,"
      << typeList(QStringLiteral("p.proargtypes"), QStringLiteral("ptypes"))
      << typeList(QStringLiteral("p.proallargtypes"), QStringLiteral("palltypes"))
      << (printed ? QStringLiteral("pg_get_function_arguments(p.oid) AS pargs,")
                  : QStringLiteral("'' AS pargs,"))
      << "textin(regtypeout(p.prorettype)) AS returntype, p.prosrc, p.probin AS objfile,"
      << "u.rolname AS owner,"
      << "l.lanname AS lang,"
      << "CASE provolatile"
      << "WHEN 'i' THEN 'IMMUTABLE'"
      << "WHEN 's' THEN 'STABLE'"
      << "WHEN 'v' THEN 'VOLATILE'"
      << "ELSE ''"
      << "END AS volatility,"
      << (kind ? QStringLiteral("p.prokind,") : QStringLiteral("'f' AS prokind,"))
      << "p.proisstrict, p.prosecdef, p.proretset,";
    if (cost)
        S << "p.procost, p.prorows,"
          // The array itself: a value holding "," stays one setting.
          << "p.proconfig AS pconfigs,";
    S << "p.proacl AS acls,"
      << "d.description AS comment"
      << "FROM pg_proc p"
      << "LEFT JOIN pg_namespace n ON n.oid=p.pronamespace"
      << "LEFT JOIN pg_language l ON l.oid=p.prolang"
      << "LEFT JOIN pg_roles u ON u.oid=p.proowner"
      << "LEFT JOIN pg_description d ON d.objoid=p.oid AND d.classoid='pg_proc'::regclass "
         "AND d.objsubid=0"
      << ") pi"
      << ") r";
    if (CaseSensitive)
        S << "WHERE r.nspname=" + Literal(Schema) + " AND r.proname=" + Literal(Name);
    else
        S << "WHERE lower(r.nspname)=lower(" + Literal(Schema) + ") AND lower(r.proname)=lower(" +
                 Literal(Name) + ")";
    return S.join(u'\n');
}

QString KeyBySignatureSQL(const QString &Schema, const QString &Name, const QStringList &Types)
{
    // The server parses this text itself, so "int4" is understood and comes back as "integer".
    // Names are quoted for that parser first, then the whole signature is escaped again as a
    // literal.
    const QString signature = QuoteQualifiedName({Schema, CutName(Name).trimmed()}, Kind) + u'(' +
                              Types.join(u',') + u')';
    QStringList S;
    // The types are printed just as FunctionSQL prints them, so the result can be passed to it as
    // Name. to_regprocedure gives null for an unknown function, which leaves the query without
    // rows.
    S << "SELECT p.proname || '(' || array_to_string(ARRAY("
      << "SELECT textin(regtypeout((p.proargtypes)[gs])) FROM generate_series("
         "array_lower(p.proargtypes, 1), array_upper(p.proargtypes, 1)) AS gs ORDER BY gs"
      << "), ',') || ')' AS proname"
      << "FROM pg_proc p WHERE p.oid=to_regprocedure(" + Literal(signature) + ")";
    return S.join(u'\n');
}

} // namespace PostgreSQLFunctionInfoSQL

namespace
{

QString Text(const TMReadOnlyQuery &Query, const QString &Field)
{
    return Query.FieldByName(Field)->AsString();
}

bool Flag(const TMReadOnlyQuery &Query, const QString &Field)
{
    return Query.FieldByName(Field)->AsBoolean();
}

void ReadFunction(const TMReadOnlyQuery &Q, int Version, TPostgreSQLFunctionInfo &Info)
{
    Info.Schema = Text(Q, QStringLiteral("nspname"));
    Info.Name = Text(Q, QStringLiteral("proname"));
    // Read before the arguments, because BuildArguments may need it for an OUT parameter.
    Info.ReturnType = Text(Q, QStringLiteral("returntype"));
    Info.Arguments = PostgreSQLFunctionText::BuildArguments(
        Q.FieldByName(QStringLiteral("pronargs"))->AsInteger(), Text(Q, QStringLiteral("pmodes")),
        Text(Q, QStringLiteral("pnames")), Text(Q, QStringLiteral("ptypes")),
        Text(Q, QStringLiteral("palltypes")), Info.ReturnType, Text(Q, QStringLiteral("pargs")));
    Info.Definition = Text(Q, QStringLiteral("prosrc"));
    Info.ObjectFile = Text(Q, QStringLiteral("objfile"));
    if (Info.ObjectFile == QLatin1String("-"))
        Info.ObjectFile.clear();
    Info.Owner = Text(Q, QStringLiteral("owner"));
    Info.Language = Text(Q, QStringLiteral("lang")).toLower();
    // For C functions prosrc holds the link symbol, not source text. It is moved so that
    // Definition stays empty; the generator also ignores Definition for this language.
    if (Info.Language == QLatin1String("c")) {
        Info.LinkSymbol = Info.Definition;
        Info.Definition.clear();
    }
    // Servers without prokind get 'f' from the query, so there the result is false.
    Info.IsProcedure = Text(Q, QStringLiteral("prokind")) == QLatin1String("p");
    Info.Volatility = Text(Q, QStringLiteral("volatility"));
    Info.NullArguments = Flag(Q, QStringLiteral("proisstrict"))
                             ? QStringLiteral("STRICT")
                             : QStringLiteral("CALLED ON NULL INPUT");
    Info.SecurityDefiner = Flag(Q, QStringLiteral("prosecdef"));
    Info.ReturnsSet = Flag(Q, QStringLiteral("proretset"));
    // The query has these columns only from this version on; below it the fields stay empty and
    // the generator writes no COST, ROWS or SET for them.
    if (Version >= PostgreSQLFunctionInfoSQL::CostVersion) {
        Info.ExecutionCost = Text(Q, QStringLiteral("procost"));
        Info.ResultRows = Text(Q, QStringLiteral("prorows"));
        ParsePostgreSQLParameters(Text(Q, QStringLiteral("pconfigs")), Info.ConfigParameters,
                                  QString());
    }
    Info.Comment = TrimLeadingBlankLines(Text(Q, QStringLiteral("comment")));
    ParsePostgreSQLACL(Text(Q, QStringLiteral("acls")), Info.Privileges);
}

} // namespace

bool LoadPostgreSQLFunctionInfo(TMConnection *Connection, const QString &Schema,
                                const QString &Name, TPostgreSQLFunctionInfo &Info)
{
    // Without a connection Info keeps what it had; it is cleared only once there is one.
    if (!Connection)
        return false;
    ClearPostgreSQLFunctionInfo(Info);
    try {
        // Taken once, so the query and ReadFunction agree on the columns.
        const int version = Connection->ServerVersionNumber();
        TMReadOnlyQuery query(Connection);
        query.SQL() = PostgreSQLFunctionInfoSQL::FunctionSQL(version, Connection->CaseSensitive(),
                                                             Schema, Name)
                          .split(u'\n');
        query.Open();
        // An unknown function is no error: the result is true and Info.Name stays empty, so
        // callers have to look at the name.
        if (!query.Eof())
            ReadFunction(query, version, Info);
        query.Close();
    } catch (const std::exception &E) {
        ShowLoadError(E);
        return false;
    }
    return true;
}

QString ResolvePostgreSQLFunctionKey(TMConnection *Connection, const QString &Schema,
                                     const QString &Name, const QString &Arguments)
{
    // Worked out first, since every way out but a successful lookup returns it. Failures are not
    // shown to the user.
    const QString fallback = PostgreSQLFunctionText::FallbackKey(Name, Arguments);
    if (!Connection)
        return fallback;
    try {
        if (Connection->ServerVersionNumber() <
            PostgreSQLFunctionInfoSQL::RegProcedureLookupVersion)
            return fallback;
        TMReadOnlyQuery query(Connection);
        query.SQL() = PostgreSQLFunctionInfoSQL::KeyBySignatureSQL(
                          Schema, Name, PostgreSQLFunctionText::InputTypes(Arguments))
                          .split(u'\n');
        query.Open();
        const QString key = query.Eof() ? QString() : Text(query, QStringLiteral("proname"));
        query.Close();
        return key.isEmpty() ? fallback : key;
    } catch (const std::exception &) {
        // A type the lookup cannot read: the key as written is the best left.
        return fallback;
    }
}

QStringList GeneratePostgreSQLFunctionSQL(const TPostgreSQLFunctionInfo &New,
                                          const TPostgreSQLFunctionInfo &Old)
{
    QStringList SQL;
    const QString word = RoutineWord(New);
    const QString newName = CutName(New.Name);
    const QString qualified = QuoteQualifiedName({New.Schema, newName}, Kind);
    const QString identity = PostgreSQLFunctionText::IdentityArguments(New.Arguments);
    // CREATE takes the defaults; ALTER, COMMENT and GRANT name the function without them.
    const QString createSignature = qualified + u'(' + New.Arguments + u')';
    const QString signature = qualified + u'(' + identity + u')';
    const QString language = New.Language.toLower();

    // These are the changes that ALTER does not make here, so they need a new routine. An empty
    // old name means there is none yet. For C the object file and link symbol are compared in
    // place of the definition.
    const bool recreate = Old.Name.isEmpty() || New.Arguments != Old.Arguments ||
                          New.ReturnType != Old.ReturnType ||
                          (language != QLatin1String("c") && New.Definition != Old.Definition) ||
                          New.Language != Old.Language || New.ReturnsSet != Old.ReturnsSet ||
                          New.IsProcedure != Old.IsProcedure ||
                          (language == QLatin1String("c") &&
                           (New.ObjectFile != Old.ObjectFile || New.LinkSymbol != Old.LinkSymbol));
    if (recreate) {
        if (!Old.Name.isEmpty()) {
            // Old.Name carries the catalogue's type list, so "f(integer,text)" gives the signature
            // "(integer,text)" directly; without a list it is "()". DROP uses the old kind, as a
            // function may be turning into a procedure.
            const qsizetype open = Old.Name.lastIndexOf(u'(');
            const QString oldSignature = QuoteQualifiedName({Old.Schema, CutName(Old.Name)}, Kind) +
                                         (open >= 0 ? Old.Name.mid(open) : QStringLiteral("()"));
            AddStatement(SQL, QStringLiteral("DROP %1 IF EXISTS ").arg(RoutineWord(Old)) +
                                  oldSignature + u';');
        }
        QStringList create;
        create << QStringLiteral("CREATE %1 ").arg(word) + createSignature;
        if (New.IsProcedure)
            create << QStringLiteral("AS");
        else
            create << QStringLiteral("RETURNS ") +
                          (New.ReturnsSet ? QStringLiteral("SETOF ") : QString()) + New.ReturnType +
                          QStringLiteral(" AS");
        // C takes two literals, object file and symbol, and internal one literal with the
        // built-in's name; other languages get a dollar-quoted body that needs no escaping.
        if (language == QLatin1String("c")) {
            create << u'\'' + Esc(New.ObjectFile) + QStringLiteral("', '") + Esc(New.LinkSymbol) +
                          u'\'';
        } else if (language == QLatin1String("internal")) {
            create << u'\'' + Esc(New.Definition) + u'\'';
        } else if (!New.Definition.isEmpty()) {
            const QString tag = BodyTag(New.Definition);
            // The tags touch the first and last line directly, so no line break is added to the
            // body; a one-line body gets both: $BODY$SELECT 1$BODY$.
            QStringList body = New.Definition.split(u'\n');
            body.first().prepend(tag);
            body.last().append(tag);
            create << body;
        }
        if (!New.Language.isEmpty())
            create << QStringLiteral("LANGUAGE '") + Esc(New.Language) + u'\'';
        QStringList attributes;
        // Procedures take neither volatility, strictness, cost nor rows.
        if (!New.IsProcedure) {
            if (!New.Volatility.isEmpty())
                attributes << CheckedWord(New.Volatility, VolatilityWords());
            if (!New.NullArguments.isEmpty())
                attributes << CheckedWord(New.NullArguments, NullArgumentWords());
        }
        if (New.SecurityDefiner)
            attributes << QStringLiteral("SECURITY DEFINER");
        create << attributes.join(u' ');
        if (!New.IsProcedure) {
            if (!New.ExecutionCost.isEmpty())
                create << QStringLiteral("COST ") + CheckedCost(New.ExecutionCost);
            // ROWS is valid only for a function that returns a set. The order of the tests means
            // that a bad number raises only for such a function.
            if (New.ReturnsSet && !New.ResultRows.isEmpty() && CheckedRows(New.ResultRows) > 0)
                create << QStringLiteral("ROWS ") + New.ResultRows;
        }
        // With no attributes the last entry can be blank and then becomes a lone ";". Otherwise
        // the semicolon ends the last clause.
        QString last = create.last().trimmed();
        if (!last.endsWith(u';'))
            last += u';';
        create.last() = last;
        SQL << create << Delimiter;
    } else if (!New.IsProcedure) {
        // Each changed attribute is a statement of its own. An emptied text field means no change,
        // since there is nothing to set it to.
        const QString P = QStringLiteral("ALTER FUNCTION ") + signature + u' ';
        if (!New.Volatility.isEmpty() && New.Volatility != Old.Volatility)
            AddStatement(SQL, P + CheckedWord(New.Volatility, VolatilityWords()) + u';');
        if (!New.NullArguments.isEmpty() && New.NullArguments != Old.NullArguments)
            AddStatement(SQL, P + CheckedWord(New.NullArguments, NullArgumentWords()) + u';');
        if (New.SecurityDefiner != Old.SecurityDefiner)
            AddStatement(SQL, P + (New.SecurityDefiner ? QStringLiteral("SECURITY DEFINER;")
                                                       : QStringLiteral("SECURITY INVOKER;")));
        if (!New.ExecutionCost.isEmpty() && New.ExecutionCost != Old.ExecutionCost)
            AddStatement(SQL, P + QStringLiteral("COST ") + CheckedCost(New.ExecutionCost) + u';');
        if (New.ReturnsSet && !New.ResultRows.isEmpty() && CheckedRows(New.ResultRows) > 0 &&
            New.ResultRows != Old.ResultRows)
            AddStatement(SQL, P + QStringLiteral("ROWS ") + New.ResultRows + u';');
    } else if (New.SecurityDefiner != Old.SecurityDefiner) {
        AddStatement(SQL, QStringLiteral("ALTER PROCEDURE ") + signature +
                              (New.SecurityDefiner ? QStringLiteral(" SECURITY DEFINER;")
                                                   : QStringLiteral(" SECURITY INVOKER;")));
    }

    // A dropped and created function has lost what it had: give it all back, not only what
    // the user changed.
    TPostgreSQLFunctionInfo base = Old;
    if (recreate) {
        base = TPostgreSQLFunctionInfo();
        // A created function grants EXECUTE to PUBLIC. A loaded access list (or one given
        // for a new function) is the whole truth, so PUBLIC keeps it only when listed;
        // a function that had the default list keeps the default.
        if (!(Old.Name.isEmpty() ? New.Privileges : Old.Privileges).isEmpty())
            base.Privileges = CreatedPrivileges();
    }
    // From here on base is what the server holds after the statements above: the old record after
    // an ALTER, nearly nothing after a CREATE. One set of comparisons therefore serves both cases.
    const QString alter = QStringLiteral("ALTER %1 ").arg(word) + signature;
    if (!New.Owner.isEmpty() && New.Owner != base.Owner)
        AddStatement(SQL, alter + QStringLiteral(" OWNER TO ") + QuoteName(New.Owner, Kind) + u';');
    for (const TPostgreSQLParameter &p : New.ConfigParameters) {
        if (p.Value.toLower() == QLatin1String("default"))
            continue;
        const TPostgreSQLParameter *old =
            FindPostgreSQLParameter(&base.ConfigParameters, p.Name, QString());
        if (!old || old->Value != p.Value)
            AddStatement(SQL, alter + QStringLiteral(" SET ") + CheckedSettingName(p.Name) + u'=' +
                                  SettingValueSQL(p.Name, p.Value) + u';');
    }
    for (const TPostgreSQLParameter &p : base.ConfigParameters) {
        if (!FindPostgreSQLParameter(&New.ConfigParameters, p.Name, QString()))
            AddStatement(SQL,
                         alter + QStringLiteral(" RESET ") + CheckedSettingName(p.Name) + u';');
    }
    if (New.Comment != base.Comment)
        AddStatement(SQL, QStringLiteral("COMMENT ON %1 ").arg(word) + signature +
                              QStringLiteral(" IS '") + Esc(New.Comment) + QStringLiteral("';"));
    // An existing function keeps its key (the catalogue's own types); a created one is named
    // by the list it was created with.
    const QString objectName = recreate ? newName + u'(' + identity + u')' : New.Name;
    const QString grant =
        QStringLiteral("GRANT %privs ON ") + word + QStringLiteral(" %objname TO %user");
    const QStringList privileges = GeneratePrivilegesSQL(
        New.Schema, objectName, QString(), New.Privileges, base.Privileges, grant,
        grant + QStringLiteral(" WITH GRANT OPTION"),
        QStringLiteral("REVOKE %privs ON ") + word + QStringLiteral(" %objname FROM %user"), Kind,
        Delimiter);
    if (!privileges.isEmpty()) {
        // A blank entry sets the privileges apart from the statements before them, and is left out
        // when they come first.
        if (!SQL.isEmpty())
            SQL << QString();
        SQL << privileges;
    }
    return SQL;
}

QStringList GeneratePostgreSQLFunctionCreateSQL(const TPostgreSQLFunctionInfo &Info)
{
    // The empty old name leads to a CREATE without a DROP.
    return GeneratePostgreSQLFunctionSQL(Info, TPostgreSQLFunctionInfo());
}
