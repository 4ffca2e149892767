/*
 * Builds MySQL and MariaDB statement text from names, flags and a server version; nothing here
 * executes SQL. Names pass through the backquoting helpers and values through the escaping helper,
 * while the version number and version text together choose between dialect variants. Results come
 * in three shapes: one statement, a list with one statement per element, or a list of lines
 * forming several statements, so a caller must know which it holds. A routine is renamed without
 * mysql.proc by using the builders in order: read the old definition, create the copy, move its
 * grants, drop the original.
 */
#include "dbms/mysql/mysqlstatements.h"

#include "core/helpers.h"
#include "core/sqltext.h"

#include <QRegularExpression>

namespace
{

// Selects the MySQL rules in the shared quoting and escaping functions, which take the dialect as
// their last argument.
constexpr TDatabaseKind Kind = DatabaseKind::MySQL;

QString Q(const QString &Name)
{
    return MySQLQuote(Name);
}

QString Q(const QString &Database, const QString &Name)
{
    return MySQLQuote(Database, Name);
}

// Gives only the text between the quotes; each builder writes the surrounding single quotes
// itself.
QString E(const QString &Value)
{
    return MySQLEscape(Value);
}

// The words serve both as the keyword after CREATE or DROP and as the value compared with a
// routine type column. They are fixed, so they go into statements unescaped.
QString RoutineType(bool IsFunction)
{
    return IsFunction ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE");
}

} // namespace

QString MySQLQuote(const QString &Name)
{
    return QuoteName(Name, Kind);
}

QString MySQLQuote(const QString &Database, const QString &Name)
{
    // The parts are passed as a list, not as one dotted text, so a dot inside a name is not
    // mistaken for the separator.
    return QuoteQualifiedName({Database, Name}, Kind);
}

QString MySQLEscape(const QString &Value)
{
    return EscapeSQLString(Value, Kind);
}

bool MySQLIsNumberLiteral(const QString &Text)
{
    // Anchored at both ends, so the whole text must be a number: "-1.5e3", "5." and ".5" match,
    // while an empty text, "1e" and "0x1F" do not.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    return number.match(Text).hasMatch();
}

QString MySQLNameCondition(const QString &DatabaseColumn, const QString &NameColumn,
                           const QString &Database, const QString &Name, bool CaseSensitive)
{
    // All four texts go into one arg call, which fills the places in a single pass. Chained calls
    // would search the text already inserted, so a database named "a%3" would have its own "%3"
    // replaced. The column names are SQL written as given; only Database and Name are escaped.
    if (CaseSensitive)
        return QStringLiteral("WHERE %1='%2' AND %3='%4'")
            .arg(DatabaseColumn, E(Database), NameColumn, E(Name));
    // Both sides are folded by the server, so "Shop" finds "shop" under the server's own rules for
    // letters.
    return QStringLiteral("WHERE lower(%1)=lower('%2') AND lower(%3)=lower('%4')")
        .arg(DatabaseColumn, E(Database), NameColumn, E(Name));
}

QStringList MySQLTypeNames()
{
    // Written in lower case and kept in alphabetical order.
    return {"bigint",     "binary",   "bit",      "blob",      "bool",       "char",
            "date",       "datetime", "decimal",  "double",    "enum",       "float",
            "int",        "integer",  "longblob", "longtext",  "mediumblob", "mediumint",
            "mediumtext", "set",      "smallint", "text",      "time",       "timestamp",
            "tinyblob",   "tinyint",  "tinytext", "varbinary", "varchar",    "year"};
}

bool MySQLIsMariaDB(const QString &ServerVersionText)
{
    return ServerVersionText.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive);
}

bool MySQLHasProcTable(int ServerVersion, const QString &ServerVersionText)
{
    // The number alone would mislead: MariaDB 10.2.7 counts as 10002007, which is above 8000000,
    // yet it has the table.
    return ServerVersion < MySQLVersion80 || MySQLIsMariaDB(ServerVersionText);
}

bool MySQLRenamesViewsByAlterTable(int ServerVersion, const QString &ServerVersionText)
{
    return ServerVersion < MySQLVersion80 && !MySQLIsMariaDB(ServerVersionText);
}

QString MySQLListDatabasesSQL(int ServerVersion)
{
    // This form returns the name only, where the catalogue query below returns three columns.
    if (ServerVersion < MySQLVersion50)
        return QStringLiteral("SHOW DATABASES");
    // The LEFT JOIN keeps a database without tables; its DBSIZE is then NULL, not 0. Views have
    // NULL lengths, which SUM skips.
    return QStringList{QStringLiteral("SELECT d.SCHEMA_NAME, d.DEFAULT_CHARACTER_SET_NAME,"),
                       QStringLiteral("SUM(t.DATA_LENGTH + t.INDEX_LENGTH ) AS DBSIZE"),
                       QStringLiteral("FROM INFORMATION_SCHEMA.SCHEMATA d"),
                       QStringLiteral("LEFT JOIN INFORMATION_SCHEMA.TABLES t ON "
                                      "t.TABLE_SCHEMA=d.SCHEMA_NAME"),
                       QStringLiteral("GROUP BY d.SCHEMA_NAME"),
                       QStringLiteral("ORDER BY d.SCHEMA_NAME")}
        .join(u'\n');
}

QString MySQLListTablesSQL(int ServerVersion, const QString &Database)
{
    QStringList lines{QStringLiteral("SHOW TABLE STATUS FROM"), Q(Database)};
    // The engine is also NULL for a table the server cannot open, so such a table is left out
    // together with the views.
    if (ServerVersion >= MySQLVersion50)
        lines << QStringLiteral("WHERE Engine IS NOT NULL");
    return lines.join(u'\n');
}

QString MySQLListViewsSQL(const QString &Database)
{
    return QStringList{QStringLiteral("SELECT t.TABLE_NAME, t.IS_UPDATABLE, t.DEFINER, "
                                      "t.COLLATION_CONNECTION"),
                       QStringLiteral("FROM INFORMATION_SCHEMA.VIEWS t"),
                       QStringLiteral("WHERE t.TABLE_SCHEMA='") + E(Database) + u'\''}
        .join(u'\n');
}

namespace
{

// SHOW PROCEDURE STATUS and SHOW EVENTS put the database first; the tree takes every row's
// first column as the object's name, so the same columns are read with the name first.
QString RoutineListSQL(const QString &Database, const QString &Type)
{
    // Type is one of the two fixed words passed by the listings below, so only Database needs
    // escaping.
    return QStringList{QStringLiteral("SELECT r.ROUTINE_NAME AS Name, r.DEFINER AS Definer, "
                                      "r.CREATED AS Created,"),
                       QStringLiteral("r.LAST_ALTERED AS Modified, r.ROUTINE_COMMENT AS Comment"),
                       QStringLiteral("FROM INFORMATION_SCHEMA.ROUTINES r"),
                       QStringLiteral("WHERE r.ROUTINE_SCHEMA='") + E(Database) +
                           QStringLiteral("' AND r.ROUTINE_TYPE='") + Type + u'\'',
                       QStringLiteral("ORDER BY r.ROUTINE_NAME")}
        .join(u'\n');
}

} // namespace

QString MySQLListProceduresSQL(const QString &Database)
{
    return RoutineListSQL(Database, QStringLiteral("PROCEDURE"));
}

QString MySQLListFunctionsSQL(const QString &Database)
{
    return RoutineListSQL(Database, QStringLiteral("FUNCTION"));
}

QString MySQLListTriggersSQL(const QString &Database)
{
    // SHOW TRIGGERS already puts the trigger's name first, so no catalogue query is needed to
    // reorder its columns.
    return QStringLiteral("SHOW TRIGGERS FROM ") + Q(Database);
}

QString MySQLListEventsSQL(const QString &Database)
{
    // A one-time event fills EXECUTE_AT, a recurring one STARTS and possibly ENDS; the unused
    // columns are NULL. The alias "Execute at" needs its backquotes because it holds a blank.
    return QStringList{QStringLiteral("SELECT e.EVENT_NAME AS Name, e.DEFINER AS Definer, "
                                      "e.EVENT_TYPE AS Type, e.STATUS AS Status,"),
                       QStringLiteral("e.EXECUTE_AT AS `Execute at`, e.STARTS AS Starts, e.ENDS "
                                      "AS Ends"),
                       QStringLiteral("FROM INFORMATION_SCHEMA.EVENTS e"),
                       QStringLiteral("WHERE e.EVENT_SCHEMA='") + E(Database) + u'\'',
                       QStringLiteral("ORDER BY e.EVENT_NAME")}
        .join(u'\n');
}

QString MySQLListUsersSQL(int ServerVersion, const QString &Condition)
{
    // CONCAT_WS skips NULL arguments where CONCAT would make the whole result NULL. With an empty
    // separator, user root on localhost reads as root@localhost, without quotes.
    QStringList lines{QStringLiteral("SELECT CONCAT_WS('',user,'@',host) AS username,"),
                      QStringLiteral("u.ssl_type, u.max_questions, u.max_updates,"),
                      QStringLiteral("u.max_connections")};
    // This line brings its own leading comma, so the column list is valid with or without it.
    if (ServerVersion >= MySQLVersion50)
        lines << QStringLiteral(", u.max_user_connections");
    lines << QStringLiteral("FROM `mysql`.`user` u");
    // Condition is SQL without the word WHERE and is inserted unchanged; the caller escapes the
    // values in it and may refer to the table as u.
    if (!Condition.isEmpty())
        lines << QStringLiteral("WHERE ") + Condition;
    lines << QStringLiteral("ORDER BY u.user, u.host ASC");
    return lines.join(u'\n');
}

QString MySQLTableMaintenanceSQL(const QString &Command, const QString &Database,
                                 const TStrArray &Tables, const QString &Option)
{
    // Tables must hold at least one name, since the command is written even for an empty list.
    // CHECK TABLE with tables a and b of database d and the option QUICK gives: CHECK TABLE
    // `d`.`a`,`d`.`b` QUICK.
    QStringList names;
    for (const QString &table : Tables)
        names << Q(Database, table);
    QString sql = Command + u' ' + names.join(u',');
    if (!Option.isEmpty())
        sql += u' ' + Option;
    return sql;
}

QStringList MySQLTableKeysSQL(const QString &Database, const TStrArray &Tables, bool Enable)
{
    // The statements have no closing ";" and are to be run one by one; no tables give an empty
    // list.
    QStringList statements;
    for (const QString &table : Tables)
        statements << QStringLiteral("ALTER TABLE ") + Q(Database, table) +
                          (Enable ? QStringLiteral(" ENABLE KEYS")
                                  : QStringLiteral(" DISABLE KEYS"));
    return statements;
}

QString MySQLRenameTableSQL(const QString &Database, const QString &OldName, const QString &NewName)
{
    return QStringLiteral("ALTER TABLE ") + Q(Database, OldName) + QStringLiteral(" RENAME TO ") +
           Q(Database, NewName);
}

QString MySQLRenameViewSQL(int ServerVersion, const QString &ServerVersionText,
                           const QString &Database, const QString &OldName, const QString &NewName)
{
    // A MySQL 5.7 view takes the ALTER TABLE form; MySQL 8.0 and MariaDB take RENAME TABLE.
    if (MySQLRenamesViewsByAlterTable(ServerVersion, ServerVersionText))
        return MySQLRenameTableSQL(Database, OldName, NewName);
    return QStringLiteral("RENAME TABLE ") + Q(Database, OldName) + QStringLiteral(" TO ") +
           Q(Database, NewName);
}

QString MySQLRenameEventSQL(const QString &Database, const QString &OldName, const QString &NewName)
{
    return QStringLiteral("ALTER EVENT ") + Q(Database, OldName) + QStringLiteral(" RENAME TO ") +
           Q(Database, NewName);
}

QString MySQLRenameUserSQL(const QString &OldName, const QString &NewName)
{
    // An account consists of a user and a host, so it goes through QuoteUserHost and not through
    // the quoting used for single names.
    return QStringLiteral("RENAME USER ") + QuoteUserHost(OldName) + QStringLiteral(" TO ") +
           QuoteUserHost(NewName);
}

QStringList MySQLRenameRoutineScript(const QString &Database, const QString &OldName,
                                     const QString &NewName, bool IsFunction)
{
    // Escaped once here because each value appears in both UPDATE statements.
    const QString db = E(Database);
    const QString oldName = E(OldName);
    const QString newName = E(NewName);
    const QString type = RoutineType(IsFunction);
    // An element is a line, not a statement: joined with line breaks, the lines form three
    // statements. specific_name changes together with name so that the two stay equal. The flush
    // is needed because the server works from grants held in memory and does not notice direct
    // changes to its grant tables.
    return {QStringLiteral("UPDATE ") + Q(QStringLiteral("mysql"), QStringLiteral("proc")),
            QStringLiteral("SET ") + Q(QStringLiteral("name")) + QStringLiteral("='") + newName +
                QStringLiteral("',"),
            Q(QStringLiteral("specific_name")) + QStringLiteral("='") + newName + u'\'',
            QStringLiteral("WHERE ") + Q(QStringLiteral("db")) + QStringLiteral("='") + db + u'\'',
            QStringLiteral("AND ") + Q(QStringLiteral("name")) + QStringLiteral("='") + oldName +
                u'\'',
            QStringLiteral("AND ") + Q(QStringLiteral("type")) + QStringLiteral("='") + type +
                QStringLiteral("';"),
            QStringLiteral("UPDATE ") + Q(QStringLiteral("mysql"), QStringLiteral("procs_priv")),
            QStringLiteral("SET ") + Q(QStringLiteral("Routine_name")) + QStringLiteral("='") +
                newName + u'\'',
            QStringLiteral("WHERE ") + Q(QStringLiteral("Db")) + QStringLiteral("='") + db + u'\'',
            QStringLiteral("AND ") + Q(QStringLiteral("Routine_name")) + QStringLiteral("='") +
                oldName + u'\'',
            QStringLiteral("AND ") + Q(QStringLiteral("Routine_type")) + QStringLiteral("='") +
                type + QStringLiteral("';"),
            QStringLiteral("FLUSH PRIVILEGES;")};
}

namespace
{

// The WHERE clause that finds one routine in INFORMATION_SCHEMA.ROUTINES as r.
QString RoutineCondition(const QString &Database, const QString &Name, bool IsFunction)
{
    // The type belongs to the key: a database may hold a procedure and a function of the same
    // name, and without it both would be found.
    return QStringLiteral("WHERE r.ROUTINE_SCHEMA='") + E(Database) +
           QStringLiteral("' AND r.ROUTINE_NAME='") + E(Name) +
           QStringLiteral("' AND r.ROUTINE_TYPE='") + RoutineType(IsFunction) + u'\'';
}

} // namespace

QString MySQLRoutineDefinitionSQL(const QString &Database, const QString &Name, bool IsFunction)
{
    // DTD_IDENTIFIER is a function's return type and NULL for a procedure. SQL_MODE is read
    // because the body must be parsed under the mode it was written in; under ANSI_QUOTES, for
    // example, double quotes enclose names.
    return QStringList{QStringLiteral("SELECT r.DEFINER, r.SECURITY_TYPE, r.SQL_DATA_ACCESS, "
                                      "r.IS_DETERMINISTIC, r.ROUTINE_COMMENT,"),
                       QStringLiteral("r.DTD_IDENTIFIER, r.CHARACTER_SET_NAME, r.SQL_MODE, "
                                      "r.ROUTINE_DEFINITION"),
                       QStringLiteral("FROM INFORMATION_SCHEMA.ROUTINES r"),
                       RoutineCondition(Database, Name, IsFunction)}
        .join(u'\n');
}

QString MySQLRoutineParametersSQL(const QString &Database, const QString &Name, bool IsFunction)
{
    // Position 0 describes a function's return value, which is not a parameter, so it is filtered
    // out. The ordering matters because calls pass arguments by position.
    return QStringList{QStringLiteral("SELECT p.PARAMETER_MODE, p.PARAMETER_NAME, "
                                      "p.DTD_IDENTIFIER, p.CHARACTER_SET_NAME"),
                       QStringLiteral("FROM INFORMATION_SCHEMA.PARAMETERS p"),
                       QStringLiteral("WHERE p.SPECIFIC_SCHEMA='") + E(Database) +
                           QStringLiteral("' AND p.SPECIFIC_NAME='") + E(Name) +
                           QStringLiteral("' AND p.ROUTINE_TYPE='") + RoutineType(IsFunction) +
                           QStringLiteral("' AND p.ORDINAL_POSITION>0"),
                       QStringLiteral("ORDER BY p.ORDINAL_POSITION")}
        .join(u'\n');
}

QString MySQLRoutineExistsSQL(const QString &Database, const QString &Name, bool IsFunction)
{
    // A row means that a routine of this kind already has the name; a routine of the other kind
    // does not count.
    return QStringList{QStringLiteral("SELECT r.ROUTINE_NAME"),
                       QStringLiteral("FROM INFORMATION_SCHEMA.ROUTINES r"),
                       RoutineCondition(Database, Name, IsFunction)}
        .join(u'\n');
}

QString MySQLCreateRoutineSQL(const QString &Database, const QString &Name, bool IsFunction,
                              const TMySQLRoutineSource &Routine)
{
    QString header = QStringLiteral("CREATE");
    // Without a DEFINER clause the server makes the current user the definer, which changes whose
    // rights a routine with SQL SECURITY DEFINER runs under.
    if (!Routine.Definer.isEmpty())
        header += QStringLiteral(" DEFINER=") + QuoteUserHost(Routine.Definer);
    // Each parameter is already complete SQL, such as "IN a int", and is only joined here; a
    // routine without parameters still gets its empty parentheses.
    header += u' ' + RoutineType(IsFunction) + u' ' + Q(Database, Name) + u'(' +
              Routine.Parameters.join(QStringLiteral(", ")) + u')';
    QStringList lines{header};
    if (IsFunction)
        lines << QStringLiteral("RETURNS ") + Routine.ReturnType;
    // Nothing is written in the other case, because NOT DETERMINISTIC is the server's default.
    if (Routine.Deterministic)
        lines << QStringLiteral("DETERMINISTIC");
    // Accepts the spelling with underscores too: READS_SQL_DATA becomes READS SQL DATA.
    if (!Routine.DataAccess.isEmpty())
        lines << QString(Routine.DataAccess).replace(u'_', u' ');
    if (!Routine.SecurityType.isEmpty())
        lines << QStringLiteral("SQL SECURITY ") + Routine.SecurityType;
    if (!Routine.Comment.isEmpty())
        lines << QStringLiteral("COMMENT '") + E(Routine.Comment) + u'\'';
    // The body is taken word for word. Routine.SQLMode is not part of the text, so the caller has
    // to set that mode on the session before running the statement.
    lines << Routine.Body;
    return lines.join(u'\n');
}

QString MySQLSaveSQLModeSQL()
{
    // A user variable belongs to the session, so saving and restoring must use the same
    // connection. There is a single variable: a second save before the restore replaces the first
    // value.
    return QStringLiteral("SET @QUORNELL_SQL_MODE=@@SESSION.sql_mode");
}

QString MySQLSetSQLModeSQL(const QString &Mode)
{
    return QStringLiteral("SET SESSION sql_mode='") + E(Mode) + u'\'';
}

QString MySQLRestoreSQLModeSQL()
{
    // Must follow a save in the same session, because a user variable that was never set is NULL.
    return QStringLiteral("SET SESSION sql_mode=@QUORNELL_SQL_MODE");
}

QString MySQLBackslashEscapesSQL()
{
    // Edits the current mode instead of setting a fixed one, so the session's other modes stay in
    // force; where the mode is not set, the value stays as it was.
    return QStringLiteral(
        "SET SESSION sql_mode=REPLACE(@@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES', '')");
}

QStringList MySQLMoveRoutineSQL(const QString &Database, const QString &OldName,
                                const QString &NewName, bool IsFunction)
{
    const QString privileges = Q(QStringLiteral("mysql"), QStringLiteral("procs_priv"));
    // Ends with an open quote, so that each statement can append its own routine name and close
    // it.
    const QString where = QStringLiteral(" WHERE `Db`='") + E(Database) +
                          QStringLiteral("' AND `Routine_type`='") + RoutineType(IsFunction) +
                          QStringLiteral("' AND `Routine_name`='");
    // The order matters. Rows already under the new name would collide with the renamed ones on
    // the table's key, so they go first. The grants move before the DROP, since the server may
    // remove a routine's grants along with it.
    return {QStringLiteral("DELETE FROM ") + privileges + where + E(NewName) + u'\'',
            QStringLiteral("UPDATE ") + privileges + QStringLiteral(" SET `Routine_name`='") +
                E(NewName) + u'\'' + where + E(OldName) + u'\'',
            QStringLiteral("FLUSH PRIVILEGES"),
            QStringLiteral("DROP ") + RoutineType(IsFunction) + u' ' + Q(Database, OldName)};
}

void EndMySQLStatement(QStringList &Lines)
{
    if (Lines.isEmpty())
        return;
    // The reference is not used after a line is appended, as appending may move the list's
    // elements.
    QString &last = Lines.last();
    last = TrimRightCtl(last);
    // The test does not ask whether the mark is inside a string; a ";" on its own line ends the
    // statement in either case. "END -- done" gets a new line, "END" becomes "END;", and "END;"
    // stays.
    if (last.contains(QLatin1String("--")) || last.contains(u'#'))
        Lines << QStringLiteral(";");
    else if (!last.endsWith(u';'))
        last += u';';
}
