/*
 * Holds tables of highlighted words for several SQL dialects and feeds the chosen one to
 * QScintilla's SQL lexer. The constructor and later callers go through SetSQLDialect, which picks
 * a table with WordSetsOf and copies it into FKeywords, the state that keywords() hands out. The
 * lexer then styles a word by the set it finds it in. TokenKindOfStyle turns that style back into
 * a kind of word, while description and defaultColor name and paint it, so the set numbers, the
 * styles and these switches have to agree.
 */
#include "controls/MSynSQLSyn.h"

#include <QColor>

namespace
{
// The lexer's word sets (1-based, as Scintilla numbers them) and what each holds here.
constexpr int StatementSet = 1;
constexpr int DataTypeSet = 2;
// Set 3 is passed over: the lexer looks up its words only inside documentation comments, and no
// dialect here fills it. Set 4 is matched differently from the others, with the "~" abbreviations
// seen in OracleWords.
constexpr int SQLPlusSet = 4;
// From here on QScintilla names the style after the set: words of set 5 get KeywordSet5, those of
// set 6 KeywordSet6 and those of set 7 KeywordSet7. Renumbering one of these constants therefore
// means changing the matching case in TokenKindOfStyle and defaultColor too.
constexpr int FunctionSet = 5;
constexpr int ExceptionSet = 6;
constexpr int PLSQLSet = 7;

// One dialect's words, each field a single blank-separated list. The tables below fill the fields
// by position, so the order here counts: it is not the order of the set numbers, since SQLPlus
// stands last although its set is 4. A field inserted in the middle would silently move the lists
// after it into the wrong set.
struct TWordSets {
    // A list is written as adjacent string literals that are joined with nothing between them, so
    // every line but the last of a list has to end in a blank. Without the one after "comment" in
    // OracleWords, "comment" and "commit" would become the one word "commentcommit" and neither
    // would be highlighted.
    const char *Statements = "";
    const char *DataTypes = "";
    const char *Functions = "";
    // The empty default lets a table stop early: those that give only statements, data types and
    // functions leave this field and the two after it as "", which SetSQLDialect turns into empty
    // sets. OracleWords is the one table here that gives all six.
    const char *Exceptions = "";
    const char *PLSQL = "";
    const char *SQLPlus = "";
};

// Words are lower case: the lexer compares the lowered text. A word in more than one set is
// shown as the first of statement, data type, SQL*Plus word, function, exception, PL/SQL word.

const TWordSets StandardWords = {
    "absolute action add all alter and any are as asc authorization begin between both by "
    "cascade cascaded case cast catalog check close coalesce collate collation column commit "
    "connect connection constraint constraints continue corresponding create cross current "
    "current_date current_time current_timestamp current_user cursor deallocate declare default "
    "deferrable deferred delete desc describe distinct domain drop else end escape except "
    "exception exec execute exists external fetch first for foreign from full function get "
    "global go goto grant group having identity immediate in index initially inner insert "
    "intersect into is isolation join key last leading left level like local match natural next "
    "no not null nullif of on only open option or order outer overlaps partial prepare primary "
    "prior privileges procedure public read references relative restrict revoke right rollback "
    "rows schema scroll select session session_user set some sql system_user table temporary "
    "then to trailing transaction translate trigger union unique unknown update usage user using "
    "value values view when whenever where with work write",
    "bigint binary bit blob boolean char character clob date dec decimal double float int "
    "integer interval national nchar numeric precision real smallint time timestamp varchar "
    "varying zone",
    "abs avg bit_length ceiling char_length character_length count extract floor lower max min "
    "mod octet_length position sqrt substring sum trim upper",
};

// "left" is both in the statements and in the functions, so the call left(name, 3) is shown and
// reported as a statement word; the function entry would count only if the statement one went
// away.
const TWordSets PostgreSQLWords = {
    "abort absolute access action add admin after aggregate all also alter always analyse "
    "analyze and any array as asc assertion assignment asymmetric at attach authorization "
    "backward before begin between both by cache called cascade cascaded case cast catalog "
    "chain check checkpoint class close cluster collate collation column comment comments "
    "commit committed concurrently configuration conflict connection constraint constraints "
    "content continue conversion copy cost create cross csv cube current current_catalog "
    "current_date current_role current_schema current_time current_timestamp current_user "
    "cursor cycle data database deallocate declare default defaults deferrable deferred definer "
    "delete delimiter delimiters depends desc detach dictionary disable discard distinct do "
    "document domain drop each else enable encoding encrypted end enum escape event except "
    "exclude excluding exclusive execute exists explain extension external false family fetch "
    "filter first following for force foreign forward freeze from full function functions "
    "generated global grant granted group grouping handler having header hold identity if ilike "
    "immediate immutable implicit import in include including increment index indexes inherit "
    "inherits initially inline inner inout input insensitive insert instead intersect into "
    "invoker is isnull isolation join key label language large last lateral leading leakproof "
    "left level like limit listen load local localtime localtimestamp location lock locked "
    "logged mapping match materialized maxvalue method minvalue mode move name names natural "
    "new next no none not nothing notify notnull nowait null nulls object of off offset oids "
    "old on only operator option options or order ordinality others out outer over overriding "
    "owned owner parallel parser partial partition passing password placing plans policy "
    "preceding prepare prepared preserve primary prior privileges procedural procedure "
    "procedures program publication quote range read reassign recheck recursive ref references "
    "referencing refresh reindex relative release rename repeatable replace replica reset "
    "restart restrict return returning returns revoke right role rollback rollup routine "
    "routines row rows rule savepoint schema schemas scroll search security select sequence "
    "sequences serializable server session session_user set sets share show similar simple "
    "skip snapshot some stable standalone start statement statistics stdin stdout storage "
    "stored strict strip subscription support symmetric sysid system table tables tablesample "
    "tablespace temp template temporary then ties to trailing transaction transform trigger "
    "true truncate trusted type types unbounded uncommitted unencrypted union unique unknown "
    "unlisten unlogged until update user using vacuum valid validate validator value values "
    "variadic verbose version view views volatile when where whitespace window with within "
    "without work wrapper write xmlattributes yes zone",
    "anyarray anyelement anyenum anynonarray anyrange bigint bigserial bit bool boolean box "
    "bpchar bytea char character cidr circle cstring date daterange decimal double float float4 "
    "float8 inet int int2 int4 int4range int8 int8range integer internal interval json jsonb "
    "line lseg macaddr macaddr8 money numeric numrange oid path pg_lsn point polygon precision "
    "real record refcursor regclass regconfig regproc regprocedure regtype serial serial2 "
    "serial4 serial8 smallint smallserial text time timestamp timestamptz timetz tsquery "
    "tsrange tstzrange tsvector txid_snapshot uuid varbit varchar varying void xml",
    "abs age array_agg array_append array_length array_position array_remove array_to_string "
    "avg bit_length bool_and bool_or btrim ceil ceiling char_length character_length chr "
    "clock_timestamp coalesce concat concat_ws count cume_dist currval date_part date_trunc "
    "decode dense_rank encode every exp extract first_value floor format generate_series "
    "greatest initcap json_agg json_build_object jsonb_agg jsonb_build_object jsonb_set lag "
    "last_value lead least left length ln log lower lpad ltrim make_date max md5 min mod now "
    "nextval nth_value ntile nullif octet_length overlay pg_sleep position power random rank "
    "regexp_match regexp_matches regexp_replace regexp_split_to_table repeat reverse round "
    "row_number rpad rtrim setval sign split_part sqrt statement_timestamp string_agg strpos "
    "substr substring sum to_char to_date to_json to_number to_timestamp translate trim trunc "
    "unnest upper",
};

// "interval" is a statement word here, where StandardWords has it as a data type. What sets this
// dialect apart beyond its words, in comments, escapes and quoted names, is switched on separately
// in SetSQLDialect.
const TWordSets MySQLWords = {
    "accessible add after against algorithm all alter analyze and as asc auto_increment before "
    "begin between both by call cascade case change character charset check checksum collate "
    "column columns comment commit condition constraint continue create cross current_date "
    "current_time current_timestamp current_user cursor database databases declare default "
    "definer delayed delete desc describe deterministic distinct distinctrow div do drop dual "
    "duplicate each else elseif enclosed end engine escaped event events exists exit explain "
    "fetch fields flush for force foreign from fulltext function global grant grants group "
    "handler having high_priority if ignore in index infile inner inout insert interval into "
    "invoker is iterate join key keys kill leading leave left like limit lines load local lock "
    "logs loop low_priority master match modifies natural not null offset on optimize option "
    "optionally or order out outer outfile partition plugins primary privileges procedure "
    "processlist purge read reads references regexp release rename repair repeat replace "
    "require resignal restrict return returns revoke right rlike rollback routine schema schemas "
    "security select separator session set show signal spatial sql sql_calc_found_rows "
    "sql_no_cache starting status straight_join table tables temporary terminated then to "
    "trailing trigger triggers truncate undo union unique unlock unsigned until update usage "
    "use using values variables view warnings when where while with xor zerofill",
    "bigint binary bit blob bool boolean char date datetime dec decimal double enum fixed float "
    "geometry int integer json linestring longblob longtext mediumblob mediumint mediumtext "
    "national nchar numeric nvarchar point polygon precision real serial smallint text time "
    "timestamp tinyblob tinyint tinytext varbinary varchar year",
    "abs adddate addtime aes_decrypt aes_encrypt ascii avg benchmark bin bit_and bit_count "
    "bit_length bit_or bit_xor cast ceil ceiling char_length character_length coalesce "
    "concat concat_ws connection_id conv convert convert_tz count curdate curtime date_add "
    "date_format date_sub datediff day dayname dayofmonth dayofweek dayofyear elt exp "
    "export_set field find_in_set floor format found_rows from_days from_unixtime get_lock "
    "greatest group_concat hex hour ifnull inet_aton inet_ntoa insert_id instr isnull "
    "json_array json_extract json_object json_unquote last_day last_insert_id lcase least "
    "length ln locate log lower lpad ltrim make_set max md5 microsecond mid min minute mod "
    "month monthname now nullif oct ord period_add pi pow power quarter quote rand "
    "release_lock reverse round row_count rpad rtrim sec_to_time second sha1 sha2 sign sleep "
    "soundex space sqrt std stddev str_to_date strcmp subdate substr substring "
    "substring_index sum sysdate time_format time_to_sec timediff timestampadd timestampdiff "
    "to_days trim ucase unhex unix_timestamp upper utc_date utc_timestamp uuid version week "
    "weekday weekofyear",
};

// The one table with exception, PL/SQL and SQL*Plus lists. In the SQL*Plus list "~" ends the
// shortest form the lexer accepts: "conn~ect" covers "conn", "conne", "connec" and "connect". The
// full "connect" is also a statement word and that set goes first, so "conn" is shown as SQL*Plus
// and "connect" as a statement. In the same way "exit", in both the SQL*Plus and PL/SQL lists,
// counts as SQL*Plus.
const TWordSets OracleWords = {
    "access add all alter and any as asc audit between by cascade check cluster column comment "
    "commit compress connect constraint create current default delete desc distinct drop else "
    "exclusive exists explain file flashback for force foreign from grant group having "
    "identified immediate in increment index initial insert intersect into is level like lock "
    "materialized maxextents merge minus mode modify noaudit nocompress not nowait null of "
    "offline on online option or order pctfree prior privileges public purge references rename "
    "replace resource revoke rollback row rows savepoint select sequence session set share "
    "size start successful synonym table tablespace then to trigger truncate uid union unique "
    "update user using validate values view where with",
    "bfile binary_double binary_float binary_integer blob boolean char character clob date dec "
    "decimal double float int integer interval long mlslabel natural naturaln nchar nclob "
    "number numeric nvarchar2 pls_integer positive positiven precision raw real rowid "
    "signtype simple_integer smallint sys_refcursor timestamp urowid varchar varchar2 xmltype",
    "abs add_months ascii avg bitand cast ceil chr coalesce concat count cume_dist "
    "current_date current_timestamp decode dense_rank dump exp extract first_value floor "
    "greatest initcap instr lag last_day last_value lead least length listagg ln localtimestamp "
    "lower lpad ltrim max min mod months_between new_time next_day nls_initcap nls_lower "
    "nls_upper nullif numtodsinterval numtoyminterval nvl nvl2 power rank rawtohex "
    "regexp_count regexp_instr regexp_like regexp_replace regexp_substr round row_number rpad "
    "rtrim sign soundex sqlcode sqlerrm sqrt stddev substr sum sys_context sys_guid sysdate "
    "systimestamp to_char to_clob to_date to_number to_timestamp translate trim trunc upper "
    "userenv variance",
    "access_into_null case_not_found collection_is_null cursor_already_open dup_val_on_index "
    "invalid_cursor invalid_number login_denied no_data_found no_data_needed not_logged_on "
    "others program_error rowtype_mismatch self_is_null storage_error subscript_beyond_count "
    "subscript_outside_limit sys_invalid_rowid timeout_on_resource too_many_rows value_error "
    "zero_divide",
    "autonomous_transaction begin body bulk case close collect constant continue cursor "
    "declare elsif end exception exception_init execute exit fetch forall function goto if "
    "limit loop nocopy open out package pipelined pipe pragma procedure raise "
    "raise_application_error record ref restrict_references return returning reverse rowtype "
    "serially_reusable subtype type when while",
    "a~ppend acc~ept archive attribute bre~ak bti~tle c~hange cl~ear col~umn comp~ute "
    "conn~ect copy def~ine del desc~ribe disc~onnect e~dit exec~ute exit get help ho~st "
    "i~nput l~ist passw~ord pau~se pri~nt pro~mpt quit recover rem~ark repf~ooter reph~eader "
    "r~un sav~e sho~w shutdown spo~ol sta~rt startup store timi~ng tti~tle undef~ine "
    "var~iable",
};

// Picked by sqlInterbase6. Procedure words such as "begin", "declare" and "suspend" sit among the
// statements, for the table has no PL/SQL list; TokenKindOfStyle therefore reports them as
// Statement, where Oracle's "begin" comes back as PLSQL. "current_date" is a function here and in
// OracleWords, but a statement word in the other tables.
const TWordSets FirebirdWords = {
    "active add admin after all alter and any as asc ascending at auto autonomous before "
    "begin between by cascade case check close collate column commit committed computed "
    "conditional connect constraint containing create cross current cursor database declare "
    "default delete desc descending distinct do domain drop else end entry_point escape "
    "exception execute exists exit external fetch filter first for foreign from full function "
    "generator global grant group having if in inactive index inner insert into is isolation "
    "join key last leave left like lock merge module_name natural next no not null of on only "
    "or order outer package parameter password plan position post_event primary privileges "
    "procedure read recreate references release restart retain return returning returns "
    "revoke right role rollback rows savepoint segment select sequence set shadow similar skip "
    "snapshot some starting statement statistics sub_type suspend table then to transaction "
    "trigger union unique update user using value values variable view wait when where while "
    "with work",
    "bigint blob boolean char character cstring date decimal double float int integer nchar "
    "numeric precision smallint time timestamp varchar varying",
    "abs avg bin_and bin_not bin_or bin_shl bin_shr bin_xor cast ceil ceiling char_length "
    "char_to_uuid character_length coalesce count current_connection current_date current_role "
    "current_time current_timestamp current_transaction dateadd datediff decode exp extract "
    "floor gen_id gen_uuid hash iif list ln log lower lpad max maxvalue min minvalue mod nullif "
    "octet_length overlay power rand replace reverse round rpad sign sqrt substring sum trim "
    "trunc upper uuid_to_char",
};

// One table for sqlMSSQL7, sqlMSSQL2K and sqlSybase, so a word added for one of them lights up in
// all three. "left" and "right" are in both the statements and the functions and come out as
// statement words.
const TWordSets SQLServerWords = {
    "add all alter and any as asc authorization backup begin between break browse bulk by "
    "cascade case catch check checkpoint close clustered column commit compute constraint "
    "contains containstable continue create cross current current_date current_time "
    "current_timestamp current_user cursor database dbcc deallocate declare default delete deny "
    "desc disk distinct distributed drop dump else end errlvl escape except exec execute exists "
    "exit external fetch file fillfactor for foreign freetext freetexttable from full function "
    "go goto grant group having holdlock identity identity_insert identitycol if in index inner "
    "insert intersect into is join key kill left like lineno load merge national nocheck "
    "nocount nonclustered not null of off offsets on open opendatasource openquery openrowset "
    "openxml option or order outer output over percent pivot plan primary print proc procedure "
    "public raiserror read readtext reconfigure references replication restore restrict return "
    "revert revoke right rollback rowcount rowguidcol rule save schema securityaudit select "
    "session_user set setuser shutdown some statistics system_user table tablesample textsize "
    "then throw to top tran transaction trigger truncate try union unique unpivot update "
    "updatetext use user values varying view waitfor when where while with writetext",
    "bigint binary bit char date datetime datetime2 datetimeoffset decimal float geography "
    "geometry hierarchyid image int money nchar ntext numeric nvarchar real smalldatetime "
    "smallint smallmoney sql_variant sysname text time timestamp tinyint unichar unitext "
    "univarchar uniqueidentifier varbinary varchar xml",
    "abs avg cast ceiling char charindex choose coalesce col_length concat convert count "
    "datalength dateadd datediff datename datepart day db_id db_name error_message "
    "error_number floor format getdate getutcdate host_name iif isnull isnumeric left len "
    "lower ltrim max min month newid nullif object_id object_name patindex power quotename "
    "rank replace replicate reverse right round row_number rtrim scope_identity sign space "
    "sqrt str string_agg stuff substring sum suser_sname sysdatetime upper user_name year",
};

// "date" and "datetime" are in the data types and the functions, and the data type wins, so
// date('now') shows as a type; "time" is only among the functions and shows as one. "rowid" is a
// statement word here but a data type in OracleWords.
const TWordSets SQLiteWords = {
    "abort action add after all alter always analyze and as asc attach autoincrement before "
    "begin between by cascade case cast check collate column commit conflict constraint create "
    "cross current current_date current_time current_timestamp database default deferrable "
    "deferred delete desc detach distinct do drop each else end escape except exclude "
    "exclusive exists explain fail filter first following for foreign from full generated glob "
    "group groups having if ignore immediate in index indexed initially inner insert instead "
    "intersect into is isnull join key last left like limit match materialized natural no not "
    "nothing notnull null nulls of offset on or order others outer over partition plan pragma "
    "preceding primary query raise range recursive references regexp reindex release rename "
    "replace restrict returning right rollback row rowid rows savepoint select set strict "
    "table temp temporary then ties to transaction trigger unbounded union unique update using "
    "vacuum values view virtual when where window with without",
    "bigint blob boolean char character clob date datetime decimal double float int integer "
    "numeric real smallint text tinyint varchar",
    "abs avg changes char coalesce count date datetime group_concat hex ifnull iif instr "
    "json json_array json_extract json_object julianday last_insert_rowid length likelihood "
    "lower ltrim max min nullif printf quote random randomblob round rtrim sqlite_version "
    "strftime substr substring sum time total total_changes trim typeof unicode upper "
    "zeroblob",
};

// Picks the table for a dialect number. The reference is to a constant with static lifetime, so it
// stays good for as long as the program runs; nothing is copied.
const TWordSets &WordSetsOf(int Dialect)
{
    switch (Dialect) {
    case TMSynSQLSyn::sqlInterbase6:
        return FirebirdWords;
    case TMSynSQLSyn::sqlMSSQL7:
    case TMSynSQLSyn::sqlSybase:
    case TMSynSQLSyn::sqlMSSQL2K:
        return SQLServerWords;
    case TMSynSQLSyn::sqlMySQL:
        return MySQLWords;
    case TMSynSQLSyn::sqlOracle:
        return OracleWords;
    case TMSynSQLSyn::sqlPostgres:
        return PostgreSQLWords;
    case TMSynSQLSyn::sqlSQLite:
        return SQLiteWords;
    // sqlStandard and sqlIngres both end here, as neither has a case above; for 6 the editor thus
    // gets the standard words while SQLDialect() still answers 6.
    default:
        return StandardWords;
    }
}
} // namespace

TMSynSQLSyn::TMSynSQLSyn(QObject *AParent) : QsciLexerSQL(AParent)
{
    // FDialect starts out as sqlStandard, but FKeywords starts out empty; this call fills it, so a
    // new lexer has words to give before anyone chooses a dialect.
    SetSQLDialect(sqlStandard);
}

// Changes the dialect in full: number, word sets and the lexer's switches, with nothing carried
// over from the dialect before.
void TMSynSQLSyn::SetSQLDialect(int Value)
{
    // The test keeps FDialect within the enum: 9 stays 9, while 10 and -1 both become 0. The
    // caller is not told of the change, but SQLDialect() shows it.
    FDialect = Value >= sqlStandard && Value <= sqlSQLite ? Value : sqlStandard;
    const TWordSets &words = WordSetsOf(FDialect);
    for (QByteArray &set : FKeywords)
        set.clear();
    // The set numbers count from 1 and the array from 0, hence the - 1 on each line: functions,
    // set 5, go to FKeywords[4]. Lowering matters for a word added to a table in capitals, which
    // the lexer would otherwise never match.
    FKeywords[StatementSet - 1] = QByteArray(words.Statements).toLower();
    FKeywords[DataTypeSet - 1] = QByteArray(words.DataTypes).toLower();
    FKeywords[SQLPlusSet - 1] = QByteArray(words.SQLPlus).toLower();
    FKeywords[FunctionSet - 1] = QByteArray(words.Functions).toLower();
    FKeywords[ExceptionSet - 1] = QByteArray(words.Exceptions).toLower();
    FKeywords[PLSQLSet - 1] = QByteArray(words.PLSQL).toLower();
    // MySQL writes comments with "#", escapes with "\" and quotes names with backticks.
    const bool mysql = FDialect == sqlMySQL;
    // Each switch is set for every dialect, false as well as true, since the lexer object lives on
    // from one dialect to the next. If "#" comments stayed on after MySQL, the PostgreSQL
    // expression a # b would turn grey from the "#" on.
    setHashComments(mysql);
    // With escapes on, the last quote in 'C:\' is taken as escaped and the string runs on past it;
    // with them off that is a complete literal, as standard SQL reads it.
    setBackslashEscapes(mysql);
    setQuotedIdentifiers(mysql);
}

// Reads the kind back from the style the lexer put on a word, so it needs neither the text nor the
// dialect and can be static. Until an editor reloads the sets and styles its text again, the
// styles, and so the answers, still follow the dialect before.
TMSynSQLSyn::TTokenKind TMSynSQLSyn::TokenKindOfStyle(int Style)
{
    switch (Style) {
    case Keyword:
        return TTokenKind::Statement;
    case DataTypeStyle:
        return TTokenKind::DataType;
    case PlusKeyword:
        return TTokenKind::SQLPlus;
    case KeywordSet5:
        return TTokenKind::Function;
    case KeywordSet6:
        return TTokenKind::Exception;
    case KeywordSet7:
        return TTokenKind::PLSQL;
    // Strings, comments, numbers, operators and names found in no set all land here, so Other
    // means that the style does not stand for one of the six lists.
    default:
        return TTokenKind::Other;
    }
}

// Gives QScintilla the words of one set. The pointer goes into FKeywords and stays good only until
// the next SetSQLDialect or the end of this object, so the text has to be used or copied before
// then.
const char *TMSynSQLSyn::keywords(int Set) const
{
    // Null says there is no such set, in the way QsciLexer defines it; sets 3 and 8 are within
    // range and give an empty text instead. The cast keeps the comparison between signed numbers.
    if (Set < 1 || Set > static_cast<int>(FKeywords.size()))
        return nullptr;
    return FKeywords[Set - 1].constData();
}

// QScintilla takes an empty description to mean that the lexer does not use the style, and skips
// such numbers when it sets up colours and fonts. QsciLexerSQL has no name for style 16, so
// without this one the data type colour from defaultColor would not reach the editor.
QString TMSynSQLSyn::description(int Style) const
{
    if (Style == DataTypeStyle)
        return QStringLiteral("Data type");
    return QsciLexerSQL::description(Style);
}

QColor TMSynSQLSyn::defaultColor(int Style) const
{
    switch (Style) {
    case Comment:
    case CommentLine:
    case CommentDoc:
    case CommentLineHash:
    case PlusComment:
    case CommentDocKeyword:
    case CommentDocKeywordError:
        return QColor(0x80, 0x80, 0x80);
    case Keyword:
    case PlusKeyword:
    // PL/SQL and SQL*Plus words share the blue of the statements, so the eye cannot tell the three
    // apart; TokenKindOfStyle still can, since the styles differ.
    case KeywordSet7:
        return Qt::blue;
    // The lexer styles "..." and '...' apart, but both are painted green, so a quoted name looks
    // like a literal. Names in backticks have a style of their own, QuotedIdentifier, and keep
    // QScintilla's colour.
    case DoubleQuotedString:
    case SingleQuotedString:
        return QColor(0x00, 0x80, 0x00);
    case Operator:
        return Qt::red;
    case DataTypeStyle:
        return Qt::darkBlue;
    case KeywordSet5:
        return Qt::darkMagenta;
    case KeywordSet6:
        return Qt::darkRed;
    default:
        return QsciLexerSQL::defaultColor(Style);
    }
}
