/*
 * Fills the object lists of an Oracle connection by querying the data dictionary. Each public
 * listing first calls the base class method of the same name, then puts its SELECT together as a
 * list of lines and hands it to OpenLines with the column definitions for that kind of object.
 * Select list and definitions travel as a pair, so change them together. Procedures and functions
 * share one helper, the three Java kinds another. Schema names enter the SQL through Owner, while
 * conditions and object types are inserted as they are.
 */
#include "dbms/oracle/oracle.h"

#include "core/mconnection.h"
#include "core/sqltext.h"

#include <QStringList>

TOracle::TOracle(TMConnection *Connection) : TBaseQuery(Connection) {}

bool TOracle::IsDBA() const
{
    // Without a connection the answer is false, which sends ListRoles and ListRecycleBin to the
    // USER_ views.
    return Connection() && Connection()->IsDBA();
}

QString TOracle::Owner(const QString &Schema) const
{
    // Returns only the inside of the literal; every caller writes the quotes around it.
    return EscapeSQLString(Schema, DatabaseKind, u'\'');
}

void TOracle::OpenLines(const QStringList &Lines, const TMColumnDefs &Defs)
{
    // The line break also separates the tokens: without it "SYS.ALL_TABLES T" and "LEFT JOIN"
    // would run together as "TLEFT JOIN". Fragments therefore need no trailing space, but they do
    // need their commas.
    OpenListing(Lines.join(u'\n'), Defs);
}

void TOracle::ListSchemas(bool IncludeSystem, const QString &Condition)
{
    TBaseQuery::ListSchemas(IncludeSystem, Condition);
    // PUBLIC is not a user in ALL_USERS, so the UNION adds it with a NULL creation date. The outer
    // SELECT lets Condition filter both parts by plain column names. A comparison such as CREATED
    // > SYSDATE-7 drops PUBLIC, because a comparison with NULL is not true. IncludeSystem reaches
    // only the base call.
    QStringList sql{QStringLiteral("SELECT * FROM"),
                    QStringLiteral("(SELECT USERNAME,CREATED FROM SYS.ALL_USERS"),
                    QStringLiteral("UNION SELECT 'PUBLIC' AS USERNAME, NULL AS CREATED FROM DUAL"),
                    QStringLiteral("ORDER BY USERNAME) U")};
    if (!Condition.isEmpty())
        sql << QStringLiteral("WHERE ") + Condition;
    OpenLines(sql, OracleSchemaColumnDefs());
}

void TOracle::ListTables(const QString &Schema)
{
    // The outer joins keep a table that has no comment or no segment; those columns are then NULL.
    // The row count is the optimizer's statistic and not a live count, so it is NULL until the
    // table has been analyzed and can lag behind afterwards. Comments are cut to 256 by the cast.
    TBaseQuery::ListTables(Schema);
    OpenLines(
        {QStringLiteral("SELECT T.TABLE_NAME, CASE T.STATUS WHEN 'VALID' THEN 'Yes' ELSE 'No' "
                        "END AS VALID,"),
         QStringLiteral("CAST(T.NUM_ROWS AS VARCHAR2(38)) AS NUM_ROWS,"),
         QStringLiteral("T.TABLESPACE_NAME, O.CREATED, O.LAST_DDL_TIME, T.LAST_ANALYZED,"),
         QStringLiteral("S.BYTES, CAST(C.COMMENTS AS VARCHAR2(256)) AS COMMENTS"),
         QStringLiteral("FROM SYS.ALL_TABLES T"),
         QStringLiteral("LEFT JOIN SYS.ALL_OBJECTS O ON O.OWNER=T.OWNER AND "
                        "O.OBJECT_NAME=T.TABLE_NAME"),
         // Another object of the same name (the container table of a materialized view)
         // keeps the table out of the list.
         QStringLiteral("LEFT JOIN SYS.ALL_OBJECTS M ON M.OWNER=T.OWNER AND "
                        "M.OBJECT_NAME=T.TABLE_NAME AND M.OBJECT_TYPE<>'TABLE'"),
         QStringLiteral("LEFT JOIN SYS.ALL_TAB_COMMENTS C ON C.OWNER=T.OWNER AND "
                        "C.TABLE_NAME=T.TABLE_NAME"),
         QStringLiteral("LEFT JOIN SYS.DBA_SEGMENTS S ON S.OWNER=T.OWNER AND "
                        "S.SEGMENT_NAME=T.TABLE_NAME"),
         QStringLiteral("WHERE M.OBJECT_NAME IS NULL AND T.OWNER='") + Owner(Schema) + u'\'',
         QStringLiteral("ORDER BY T.TABLE_NAME")},
        OracleTableColumnDefs());
}

void TOracle::ListViews(const QString &Schema)
{
    TBaseQuery::ListViews(Schema);
    // ALL_OBJECTS already has the status and both dates, so the type filter replaces a join with
    // ALL_VIEWS. Any status other than VALID shows as No.
    OpenLines(
        {QStringLiteral("SELECT T.OBJECT_NAME, CASE T.STATUS WHEN 'VALID' THEN 'Yes' ELSE 'No' "
                        "END AS VALID,"),
         QStringLiteral("T.CREATED, T.LAST_DDL_TIME, CAST(C.COMMENTS AS VARCHAR2(256)) AS "
                        "COMMENTS"),
         QStringLiteral("FROM SYS.ALL_OBJECTS T"),
         QStringLiteral("LEFT JOIN SYS.ALL_TAB_COMMENTS C ON C.OWNER=T.OWNER AND "
                        "C.TABLE_NAME=T.OBJECT_NAME"),
         QStringLiteral("WHERE T.OBJECT_TYPE='VIEW' AND T.OWNER='") + Owner(Schema) + u'\'',
         QStringLiteral("ORDER BY T.OBJECT_NAME")},
        OracleViewColumnDefs());
}

void TOracle::ListRoutines(const QString &Schema, const QString &ObjectType,
                           const TMColumnDefs &Defs)
{
    // Shared by ListProcedures and ListFunctions. Routines inside a package carry the package's
    // type in ALL_PROCEDURES, so the type filter leaves only standalone ones. ObjectType is not
    // escaped and must be a constant of this code. It is filled in before the owner is appended,
    // so a "%1" in a schema name is not taken for a placeholder.
    OpenLines({QStringLiteral("SELECT P.OBJECT_NAME, CASE O.STATUS WHEN 'VALID' THEN 'Yes' ELSE "
                              "'No' END AS VALID,"),
               QStringLiteral("P.AUTHID, O.CREATED, O.LAST_DDL_TIME"),
               QStringLiteral("FROM SYS.ALL_PROCEDURES P"),
               QStringLiteral("LEFT JOIN SYS.ALL_OBJECTS O ON O.OWNER=P.OWNER AND "
                              "O.OBJECT_NAME=P.OBJECT_NAME"),
               QStringLiteral("WHERE P.OBJECT_TYPE='%1' AND P.OWNER='").arg(ObjectType) +
                   Owner(Schema) + u'\'',
               QStringLiteral("ORDER BY P.OBJECT_NAME")},
              Defs);
}

void TOracle::ListProcedures(const QString &Schema, const QString &Condition)
{
    TBaseQuery::ListProcedures(Schema, Condition);
    // Condition goes to the base call only, so this list always holds all standalone procedures of
    // the schema.
    ListRoutines(Schema, QStringLiteral("PROCEDURE"), OracleProcedureColumnDefs());
}

void TOracle::ListFunctions(const QString &Schema, const QString &Condition)
{
    TBaseQuery::ListFunctions(Schema, Condition);
    // Same query as for procedures; only the type and the column definitions differ.
    ListRoutines(Schema, QStringLiteral("FUNCTION"), OracleFunctionColumnDefs());
}

void TOracle::ListPackages(const QString &Schema)
{
    TBaseQuery::ListPackages(Schema);
    // S is the specification and B the body, which share one name and differ by type. The aliases
    // keep the two pairs of dates apart. A package without a body stays in the list with NULL body
    // dates. VALID is the status of the specification alone.
    OpenLines(
        {QStringLiteral("SELECT S.OBJECT_NAME, CASE S.STATUS WHEN 'VALID' THEN 'Yes' ELSE 'No' "
                        "END AS VALID,"),
         QStringLiteral("S.CREATED AS SCREATED, S.LAST_DDL_TIME AS SLASTDDL,"),
         QStringLiteral("B.CREATED AS BCREATED, B.LAST_DDL_TIME BLASTDDL"),
         QStringLiteral("FROM SYS.ALL_OBJECTS S"),
         QStringLiteral("LEFT JOIN SYS.ALL_OBJECTS B ON B.OWNER=S.OWNER AND "
                        "B.OBJECT_NAME=S.OBJECT_NAME AND B.OBJECT_TYPE='PACKAGE BODY'"),
         QStringLiteral("WHERE S.OBJECT_TYPE='PACKAGE' AND S.OWNER='") + Owner(Schema) + u'\'',
         QStringLiteral("ORDER BY S.OBJECT_NAME")},
        OraclePackageColumnDefs());
}

void TOracle::ListTriggers(const QString &Schema)
{
    TBaseQuery::ListTriggers(Schema);
    // The filter is on the trigger's owner. Its table may belong to another schema, which is why
    // TABLE_OWNER is selected as well.
    OpenLines({QStringLiteral("SELECT T.TRIGGER_NAME, T.TABLE_NAME,"),
               QStringLiteral("T.TABLE_OWNER, T.BASE_OBJECT_TYPE,"),
               QStringLiteral("O.CREATED, O.LAST_DDL_TIME"),
               QStringLiteral("FROM SYS.ALL_TRIGGERS T"),
               QStringLiteral("LEFT JOIN SYS.ALL_OBJECTS O ON O.OWNER=T.OWNER AND "
                              "O.OBJECT_NAME=T.TRIGGER_NAME"),
               QStringLiteral("WHERE T.OWNER='") + Owner(Schema) + u'\'',
               QStringLiteral("ORDER BY T.TRIGGER_NAME")},
              OracleTriggerColumnDefs());
}

void TOracle::ListSequences(const QString &Schema)
{
    TBaseQuery::ListSequences(Schema);
    // The numbers are cast to text because Oracle allows them more digits than a 64-bit integer
    // holds: a MAX_VALUE can be 28 nines, while 64 bits end at 19 digits. This view names its
    // owner column SEQUENCE_OWNER, unlike most of the dictionary views used here.
    OpenLines({QStringLiteral("SELECT S.SEQUENCE_NAME, "),
               QStringLiteral("CAST(S.MIN_VALUE AS VARCHAR2(38)) AS MIN_VALUE,"),
               QStringLiteral("CAST(S.MAX_VALUE AS VARCHAR2(38)) AS MAX_VALUE,"),
               QStringLiteral("CAST(S.INCREMENT_BY AS VARCHAR2(38)) AS INCREMENT_BY,"),
               QStringLiteral("CAST(S.LAST_NUMBER AS VARCHAR2(38)) AS LAST_NUMBER,"),
               QStringLiteral("CASE S.CYCLE_FLAG WHEN 'Y' THEN 'Yes' ELSE 'No' END AS CYCLE_FLAG,"),
               QStringLiteral("CASE S.ORDER_FLAG WHEN 'Y' THEN 'Yes' ELSE 'No' END AS ORDER_FLAG,"),
               QStringLiteral("CAST(S.CACHE_SIZE AS VARCHAR2(38)) AS CACHE_SIZE,"),
               QStringLiteral("O.CREATED, O.LAST_DDL_TIME"),
               QStringLiteral("FROM SYS.ALL_SEQUENCES S"),
               QStringLiteral("LEFT JOIN ALL_OBJECTS O ON O.OWNER=S.SEQUENCE_OWNER AND "
                              "O.OBJECT_NAME=S.SEQUENCE_NAME"),
               QStringLiteral("WHERE S.SEQUENCE_OWNER='") + Owner(Schema) + u'\'',
               QStringLiteral("ORDER BY S.SEQUENCE_NAME")},
              OracleSequenceColumnDefs());
}

void TOracle::ListDatabaseLinks(const QString &Schema)
{
    TBaseQuery::ListDatabaseLinks(Schema);
    // Oracle treats an empty literal as NULL, so comparing the owner with it would match no row.
    // Public links are stored under the owner PUBLIC.
    const QString owner = Schema.isEmpty() ? QStringLiteral("PUBLIC") : Schema;
    OpenLines({QStringLiteral("SELECT D.DB_LINK, D.USERNAME, D.HOST, D.CREATED"),
               QStringLiteral("FROM SYS.ALL_DB_LINKS D"),
               QStringLiteral("WHERE D.OWNER='") + Owner(owner) + u'\'',
               QStringLiteral("ORDER BY D.DB_LINK")},
              OracleDatabaseLinkColumnDefs());
}

void TOracle::ListSynonyms(const QString &Schema)
{
    TBaseQuery::ListSynonyms(Schema);
    // Same rule as for database links: public synonyms have the owner PUBLIC. The creation date
    // comes from an outer join, so a synonym without a matching object row is still listed.
    const QString owner = Schema.isEmpty() ? QStringLiteral("PUBLIC") : Schema;
    OpenLines({QStringLiteral("SELECT S.SYNONYM_NAME, S.TABLE_NAME, S.TABLE_OWNER, S.DB_LINK,"),
               QStringLiteral("O.CREATED"), QStringLiteral("FROM SYS.ALL_SYNONYMS S"),
               QStringLiteral("LEFT JOIN ALL_OBJECTS O ON O.OWNER=S.OWNER AND "
                              "O.OBJECT_NAME=S.SYNONYM_NAME"),
               QStringLiteral("WHERE S.OWNER='") + Owner(owner) + u'\'',
               QStringLiteral("ORDER BY S.SYNONYM_NAME")},
              OracleSynonymColumnDefs());
}

void TOracle::ListMaterializedViews(const QString &Schema)
{
    TBaseQuery::ListMaterializedViews(Schema);
    // The type belongs in the join because the container table has the same owner and name.
    // Without it a view could appear twice, once with the table's status and date. In the ON
    // clause, not the WHERE, it also keeps a view that has no object row. The lower-case alias v
    // works as V, since unquoted Oracle names ignore case.
    OpenLines(
        {QStringLiteral("SELECT V.MVIEW_NAME, CASE O.STATUS WHEN 'VALID' THEN 'Yes' ELSE 'No' "
                        "END AS VALID,"),
         QStringLiteral("CASE V.UPDATABLE WHEN 'Y' THEN 'Yes' ELSE 'No' END AS UPDATABLE,"),
         QStringLiteral("V.REFRESH_METHOD, O.CREATED, V.LAST_REFRESH_DATE"),
         QStringLiteral("FROM SYS.ALL_MVIEWS v"),
         QStringLiteral("LEFT JOIN ALL_OBJECTS O ON O.OWNER=V.OWNER AND "
                        "O.OBJECT_NAME=V.MVIEW_NAME AND O.OBJECT_TYPE='MATERIALIZED VIEW'"),
         QStringLiteral("WHERE V.OWNER='") + Owner(Schema) + u'\'',
         QStringLiteral("ORDER BY V.MVIEW_NAME")},
        OracleMaterializedViewColumnDefs());
}

void TOracle::ListMaterializedViewLogs(const QString &Schema)
{
    TBaseQuery::ListMaterializedViewLogs(Schema);
    // A log is listed by the name of the table that stores it, and the status and dates are those
    // of that table. The owner column here is LOG_OWNER.
    OpenLines({QStringLiteral("SELECT L.LOG_TABLE, CASE O.STATUS WHEN 'VALID' THEN 'Yes' ELSE 'No' "
                              "END AS VALID,"),
               QStringLiteral("O.CREATED, O.LAST_DDL_TIME"),
               QStringLiteral("FROM SYS.ALL_MVIEW_LOGS L"),
               QStringLiteral("LEFT JOIN SYS.ALL_OBJECTS O ON O.OWNER=L.LOG_OWNER AND "
                              "O.OBJECT_NAME=L.LOG_TABLE"),
               QStringLiteral("WHERE L.LOG_OWNER='") + Owner(Schema) + u'\'',
               QStringLiteral("ORDER BY L.LOG_TABLE")},
              OracleMaterializedViewLogColumnDefs());
}

void TOracle::ListDirectories(const QString &Schema)
{
    TBaseQuery::ListDirectories(Schema);
    // There is no owner filter, so the same rows come back for every schema. The owner serves only
    // to find the matching object row.
    OpenLines({QStringLiteral("SELECT D.DIRECTORY_NAME, CASE O.STATUS WHEN 'VALID' THEN 'Yes' ELSE "
                              "'No' END AS VALID,"),
               QStringLiteral("D.DIRECTORY_PATH, O.CREATED"),
               QStringLiteral("FROM SYS.ALL_DIRECTORIES D"),
               QStringLiteral("LEFT JOIN SYS.ALL_OBJECTS O ON O.OWNER=D.OWNER AND "
                              "O.OBJECT_NAME=D.DIRECTORY_NAME"),
               QStringLiteral("ORDER BY D.DIRECTORY_NAME")},
              OracleDirectoryColumnDefs());
}

// Joining files with free extents pairs every file with every extent, so both sums come out too
// large and are scaled back. Take files of 100 and 200 blocks and free extents of 10, 20 and 30:
// six rows, a file sum of 900 and a free sum of 120. The total is 900*2/6=300, the free space
// 120/2=60 and the used space 240. The free share is (120*100*6/(900*2))/2=20 percent, the used
// share 80.
void TOracle::ListTablespaces()
{
    // MAX on the columns of A only satisfies GROUP BY, as a tablespace has one row there. Dividing
    // by 1024 turns the two extent sizes into KB, while the used, free and total sizes stay in
    // bytes. Both shares are text ending in "%". ORDER BY 1 sorts by the tablespace name.
    TBaseQuery::ListTablespaces();
    // Inner joins: a tablespace without a data file or a free extent has no row.
    OpenLines(
        {QStringLiteral(R"(SELECT MAX(A.tablespace_name) "TABLESPACE_NAME",)"),
         QStringLiteral(R"(MAX(A.contents) "CONTENTS",)"),
         QStringLiteral(R"(MAX(A.status) "STATUS",)"),
         QStringLiteral(
             R"(MAX(A.EXTENT_MANAGEMENT) "EXTENTMANAGEMENT", MAX(A.SEGMENT_SPACE_MANAGEMENT) "SEGMENTMANAGE",)"),
         QStringLiteral(R"(MAX(A.initial_extent)/1024 "INITIALEXTENT",)"),
         QStringLiteral(R"(MAX(A.next_extent)/1024 "NEXTEXTENT",)"),
         QStringLiteral(R"(MAX(A.max_extents) "MAXEXTENTS",)"),
         QStringLiteral(R"(MAX(A.pct_increase) "PCT_INCREASE",)"),
         QStringLiteral(
             R"((SUM(B.BYTES)*COUNT(DISTINCT B.FILE_ID)/COUNT(B.FILE_ID))-(ROUND(SUM(C.BYTES)/COUNT(DISTINCT B.FILE_ID))) "USEDSIZE",)"),
         QStringLiteral(
             R"((SUM(B.BLOCKS)*COUNT(DISTINCT B.FILE_ID)/COUNT(B.FILE_ID))-(SUM(C.BLOCKS)/COUNT(DISTINCT B.FILE_ID)) "USEDBLOCKS",)"),
         QStringLiteral(
             R"(TO_CHAR(100-(SUM(C.BLOCKS)*100*COUNT(B.FILE_ID)/(SUM(B.BLOCKS)*COUNT(DISTINCT B.FILE_ID)))/COUNT(DISTINCT B.FILE_ID),'999.99')||'%' "USEDUSAGE",)"),
         QStringLiteral(R"(ROUND(SUM(C.BYTES)/COUNT(DISTINCT B.FILE_ID)) "FREESIZE", )"),
         QStringLiteral(R"(SUM(C.BLOCKS)/COUNT(DISTINCT B.FILE_ID) "FREEBLOCKS",)"),
         QStringLiteral(
             R"(TO_CHAR((SUM(C.BLOCKS)*100*COUNT(B.FILE_ID)/(SUM(B.BLOCKS)*COUNT(DISTINCT B.FILE_ID)))/COUNT(DISTINCT B.FILE_ID),'999.99')||'%' "FREEUSAGE",)"),
         QStringLiteral(R"(SUM(B.BYTES)*COUNT(DISTINCT B.FILE_ID)/COUNT(B.FILE_ID) "TOTALSIZE",)"),
         QStringLiteral(
             R"(SUM(B.BLOCKS)*COUNT(DISTINCT B.FILE_ID)/COUNT(B.FILE_ID) "TOTALBLOCKS")"),
         QStringLiteral("FROM dba_tablespaces A,"),
         QStringLiteral("DBA_DATA_FILES B,"),
         QStringLiteral("DBA_FREE_SPACE C"),
         QStringLiteral("WHERE A.TABLESPACE_NAME=B.TABLESPACE_NAME"),
         QStringLiteral("AND A.TABLESPACE_NAME=C.TABLESPACE_NAME"),
         QStringLiteral("GROUP BY A.TABLESPACE_NAME"),
         QStringLiteral("ORDER BY 1")},
        OracleTablespaceColumnDefs());
}

void TOracle::ListTypes(const QString &Schema, const QString &Condition, bool Flag)
{
    TBaseQuery::ListTypes(Schema, Condition, Flag);
    // A type and its body share owner and name, so each join fixes the object type. O gives the
    // type's own status and dates; B is there only to tell whether a body exists. Flag goes to the
    // base call only.
    QStringList sql{
        QStringLiteral("SELECT T.TYPE_NAME, CASE O.STATUS WHEN 'VALID' THEN 'Yes' ELSE 'No' END "
                       "AS VALID,"),
        QStringLiteral("CASE WHEN B.OBJECT_NAME IS NOT NULL THEN 'Yes' ELSE 'No' END AS "
                       "HASBODY,"),
        QStringLiteral("T.TYPECODE, T.ATTRIBUTES, T.METHODS,"),
        QStringLiteral("O.CREATED, O.LAST_DDL_TIME"),
        QStringLiteral("FROM SYS.ALL_TYPES T"),
        QStringLiteral("LEFT JOIN SYS.ALL_OBJECTS O ON O.OWNER=T.OWNER AND "
                       "O.OBJECT_NAME=T.TYPE_NAME AND O.OBJECT_TYPE='TYPE'"),
        QStringLiteral("LEFT JOIN SYS.ALL_OBJECTS B ON B.OWNER=T.OWNER AND "
                       "B.OBJECT_NAME=T.TYPE_NAME AND B.OBJECT_TYPE='TYPE BODY'"),
        QStringLiteral("WHERE T.OWNER='") + Owner(Schema) + u'\''};
    // The parentheses keep an OR inside Condition from escaping the owner filter: AND binds
    // tighter, so "X OR Y" without them would let in rows of other schemas that satisfy Y.
    // Condition may use the aliases T, O and B.
    if (!Condition.isEmpty())
        sql << QStringLiteral("AND (") + Condition + u')';
    sql << QStringLiteral("ORDER BY T.TYPE_NAME");
    OpenLines(sql, OracleTypeColumnDefs());
}

void TOracle::ListOperators(const QString &Schema)
{
    TBaseQuery::ListOperators(Schema);
    // The aliases differ from the other listings: O is the operator here and A its row in
    // ALL_OBJECTS, which supplies the status and dates.
    OpenLines(
        {QStringLiteral("SELECT O.OPERATOR_NAME, CASE A.STATUS WHEN 'VALID' THEN 'Yes' ELSE 'No' "
                        "END AS VALID,"),
         QStringLiteral("O.NUMBER_OF_BINDS,"), QStringLiteral("A.CREATED, A.LAST_DDL_TIME"),
         QStringLiteral("FROM SYS.ALL_OPERATORS O"),
         QStringLiteral("LEFT JOIN SYS.ALL_OBJECTS A ON A.OWNER=O.OWNER AND "
                        "A.OBJECT_NAME=O.OPERATOR_NAME"),
         QStringLiteral("WHERE O.OWNER='") + Owner(Schema) + u'\'',
         QStringLiteral("ORDER BY O.OPERATOR_NAME")},
        OracleOperatorColumnDefs());
}

void TOracle::ListUsers(const QString &Condition)
{
    TBaseQuery::ListUsers(Condition);
    // Unlike ListSchemas this reads ALL_USERS directly, so PUBLIC does not appear. Condition has
    // to come before ORDER BY, which is why the sorting line is added last.
    QStringList sql{QStringLiteral("SELECT U.USERNAME,"), QStringLiteral("U.CREATED"),
                    QStringLiteral("FROM SYS.ALL_USERS U")};
    if (!Condition.isEmpty())
        sql << QStringLiteral("WHERE ") + Condition;
    sql << QStringLiteral("ORDER BY U.USERNAME");
    OpenLines(sql, OracleUserColumnDefs());
}

void TOracle::ListRoles()
{
    TBaseQuery::ListRoles();
    // The two views have different columns: password requirement for a DBA, admin option for
    // anyone else. The flag passed to OracleRoleColumnDefs must match the branch. USER_ROLE_PRIVS
    // holds roles granted directly, not those reached through another role.
    if (IsDBA())
        OpenLines({QStringLiteral("SELECT R.ROLE, R.PASSWORD_REQUIRED"),
                   QStringLiteral("FROM SYS.DBA_ROLES R"), QStringLiteral("ORDER BY R.ROLE")},
                  OracleRoleColumnDefs(false));
    else
        OpenLines({QStringLiteral("SELECT R.GRANTED_ROLE, R.ADMIN_OPTION"),
                   QStringLiteral("FROM SYS.USER_ROLE_PRIVS R"),
                   QStringLiteral("ORDER BY R.GRANTED_ROLE")},
                  OracleRoleColumnDefs(true));
}

void TOracle::ListXMLSchemas(const QString &Schema)
{
    TBaseQuery::ListXMLSchemas(Schema);
    // Takes everything from ALL_XML_SCHEMAS without joining ALL_OBJECTS, so this list has no
    // status or dates.
    OpenLines({QStringLiteral("SELECT X.SCHEMA_URL, X.LOCAL, X.HIER_TYPE"),
               QStringLiteral("FROM SYS.ALL_XML_SCHEMAS X"),
               QStringLiteral("WHERE X.OWNER='") + Owner(Schema) + u'\'',
               QStringLiteral("ORDER BY X.SCHEMA_URL")},
              OracleXMLSchemaColumnDefs());
}

void TOracle::ListRecycleBin(const QString &Schema)
{
    TBaseQuery::ListRecycleBin(Schema);
    QStringList sql{QStringLiteral(
        "SELECT ORIGINAL_NAME, TYPE, OBJECT_NAME, DROPSCN, DROPTIME, CAN_UNDROP, CAN_PURGE")};
    // USER_RECYCLEBIN has no OWNER column, so the owner filter belongs to the DBA branch alone; in
    // the other branch Schema has no effect on the rows. A table dropped twice gives two rows with
    // the same ORIGINAL_NAME, told apart by OBJECT_NAME.
    if (IsDBA())
        sql << QStringLiteral("FROM SYS.DBA_RECYCLEBIN")
            << QStringLiteral("WHERE OWNER='") + Owner(Schema) + u'\'';
    else
        sql << QStringLiteral("FROM SYS.USER_RECYCLEBIN");
    sql << QStringLiteral("ORDER BY ORIGINAL_NAME");
    OpenLines(sql, OracleRecycleBinColumnDefs());
}

void TOracle::ListJavaObjects(const QString &Schema, const QStringList &SelectLines,
                              const QString &ObjectType, const TMColumnDefs &Defs)
{
    // SelectLines must start with SELECT, use the alias O and end without a comma, because FROM
    // follows directly. The type is put into the last literal before the parts are joined, so the
    // schema name is never searched for placeholders. That literal also begins with the quote that
    // closes the owner.
    QStringList sql = SelectLines;
    sql << QStringLiteral("FROM ALL_OBJECTS O")
        << QStringLiteral("WHERE O.OWNER='") + Owner(Schema) +
               QStringLiteral("' AND OBJECT_TYPE='%1'").arg(ObjectType)
        << QStringLiteral("ORDER BY OBJECT_NAME");
    OpenLines(sql, Defs);
}

void TOracle::ListJavaSources(const QString &Schema)
{
    TBaseQuery::ListJavaSources(Schema);
    // The resolver is not a dictionary column, so DBMS_JAVA is called for each row and the
    // database needs its Java option for this list.
    ListJavaObjects(
        Schema,
        {QStringLiteral("SELECT O.OBJECT_NAME, O.CREATED, O.LAST_DDL_TIME, O.STATUS, "),
         QStringLiteral("DBMS_JAVA.RESOLVER(O.OBJECT_NAME, O.OWNER, O.OBJECT_TYPE) AS RESOLVERS")},
        QStringLiteral("JAVA SOURCE"), OracleJavaSourceColumnDefs());
}

void TOracle::ListJavaClasses(const QString &Schema)
{
    TBaseQuery::ListJavaClasses(Schema);
    // DERIVEDFROM names the source a class was compiled from. The select order differs from the
    // sources list, with the dates last, so the two cannot share column definitions unchecked.
    ListJavaObjects(
        Schema,
        {QStringLiteral("SELECT O.OBJECT_NAME, O.STATUS, "),
         QStringLiteral("DBMS_JAVA.DERIVEDFROM(O.OBJECT_NAME, O.OWNER, O.OBJECT_TYPE) AS SOURCE, "),
         QStringLiteral("DBMS_JAVA.RESOLVER(O.OBJECT_NAME, O.OWNER, O.OBJECT_TYPE) AS RESOLVERS, "),
         QStringLiteral("O.CREATED, O.LAST_DDL_TIME")},
        QStringLiteral("JAVA CLASS"), OracleJavaClassColumnDefs());
}

void TOracle::ListJavaResources(const QString &Schema)
{
    TBaseQuery::ListJavaResources(Schema);
    // Resources are plain data and are not resolved or compiled, so this list needs no DBMS_JAVA
    // call.
    ListJavaObjects(Schema,
                    {QStringLiteral("SELECT O.OBJECT_NAME, O.CREATED, O.LAST_DDL_TIME, O.STATUS")},
                    QStringLiteral("JAVA RESOURCE"), OracleJavaResourceColumnDefs());
}
