#pragma once

// A MariaDB table with every part the table designer edits, in two fresh databases of the
// test's own: a composite primary key with an auto-increment column, unique and FULLTEXT
// indexes, two foreign keys (one into the other database), enum and set columns, NULL and ''
// defaults, a literal default that looks like a call and an expression default, a comment with
// quotes, table and column grants, and a name with quotes, blanks and non-ASCII letters. The
// other database holds a table of the same name whose foreign key has the same name, which a
// load must not mistake for the table's own.

#include "core/sqltext.h"
#include "dbms/mysql/mysqltableinfo.h"
#include "support/liveconnection.h"

#include <QtTest>
#include <algorithm>

struct MySQLTableFixture {
    static QString HostileName() { return QString::fromUtf8("it's a `t\u00ebst` \"tbl\""); }

    std::unique_ptr<TMConnection> Conn;
    QString Db;
    QString OtherDb;
    QString Name = HostileName();
    QString User;
    QString Grantee;

    ~MySQLTableFixture()
    {
        if (!Conn)
            return;
        // The two databases refer to each other.
        TestSupport::execQuietly(*Conn, "SET FOREIGN_KEY_CHECKS=0");
        for (const QString &db : {OtherDb, Db})
            if (!db.isEmpty())
                TestSupport::execQuietly(*Conn, "DROP DATABASE IF EXISTS " + Q(db));
        TestSupport::execQuietly(*Conn, "SET FOREIGN_KEY_CHECKS=1");
        if (!User.isEmpty())
            TestSupport::execQuietly(*Conn, "DROP USER IF EXISTS '" + User + "'@'localhost'");
    }

    static QString Q(const QString &Name) { return QuoteName(Name, DatabaseKind::MySQL); }
    QString Qualified(const QString &Table) const
    {
        return QuoteQualifiedName({Db, Table}, DatabaseKind::MySQL);
    }

    // Makes the databases, the tables and the grants on Connection.
    void Create(std::unique_ptr<TMConnection> Connection)
    {
        Conn = std::move(Connection);
        Db = TestSupport::uniqueName(QStringLiteral("qmt"));
        OtherDb = TestSupport::uniqueName(QStringLiteral("qmo"));
        User = TestSupport::uniqueName(QStringLiteral("qmu"));
        Grantee = User + QStringLiteral("@localhost");
        const QString q = Q(Db);
        const QString o = Q(OtherDb);
        Run({"CREATE DATABASE " + q + " CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci",
             "CREATE DATABASE " + o + " CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci",
             "CREATE TABLE " + q + ".`parent` (`id` int(11) NOT NULL PRIMARY KEY) ENGINE=InnoDB",
             "CREATE TABLE " + o + ".`target` (`id` int(11) NOT NULL PRIMARY KEY) ENGINE=InnoDB",
             "CREATE TABLE " + Qualified(Name) +
                 " (\n"
                 "`id` int(10) unsigned NOT NULL AUTO_INCREMENT,\n"
                 "`part` char(3) NOT NULL,\n"
                 "`kind` enum('a','b''c') DEFAULT 'a',\n"
                 "`tags` set('x','y') DEFAULT NULL,\n"
                 "`dn` varchar(10) DEFAULT NULL,\n"
                 "`de` varchar(10) DEFAULT '',\n"
                 "`fx` varchar(10) DEFAULT 'f(x)',\n"
                 "`amount` decimal(10,2) DEFAULT 1.50,\n"
                 "`stamp` datetime(3) DEFAULT current_timestamp(3),\n"
                 "`uid` varchar(36) DEFAULT uuid(),\n"
                 "`body` text COMMENT 'the ''body''',\n"
                 "`pid` int(11) DEFAULT NULL,\n"
                 "`oid` int(11) DEFAULT NULL,\n"
                 "PRIMARY KEY (`id`,`part`),\n"
                 "UNIQUE KEY `uq` (`part`,`pid`),\n"
                 "FULLTEXT KEY `ft` (`body`),\n"
                 "CONSTRAINT `fk_local` FOREIGN KEY (`pid`) REFERENCES `parent` (`id`) ON "
                 "DELETE CASCADE,\n"
                 "CONSTRAINT `fk_other` FOREIGN KEY (`oid`) REFERENCES " +
                 o +
                 ".`target` (`id`) ON UPDATE SET NULL\n"
                 ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci "
                 "COMMENT='it''s \"quoted\" \\\\ back'",
             // Same table name and key name, in the other database, referencing this one.
             "CREATE TABLE " + o + "." + Q(Name) + " (`x` int, `pid` int, CONSTRAINT `fk_local` " +
                 "FOREIGN KEY (`x`) REFERENCES " + q + ".`parent` (`id`)) ENGINE=InnoDB",
             "CREATE USER '" + User + "'@'localhost'",
             "GRANT SELECT, INSERT ON " + Qualified(Name) + " TO '" + User + "'@'localhost'",
             "GRANT UPDATE (`part`) ON " + Qualified(Name) + " TO '" + User + "'@'localhost'"});
    }

    void Run(const QStringList &Statements)
    {
        for (const QString &s : Statements)
            Conn->ExecuteSQL(s);
    }

    // The server's own definition, SHOW CREATE TABLE.
    QString Definition(const QString &Database, const QString &Table) const
    {
        const QStringList rows = TestSupport::queryRows(
            *Conn,
            "SHOW CREATE TABLE " + QuoteQualifiedName({Database, Table}, DatabaseKind::MySQL));
        return rows.isEmpty() ? QString() : rows[0].section(QLatin1Char('|'), 1);
    }

    TMySQLTableInfo Load(const QString &Table)
    {
        TMySQLTableInfo info;
        if (!LoadMySQLTableInfo(Conn.get(), Db, Table, info))
            qWarning("load of %s failed", qPrintable(Table));
        return info;
    }

    // The definition a save should leave: loaded names and places follow the edited ones.
    static TMySQLTableInfo Settled(TMySQLTableInfo Info)
    {
        for (int i = 0; i < Info.Fields.size(); ++i) {
            Info.Fields[i].Position = i;
            Info.Fields[i].LoadedName = Info.Fields[i].Name;
        }
        for (TMySQLIndexInfo &index : Info.Indexes)
            index.LoadedName = index.Name;
        for (TMySQLForeignKeyInfo &key : Info.ForeignKeys)
            key.LoadedName = key.Name;
        Sort(Info);
        return Info;
    }

    // The server lists keys in an order of its own.
    static void Sort(TMySQLTableInfo &Info)
    {
        std::sort(
            Info.Indexes.begin(), Info.Indexes.end(),
            [](const TMySQLIndexInfo &A, const TMySQLIndexInfo &B) { return A.Name < B.Name; });
        std::sort(Info.ForeignKeys.begin(), Info.ForeignKeys.end(),
                  [](const TMySQLForeignKeyInfo &A, const TMySQLForeignKeyInfo &B) {
                      return A.Name < B.Name;
                  });
    }

    static const TMySQLFieldInfo *FieldNamed(const TMySQLTableInfo &Info, const QString &Name)
    {
        for (const TMySQLFieldInfo &f : Info.Fields)
            if (f.Name == Name)
                return &f;
        return nullptr;
    }
};

// Compares two definitions part by part, so a failure names the part.
inline bool SameDefinition(const TMySQLTableInfo &Actual, const TMySQLTableInfo &Expected)
{
    TMySQLTableInfo a = Actual;
    TMySQLTableInfo e = Expected;
    MySQLTableFixture::Sort(a);
    MySQLTableFixture::Sort(e);
    bool same = true;
    const auto report = [&same](bool Equal, const QString &What) {
        if (!Equal) {
            qWarning("differs: %s", qPrintable(What));
            same = false;
        }
    };
    report(a.Name == e.Name, "name " + a.Name + " / " + e.Name);
    report(a.Fields.size() == e.Fields.size(), QStringLiteral("number of fields"));
    for (int i = 0; i < qMin(a.Fields.size(), e.Fields.size()); ++i) {
        const TMySQLFieldInfo &x = a.Fields[i];
        const TMySQLFieldInfo &y = e.Fields[i];
        report(x == y, QStringLiteral("field %1: %2 %3 %4,%5 null=%6 def=%7:%8 expr=%9 key=%10 / "
                                      "%11 %12 %13,%14 null=%15 def=%16:%17 expr=%18 key=%19")
                           .arg(i)
                           .arg(x.Name, x.DataType)
                           .arg(x.Length)
                           .arg(x.Scale)
                           .arg(x.AllowNull)
                           .arg(x.Default.HasDefault)
                           .arg(x.Default.Value)
                           .arg(x.DefaultIsExpression)
                           .arg(x.PrimaryKeyPosition)
                           .arg(y.Name, y.DataType)
                           .arg(y.Length)
                           .arg(y.Scale)
                           .arg(y.AllowNull)
                           .arg(y.Default.HasDefault)
                           .arg(y.Default.Value)
                           .arg(y.DefaultIsExpression)
                           .arg(y.PrimaryKeyPosition));
    }
    report(a.Indexes == e.Indexes, QStringLiteral("indexes"));
    report(a.ForeignKeys == e.ForeignKeys, QStringLiteral("foreign keys"));
    report(a.Options == e.Options, QStringLiteral("options"));
    report(a.Comment == e.Comment, "comment " + a.Comment + " / " + e.Comment);
    report(a.Privileges == e.Privileges, QStringLiteral("table privileges"));
    return same;
}
