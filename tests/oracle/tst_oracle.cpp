/*
 * Checks the SQL that TOracle's listing operations send and the column layout they leave, on a
 * scripted driver in place of a server. The helpers build the expected statement line by line,
 * listings_data() pairs it with an operation, its arguments, a layout and the returned columns,
 * and listings() runs each pair on a fresh connection. Every listing is tried as a plain user and
 * as a DBA. A separate test covers a listing that the server refuses after an earlier one
 * succeeded.
 */
#include "dbms/oracle/oracle.h"
#include "support/scripteddialect.h"

#include <QtTest>

using namespace Access;

namespace
{
const QString Protocol = QStringLiteral("scripted-oracle");

// Joins with a line feed between entries and none at the end. Blanks at the end of an entry are
// kept, and some of the expected lines below do have them.
QString lines(const QStringList &l)
{
    return l.join(u'\n');
}

// Joining files and free extents on the tablespace name alone pairs every file with every extent,
// and the formulas undo that repetition. Take files of 100 and 200 and free extents of 10, 20 and
// 30: the join gives 6 rows, SUM(B.BYTES) is 900, and 900*2/6 gives the true total of 300.
// SUM(C.BYTES) is 120, and 120/2 gives 60 free, so 240 are used. The MAX calls are there because
// the query groups by name.
const QStringList TablespaceLines{
    R"(SELECT MAX(A.tablespace_name) "TABLESPACE_NAME",)",
    R"(MAX(A.contents) "CONTENTS",)",
    R"(MAX(A.status) "STATUS",)",
    R"(MAX(A.EXTENT_MANAGEMENT) "EXTENTMANAGEMENT", MAX(A.SEGMENT_SPACE_MANAGEMENT) "SEGMENTMANAGE",)",
    R"(MAX(A.initial_extent)/1024 "INITIALEXTENT",)",
    R"(MAX(A.next_extent)/1024 "NEXTEXTENT",)",
    R"(MAX(A.max_extents) "MAXEXTENTS",)",
    R"(MAX(A.pct_increase) "PCT_INCREASE",)",
    R"((SUM(B.BYTES)*COUNT(DISTINCT B.FILE_ID)/COUNT(B.FILE_ID))-(ROUND(SUM(C.BYTES)/COUNT(DISTINCT B.FILE_ID))) "USEDSIZE",)",
    R"((SUM(B.BLOCKS)*COUNT(DISTINCT B.FILE_ID)/COUNT(B.FILE_ID))-(SUM(C.BLOCKS)/COUNT(DISTINCT B.FILE_ID)) "USEDBLOCKS",)",
    R"(TO_CHAR(100-(SUM(C.BLOCKS)*100*COUNT(B.FILE_ID)/(SUM(B.BLOCKS)*COUNT(DISTINCT B.FILE_ID)))/COUNT(DISTINCT B.FILE_ID),'999.99')||'%' "USEDUSAGE",)",
    R"(ROUND(SUM(C.BYTES)/COUNT(DISTINCT B.FILE_ID)) "FREESIZE", )",
    R"(SUM(C.BLOCKS)/COUNT(DISTINCT B.FILE_ID) "FREEBLOCKS",)",
    R"(TO_CHAR((SUM(C.BLOCKS)*100*COUNT(B.FILE_ID)/(SUM(B.BLOCKS)*COUNT(DISTINCT B.FILE_ID)))/COUNT(DISTINCT B.FILE_ID),'999.99')||'%' "FREEUSAGE",)",
    R"(SUM(B.BYTES)*COUNT(DISTINCT B.FILE_ID)/COUNT(B.FILE_ID) "TOTALSIZE",)",
    R"(SUM(B.BLOCKS)*COUNT(DISTINCT B.FILE_ID)/COUNT(B.FILE_ID) "TOTALBLOCKS")",
    "FROM dba_tablespaces A,",
    "DBA_DATA_FILES B,",
    "DBA_FREE_SPACE C",
    "WHERE A.TABLESPACE_NAME=B.TABLESPACE_NAME",
    "AND A.TABLESPACE_NAME=C.TABLESPACE_NAME",
    "GROUP BY A.TABLESPACE_NAME",
    "ORDER BY 1"};

// Procedures and functions share this statement except for the object type. The owner goes into
// the literal unchanged, so a caller passes it with its quotes already doubled. The two-argument
// arg() fills both places in one pass, so a '%1' inside a value would not be replaced again.
QString routines(const QString &type, const QString &owner)
{
    return lines({"SELECT P.OBJECT_NAME, CASE O.STATUS WHEN 'VALID' THEN 'Yes' ELSE 'No' END AS "
                  "VALID,",
                  "P.AUTHID, O.CREATED, O.LAST_DDL_TIME", "FROM SYS.ALL_PROCEDURES P",
                  "LEFT JOIN SYS.ALL_OBJECTS O ON O.OWNER=P.OWNER AND O.OBJECT_NAME=P.OBJECT_NAME",
                  QStringLiteral("WHERE P.OBJECT_TYPE='%1' AND P.OWNER='%2'").arg(type, owner),
                  "ORDER BY P.OBJECT_NAME"});
}

// A type and its body are two rows of ALL_OBJECTS with the same owner and name. The object type in
// each join keeps them apart; without it a type with a body would be listed more than once.
// HASBODY is Yes when the second join finds a row. conditionLine is a whole line including its
// AND, and an empty one adds no blank line.
QString types(const QString &owner, const QString &conditionLine)
{
    QStringList l{
        "SELECT T.TYPE_NAME, CASE O.STATUS WHEN 'VALID' THEN 'Yes' ELSE 'No' END AS VALID,",
        "CASE WHEN B.OBJECT_NAME IS NOT NULL THEN 'Yes' ELSE 'No' END AS HASBODY,",
        "T.TYPECODE, T.ATTRIBUTES, T.METHODS,",
        "O.CREATED, O.LAST_DDL_TIME",
        "FROM SYS.ALL_TYPES T",
        "LEFT JOIN SYS.ALL_OBJECTS O ON O.OWNER=T.OWNER AND O.OBJECT_NAME=T.TYPE_NAME AND "
        "O.OBJECT_TYPE='TYPE'",
        "LEFT JOIN SYS.ALL_OBJECTS B ON B.OWNER=T.OWNER AND B.OBJECT_NAME=T.TYPE_NAME AND "
        "B.OBJECT_TYPE='TYPE BODY'",
        QStringLiteral("WHERE T.OWNER='%1'").arg(owner)};
    if (!conditionLine.isEmpty())
        l << conditionLine;
    l << "ORDER BY T.TYPE_NAME";
    return lines(l);
}

// The owner is the final literal: callers pass PUBLIC themselves for the row in which the
// operation gets an empty owner.
QString links(const QString &owner)
{
    return lines({"SELECT D.DB_LINK, D.USERNAME, D.HOST, D.CREATED", "FROM SYS.ALL_DB_LINKS D",
                  QStringLiteral("WHERE D.OWNER='%1'").arg(owner), "ORDER BY D.DB_LINK"});
}

// As with the routines, the caller doubles the quotes: X'Y is passed here as X''Y.
QString synonyms(const QString &owner)
{
    return lines({"SELECT S.SYNONYM_NAME, S.TABLE_NAME, S.TABLE_OWNER, S.DB_LINK,", "O.CREATED",
                  "FROM SYS.ALL_SYNONYMS S",
                  "LEFT JOIN ALL_OBJECTS O ON O.OWNER=S.OWNER AND O.OBJECT_NAME=S.SYNONYM_NAME",
                  QStringLiteral("WHERE S.OWNER='%1'").arg(owner), "ORDER BY S.SYNONYM_NAME"});
}

// PUBLIC is no row of ALL_USERS, so the UNION adds it, with no creation date. The union sits in a
// subquery so that a condition applies to PUBLIC as well; whereLine therefore comes last, after
// the inner ORDER BY.
QString schemas(const QString &whereLine)
{
    QStringList l{"SELECT * FROM", "(SELECT USERNAME,CREATED FROM SYS.ALL_USERS",
                  "UNION SELECT 'PUBLIC' AS USERNAME, NULL AS CREATED FROM DUAL",
                  "ORDER BY USERNAME) U"};
    if (!whereLine.isEmpty())
        l << whereLine;
    return lines(l);
}

// Here the condition stands before ORDER BY, and PUBLIC is not added, unlike in schemas().
QString users(const QString &whereLine)
{
    QStringList l{"SELECT U.USERNAME,", "U.CREATED", "FROM SYS.ALL_USERS U"};
    if (!whereLine.isEmpty())
        l << whereLine;
    l << "ORDER BY U.USERNAME";
    return lines(l);
}
} // namespace

// listings() runs once per row of its data function; failedListingKeepsLayout() has none and runs
// once.
class TestOracle : public ScriptedDialectTest
{
    Q_OBJECT
private Q_SLOTS:
    void listings_data();
    void listings();
    void failedListingKeepsLayout();
};

void TestOracle::listings_data()
{
    // The order and types of these columns must match the values streamed in the row lambda below,
    // and QFETCH finds them by name.
    QTest::addColumn<bool>("dba");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<TMColumnDefs>("layout");
    // The columns the server returns for the statement.
    QTest::addColumn<QStringList>("columns");

    // Lists used by more than one row are kept here; the others are written out in their row. The
    // names follow the order of the select list.
    const QStringList userCols{"USERNAME", "CREATED"};
    const QStringList routineCols{"OBJECT_NAME", "VALID", "AUTHID", "CREATED", "LAST_DDL_TIME"};
    const QStringList typeCols{"TYPE_NAME",  "VALID",   "HASBODY", "TYPECODE",
                               "ATTRIBUTES", "METHODS", "CREATED", "LAST_DDL_TIME"};
    const QStringList recycleCols{"ORIGINAL_NAME", "TYPE",       "OBJECT_NAME", "DROPSCN",
                                  "DROPTIME",      "CAN_UNDROP", "CAN_PURGE"};
    const QStringList linkCols{"DB_LINK", "USERNAME", "HOST", "CREATED"};
    const QStringList synonymCols{"SYNONYM_NAME", "TABLE_NAME", "TABLE_OWNER", "DB_LINK",
                                  "CREATED"};

    // The same rows are built for both kinds of session. Only roles and the recycle bin expect
    // different SQL for a DBA; the other rows prove that the rights make no difference.
    for (bool dba : {false, true}) {
        auto row = [&](const char *name, const char *op, const QStringList &args,
                       const QString &expected, const TMColumnDefs &layout,
                       const QStringList &columns) {
            // The session kind is part of the name, giving for example "views, user" and "views,
            // dba", so the two runs can be told apart in a report.
            QTest::addRow("%s, %s", name, dba ? "dba" : "user")
                << dba << QString::fromLatin1(op) << args << expected << layout << columns;
        };

        // An empty condition must add no WHERE line. The first argument differs between this row
        // and the next, yet both expect PUBLIC in the result.
        row("schemas", "ListSchemas", {"1", ""}, schemas({}), OracleSchemaColumnDefs(), userCols);
        row("schemas, condition", "ListSchemas", {"0", "USERNAME LIKE 'A%'"},
            schemas("WHERE USERNAME LIKE 'A%'"), OracleSchemaColumnDefs(), userCols);
        // The owner's quote is doubled inside the literal. The join M finds objects of the same
        // name that are not tables, and the IS NULL test drops those names: the table that stores
        // a materialized view is thus not listed as a table. NUM_ROWS is cast to text wide enough
        // for Oracle's 38 digits.
        row("tables, quote in owner", "ListTables", {"O'BRIEN"},
            lines({"SELECT T.TABLE_NAME, CASE T.STATUS WHEN 'VALID' THEN 'Yes' ELSE 'No' END AS "
                   "VALID,",
                   "CAST(T.NUM_ROWS AS VARCHAR2(38)) AS NUM_ROWS,",
                   "T.TABLESPACE_NAME, O.CREATED, O.LAST_DDL_TIME, T.LAST_ANALYZED,",
                   "S.BYTES, CAST(C.COMMENTS AS VARCHAR2(256)) AS COMMENTS",
                   "FROM SYS.ALL_TABLES T",
                   "LEFT JOIN SYS.ALL_OBJECTS O ON O.OWNER=T.OWNER AND O.OBJECT_NAME=T.TABLE_NAME",
                   "LEFT JOIN SYS.ALL_OBJECTS M ON M.OWNER=T.OWNER AND M.OBJECT_NAME=T.TABLE_NAME "
                   "AND M.OBJECT_TYPE<>'TABLE'",
                   "LEFT JOIN SYS.ALL_TAB_COMMENTS C ON C.OWNER=T.OWNER AND "
                   "C.TABLE_NAME=T.TABLE_NAME",
                   "LEFT JOIN SYS.DBA_SEGMENTS S ON S.OWNER=T.OWNER AND "
                   "S.SEGMENT_NAME=T.TABLE_NAME",
                   "WHERE M.OBJECT_NAME IS NULL AND T.OWNER='O''BRIEN'", "ORDER BY T.TABLE_NAME"}),
            OracleTableColumnDefs(),
            {"TABLE_NAME", "VALID", "NUM_ROWS", "TABLESPACE_NAME", "CREATED", "LAST_DDL_TIME",
             "LAST_ANALYZED", "BYTES", "COMMENTS"});
        // Views are read from ALL_OBJECTS by object type, so the status needs no further join.
        // ALL_TAB_COMMENTS holds the comments of views too.
        row("views", "ListViews", {"SCOTT"},
            lines({"SELECT T.OBJECT_NAME, CASE T.STATUS WHEN 'VALID' THEN 'Yes' ELSE 'No' END "
                   "AS VALID,",
                   "T.CREATED, T.LAST_DDL_TIME, CAST(C.COMMENTS AS VARCHAR2(256)) AS COMMENTS",
                   "FROM SYS.ALL_OBJECTS T",
                   "LEFT JOIN SYS.ALL_TAB_COMMENTS C ON C.OWNER=T.OWNER AND "
                   "C.TABLE_NAME=T.OBJECT_NAME",
                   "WHERE T.OBJECT_TYPE='VIEW' AND T.OWNER='SCOTT'", "ORDER BY T.OBJECT_NAME"}),
            OracleViewColumnDefs(),
            {"OBJECT_NAME", "VALID", "CREATED", "LAST_DDL_TIME", "COMMENTS"});
        // The condition 1=0 would empty the list if it were used; the expected text has no trace
        // of it.
        row("procedures, condition ignored", "ListProcedures", {"SCOTT", "1=0"},
            routines("PROCEDURE", "SCOTT"), OracleProcedureColumnDefs(), routineCols);
        // The operation gets the plain owner A'B, while the helper gets the doubled form that must
        // appear in the SQL.
        row("functions, quote in owner", "ListFunctions", {"A'B", ""}, routines("FUNCTION", "A''B"),
            OracleFunctionColumnDefs(), routineCols);
        // Specification and body are separate objects. VALID is the status of the specification,
        // and for a package without a body the left join leaves BCREATED and BLASTDDL null.
        row("packages", "ListPackages", {"SCOTT"},
            lines({"SELECT S.OBJECT_NAME, CASE S.STATUS WHEN 'VALID' THEN 'Yes' ELSE 'No' END "
                   "AS VALID,",
                   "S.CREATED AS SCREATED, S.LAST_DDL_TIME AS SLASTDDL,",
                   "B.CREATED AS BCREATED, B.LAST_DDL_TIME BLASTDDL", "FROM SYS.ALL_OBJECTS S",
                   "LEFT JOIN SYS.ALL_OBJECTS B ON B.OWNER=S.OWNER AND "
                   "B.OBJECT_NAME=S.OBJECT_NAME AND B.OBJECT_TYPE='PACKAGE BODY'",
                   "WHERE S.OBJECT_TYPE='PACKAGE' AND S.OWNER='SCOTT'", "ORDER BY S.OBJECT_NAME"}),
            OraclePackageColumnDefs(),
            {"OBJECT_NAME", "VALID", "SCREATED", "SLASTDDL", "BCREATED", "BLASTDDL"});
        // The filter is on the trigger's owner. The table can belong to another schema, so its
        // owner is a column of its own.
        row("triggers", "ListTriggers", {"SCOTT"},
            lines({"SELECT T.TRIGGER_NAME, T.TABLE_NAME,", "T.TABLE_OWNER, T.BASE_OBJECT_TYPE,",
                   "O.CREATED, O.LAST_DDL_TIME", "FROM SYS.ALL_TRIGGERS T",
                   "LEFT JOIN SYS.ALL_OBJECTS O ON O.OWNER=T.OWNER AND "
                   "O.OBJECT_NAME=T.TRIGGER_NAME",
                   "WHERE T.OWNER='SCOTT'", "ORDER BY T.TRIGGER_NAME"}),
            OracleTriggerColumnDefs(),
            {"TRIGGER_NAME", "TABLE_NAME", "TABLE_OWNER", "BASE_OBJECT_TYPE", "CREATED",
             "LAST_DDL_TIME"});
        // The numbers are cast to text because a sequence limit can exceed a 64-bit integer:
        // Oracle's usual maximum has 28 digits. The blank after the first comma is part of the
        // expected text.
        row("sequences", "ListSequences", {"SCOTT"},
            lines({"SELECT S.SEQUENCE_NAME, ", "CAST(S.MIN_VALUE AS VARCHAR2(38)) AS MIN_VALUE,",
                   "CAST(S.MAX_VALUE AS VARCHAR2(38)) AS MAX_VALUE,",
                   "CAST(S.INCREMENT_BY AS VARCHAR2(38)) AS INCREMENT_BY,",
                   "CAST(S.LAST_NUMBER AS VARCHAR2(38)) AS LAST_NUMBER,",
                   "CASE S.CYCLE_FLAG WHEN 'Y' THEN 'Yes' ELSE 'No' END AS CYCLE_FLAG,",
                   "CASE S.ORDER_FLAG WHEN 'Y' THEN 'Yes' ELSE 'No' END AS ORDER_FLAG,",
                   "CAST(S.CACHE_SIZE AS VARCHAR2(38)) AS CACHE_SIZE,",
                   "O.CREATED, O.LAST_DDL_TIME", "FROM SYS.ALL_SEQUENCES S",
                   "LEFT JOIN ALL_OBJECTS O ON O.OWNER=S.SEQUENCE_OWNER AND "
                   "O.OBJECT_NAME=S.SEQUENCE_NAME",
                   "WHERE S.SEQUENCE_OWNER='SCOTT'", "ORDER BY S.SEQUENCE_NAME"}),
            OracleSequenceColumnDefs(),
            {"SEQUENCE_NAME", "MIN_VALUE", "MAX_VALUE", "INCREMENT_BY", "LAST_NUMBER", "CYCLE_FLAG",
             "ORDER_FLAG", "CACHE_SIZE", "CREATED", "LAST_DDL_TIME"});
        row("database links", "ListDatabaseLinks", {"SCOTT"}, links("SCOTT"),
            OracleDatabaseLinkColumnDefs(), linkCols);
        // An empty owner stands for the public links, so PUBLIC appears in the literal. The public
        // synonyms below follow the same rule.
        row("database links, public", "ListDatabaseLinks", {""}, links("PUBLIC"),
            OracleDatabaseLinkColumnDefs(), linkCols);
        row("synonyms, quote in owner", "ListSynonyms", {"X'Y"}, synonyms("X''Y"),
            OracleSynonymColumnDefs(), synonymCols);
        row("synonyms, public", "ListSynonyms", {""}, synonyms("PUBLIC"), OracleSynonymColumnDefs(),
            synonymCols);
        // A materialized view shares its name with the table that stores it, so the join needs the
        // object type to give one row per view. The lower-case alias v matches V, as Oracle
        // ignores the case of unquoted names.
        row("materialized views", "ListMaterializedViews", {"SCOTT"},
            lines({"SELECT V.MVIEW_NAME, CASE O.STATUS WHEN 'VALID' THEN 'Yes' ELSE 'No' END AS "
                   "VALID,",
                   "CASE V.UPDATABLE WHEN 'Y' THEN 'Yes' ELSE 'No' END AS UPDATABLE,",
                   "V.REFRESH_METHOD, O.CREATED, V.LAST_REFRESH_DATE", "FROM SYS.ALL_MVIEWS v",
                   "LEFT JOIN ALL_OBJECTS O ON O.OWNER=V.OWNER AND O.OBJECT_NAME=V.MVIEW_NAME "
                   "AND O.OBJECT_TYPE='MATERIALIZED VIEW'",
                   "WHERE V.OWNER='SCOTT'", "ORDER BY V.MVIEW_NAME"}),
            OracleMaterializedViewColumnDefs(),
            {"MVIEW_NAME", "VALID", "UPDATABLE", "REFRESH_METHOD", "CREATED", "LAST_REFRESH_DATE"});
        // The owner and name columns of this view are LOG_OWNER and LOG_TABLE, and the join uses
        // both.
        row("materialized view logs", "ListMaterializedViewLogs", {"SCOTT"},
            lines({"SELECT L.LOG_TABLE, CASE O.STATUS WHEN 'VALID' THEN 'Yes' ELSE 'No' END AS "
                   "VALID,",
                   "O.CREATED, O.LAST_DDL_TIME", "FROM SYS.ALL_MVIEW_LOGS L",
                   "LEFT JOIN SYS.ALL_OBJECTS O ON O.OWNER=L.LOG_OWNER AND "
                   "O.OBJECT_NAME=L.LOG_TABLE",
                   "WHERE L.LOG_OWNER='SCOTT'", "ORDER BY L.LOG_TABLE"}),
            OracleMaterializedViewLogColumnDefs(),
            {"LOG_TABLE", "VALID", "CREATED", "LAST_DDL_TIME"});
        // The schema argument leaves no trace in the SQL: there is no WHERE line, so directories
        // are listed whatever the schema.
        row("directories, schema not used", "ListDirectories", {"O'BRIEN"},
            lines({"SELECT D.DIRECTORY_NAME, CASE O.STATUS WHEN 'VALID' THEN 'Yes' ELSE 'No' "
                   "END AS VALID,",
                   "D.DIRECTORY_PATH, O.CREATED", "FROM SYS.ALL_DIRECTORIES D",
                   "LEFT JOIN SYS.ALL_OBJECTS O ON O.OWNER=D.OWNER AND "
                   "O.OBJECT_NAME=D.DIRECTORY_NAME",
                   "ORDER BY D.DIRECTORY_NAME"}),
            OracleDirectoryColumnDefs(), {"DIRECTORY_NAME", "VALID", "DIRECTORY_PATH", "CREATED"});
        // The statement reads the DBA views in a plain user's session too, which is why it serves
        // as the refused listing in failedListingKeepsLayout().
        row("tablespaces", "ListTablespaces", {}, lines(TablespaceLines),
            OracleTablespaceColumnDefs(),
            {"TABLESPACE_NAME", "CONTENTS", "STATUS", "EXTENTMANAGEMENT", "SEGMENTMANAGE",
             "INITIALEXTENT", "NEXTEXTENT", "MAXEXTENTS", "PCT_INCREASE", "USEDSIZE", "USEDBLOCKS",
             "USEDUSAGE", "FREESIZE", "FREEBLOCKS", "FREEUSAGE", "TOTALSIZE", "TOTALBLOCKS"});
        row("types", "ListTypes", {"SCOTT", ""}, types("SCOTT", {}), OracleTypeColumnDefs(),
            typeCols);
        // The operation puts the condition in parentheses. A condition with OR thus stays below
        // the owner filter instead of letting in types of other schemas.
        row("types, condition", "ListTypes", {"SCOTT", "T.TYPECODE='OBJECT'"},
            types("SCOTT", "AND (T.TYPECODE='OBJECT')"), OracleTypeColumnDefs(), typeCols);
        // The aliases are the other way round here: O is the operator and A its row in
        // ALL_OBJECTS.
        row("operators", "ListOperators", {"SCOTT"},
            lines({"SELECT O.OPERATOR_NAME, CASE A.STATUS WHEN 'VALID' THEN 'Yes' ELSE 'No' END "
                   "AS VALID,",
                   "O.NUMBER_OF_BINDS,", "A.CREATED, A.LAST_DDL_TIME", "FROM SYS.ALL_OPERATORS O",
                   "LEFT JOIN SYS.ALL_OBJECTS A ON A.OWNER=O.OWNER AND "
                   "A.OBJECT_NAME=O.OPERATOR_NAME",
                   "WHERE O.OWNER='SCOTT'", "ORDER BY O.OPERATOR_NAME"}),
            OracleOperatorColumnDefs(),
            {"OPERATOR_NAME", "VALID", "NUMBER_OF_BINDS", "CREATED", "LAST_DDL_TIME"});
        row("users", "ListUsers", {""}, users({}), OracleUserColumnDefs(), userCols);
        // The condition is taken as finished SQL: its quotes are already doubled and must not be
        // doubled again. It names the alias U, which the statement has to keep.
        row("users, condition", "ListUsers", {"U.USERNAME<>'O''B'"},
            users("WHERE U.USERNAME<>'O''B'"), OracleUserColumnDefs(), userCols);
        // A DBA sees every role of the database, a plain user the roles granted to him. The two
        // views have different columns, so the layout differs as well; its flag is true for the
        // plain user, the opposite of dba.
        if (dba)
            row("roles", "ListRoles", {},
                lines({"SELECT R.ROLE, R.PASSWORD_REQUIRED", "FROM SYS.DBA_ROLES R",
                       "ORDER BY R.ROLE"}),
                OracleRoleColumnDefs(false), {"ROLE", "PASSWORD_REQUIRED"});
        else
            row("roles", "ListRoles", {},
                lines({"SELECT R.GRANTED_ROLE, R.ADMIN_OPTION", "FROM SYS.USER_ROLE_PRIVS R",
                       "ORDER BY R.GRANTED_ROLE"}),
                OracleRoleColumnDefs(true), {"GRANTED_ROLE", "ADMIN_OPTION"});
        // The validity and dates of the other listings are absent here, as there is no join with
        // ALL_OBJECTS.
        row("xml schemas", "ListXMLSchemas", {"SCOTT"},
            lines({"SELECT X.SCHEMA_URL, X.LOCAL, X.HIER_TYPE", "FROM SYS.ALL_XML_SCHEMAS X",
                   "WHERE X.OWNER='SCOTT'", "ORDER BY X.SCHEMA_URL"}),
            OracleXMLSchemaColumnDefs(), {"SCHEMA_URL", "LOCAL", "HIER_TYPE"});
        const QString recycleSelect =
            "SELECT ORIGINAL_NAME, TYPE, OBJECT_NAME, DROPSCN, DROPTIME, CAN_UNDROP, CAN_PURGE";
        // USER_RECYCLEBIN holds the session user's own dropped objects and has no owner column, so
        // the schema is ignored there. The DBA view covers all owners and is filtered. Both return
        // the same columns and share one layout.
        if (dba)
            row("recycle bin, quote in owner", "ListRecycleBin", {"O'B"},
                lines({recycleSelect, "FROM SYS.DBA_RECYCLEBIN", "WHERE OWNER='O''B'",
                       "ORDER BY ORIGINAL_NAME"}),
                OracleRecycleBinColumnDefs(), recycleCols);
        else
            row("recycle bin, own whatever the schema", "ListRecycleBin", {"O'B"},
                lines({recycleSelect, "FROM SYS.USER_RECYCLEBIN", "ORDER BY ORIGINAL_NAME"}),
                OracleRecycleBinColumnDefs(), recycleCols);
        // OBJECT_TYPE has no alias, which is clear as long as the statement reads a single table;
        // a join with another view that has this column would need one.
        row("java sources", "ListJavaSources", {"SCOTT"},
            lines({"SELECT O.OBJECT_NAME, O.CREATED, O.LAST_DDL_TIME, O.STATUS, ",
                   "DBMS_JAVA.RESOLVER(O.OBJECT_NAME, O.OWNER, O.OBJECT_TYPE) AS RESOLVERS",
                   "FROM ALL_OBJECTS O", "WHERE O.OWNER='SCOTT' AND OBJECT_TYPE='JAVA SOURCE'",
                   "ORDER BY OBJECT_NAME"}),
            OracleJavaSourceColumnDefs(),
            {"OBJECT_NAME", "CREATED", "LAST_DDL_TIME", "STATUS", "RESOLVERS"});
        // Classes add a SOURCE column, which DERIVEDFROM fills. The quoted owner must be doubled
        // in the filter; the function calls take the column and need no literal.
        row("java classes, quote in owner", "ListJavaClasses", {"J'V"},
            lines({"SELECT O.OBJECT_NAME, O.STATUS, ",
                   "DBMS_JAVA.DERIVEDFROM(O.OBJECT_NAME, O.OWNER, O.OBJECT_TYPE) AS SOURCE, ",
                   "DBMS_JAVA.RESOLVER(O.OBJECT_NAME, O.OWNER, O.OBJECT_TYPE) AS RESOLVERS, ",
                   "O.CREATED, O.LAST_DDL_TIME", "FROM ALL_OBJECTS O",
                   "WHERE O.OWNER='J''V' AND OBJECT_TYPE='JAVA CLASS'", "ORDER BY OBJECT_NAME"}),
            OracleJavaClassColumnDefs(),
            {"OBJECT_NAME", "STATUS", "SOURCE", "RESOLVERS", "CREATED", "LAST_DDL_TIME"});
        // Resources have no RESOLVERS column, so the select list ends at STATUS, without a comma.
        row("java resources", "ListJavaResources", {"SCOTT"},
            lines({"SELECT O.OBJECT_NAME, O.CREATED, O.LAST_DDL_TIME, O.STATUS",
                   "FROM ALL_OBJECTS O", "WHERE O.OWNER='SCOTT' AND OBJECT_TYPE='JAVA RESOURCE'",
                   "ORDER BY OBJECT_NAME"}),
            OracleJavaResourceColumnDefs(), {"OBJECT_NAME", "CREATED", "LAST_DDL_TIME", "STATUS"});
    }
}

void TestOracle::listings()
{
    QFETCH(bool, dba);
    QFETCH(QString, operation);
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QFETCH(TMColumnDefs, layout);
    QFETCH(QStringList, columns);

    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol, 0, dba);
    // Checked before the listing, because the expected SQL of roles and the recycle bin depends on
    // it: a session of the wrong kind would otherwise show up as a difference in the statement.
    QCOMPARE(conn.IsDBA(), dba);
    // The query keeps to this connection, so it is declared after it and destroyed before it.
    TOracle q(&conn);
    ScriptedDialect::verifyListing(q, operation, args, expected, layout, columns);
}

// A user without the rights to the DBA views: the tablespace listing fails, the object is
// left closed and the layout of the previous listing stays.
void TestOracle::failedListingKeepsLayout()
{
    TMConnection conn;
    ScriptedDialect::connect(conn, Protocol);
    TOracle q(&conn);
    // The view listing runs first and sets a layout of five columns. The tablespace statement is
    // then recognised by its FROM line and answered with the error, and the layout expected
    // afterwards is still that of the views, not the tablespaces.
    ScriptedDialect::verifyRefusedListingKeepsLayout(
        q, {"OBJECT_NAME", "VALID", "CREATED", "LAST_DDL_TIME", "COMMENTS"}, "ListViews", {"SCOTT"},
        "FROM dba_tablespaces",
        ScriptedReply::error(QStringLiteral("ORA-00942: table or view does not exist"), 942),
        "ListTablespaces", OracleViewColumnDefs());
}

// Runs the tests without creating an application object, so code reached from here cannot count on
// one or on its event loop.
QTEST_APPLESS_MAIN(TestOracle)
#include "tst_oracle.moc"
