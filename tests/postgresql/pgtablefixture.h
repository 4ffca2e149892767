/*
 * Sets up throwaway schemas, a role and a table on a live PostgreSQL connection, loads table
 * definitions with LoadPostgreSQLTableInfo and renders them as text that tests can compare.
 * Constructing PgTableFixture makes the schemas and the role, CreateTable then fills the first
 * schema, and Load reads a table back from the server. A definition edited in a test can go
 * through Loaded, so that its TableText is comparable with that of a fresh load. The destructor
 * drops the schemas and the role over the same connection.
 */
#pragma once

// A table of its own on the live PostgreSQL server for the table designer's tests: a schema
// and a role whose names hold a double quote, a comma and a single quote; serial and
// smallserial columns; a composite primary key after a dropped column; a two-column foreign
// key whose columns refer crosswise; unique and check constraints, a partial index, a rule,
// defaults with quotes and casts, an enum column of the schema, comments and grants.

#include "../support/errorboxes.h"
#include "../support/liveconnection.h"
#include "core/sqltext.h"
#include "dbms/postgresql/postgresqltableinfo.h"

#include <QStringList>

// Borrows the connection and still uses it in the destructor, so the connection has to outlive the
// fixture and stay open until then.
class PgTableFixture
{
public:
    explicit PgTableFixture(TMConnection &Conn) : Conn(Conn)
    {
        // Names are stored raw and quoted only when a statement is built. With a tag of pgt1 the
        // schema is called pgt1"s, x' and has to appear in SQL as "pgt1""s, x'", so a statement
        // that leaves out the quoting fails to parse.
        const QString tag = TestSupport::uniqueName(QStringLiteral("pgt"));
        Schema = tag + QStringLiteral("\"s, x'");
        OtherSchema = tag + QStringLiteral("_other");
        Role = tag + QStringLiteral("\"ird, r'");
        Conn.ExecuteSQL(QStringLiteral("CREATE SCHEMA ") + Q(Schema));
        Conn.ExecuteSQL(QStringLiteral("CREATE SCHEMA ") + Q(OtherSchema));
        Conn.ExecuteSQL(QStringLiteral("CREATE ROLE ") + Q(Role) + QStringLiteral(" NOLOGIN"));
    }

    ~PgTableFixture()
    {
        // The schemas go first, as PostgreSQL refuses to drop a role that still holds privileges
        // on a table. CASCADE takes the tables and the enum type along, and whatever a test has
        // put into OtherSchema.
        for (const QString &schema : {Schema, OtherSchema})
            TestSupport::execQuietly(Conn, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(Q(schema)));
        TestSupport::execQuietly(Conn, QStringLiteral("DROP ROLE ") + Q(Role));
    }

    static QString Q(const QString &Name) { return QuoteName(Name, DatabaseKind::PostgreSQL); }
    QString Qualified(const QString &Name) const
    {
        return QuoteQualifiedName({Schema, Name}, DatabaseKind::PostgreSQL);
    }

    // Makes the referenced table "ref" and the table Name.
    void CreateTable(const QString &Name = QStringLiteral("t"))
    {
        const QString t = Qualified(Name);
        // The enum and ref must exist before the statements that name them. Dropping gone leaves
        // attribute number 1 unused, so a is the third column but has number 4. The key (b, a)
        // puts b first although a comes first in the table, and r1 refers to y and r2 to x. The
        // enum and ref have fixed names, so a second call on the same fixture fails.
        for (const QString &sql : QStringList{
                 QStringLiteral("CREATE TYPE %1 AS ENUM ('sad', 'ok')").arg(Qualified("mood")),
                 QStringLiteral("CREATE TABLE %1 (x integer, y integer, PRIMARY KEY (x, y))")
                     .arg(Qualified("ref")),
                 QStringLiteral("CREATE TABLE %1 (gone integer, id serial, sm smallserial, "
                                "a integer NOT NULL, b character varying(20) NOT NULL DEFAULT "
                                "'it''s', n numeric(10,2) DEFAULT 1.5, ts timestamp DEFAULT now(), "
                                "joined text DEFAULT ('a'::text || 'b;c'), feeling %2, tags "
                                "text[], r1 integer, r2 integer, CONSTRAINT t_pk PRIMARY KEY "
                                "(b, a))")
                     .arg(t, Qualified("mood")),
                 QStringLiteral("ALTER TABLE %1 DROP COLUMN gone").arg(t),
                 QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT t_fk FOREIGN KEY (r1, r2) "
                                "REFERENCES %2 (y, x)")
                     .arg(t, Qualified("ref")),
                 QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT t_uq UNIQUE (r2, r1)").arg(t),
                 QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT t_ck CHECK (a > 0)").arg(t),
                 QStringLiteral("CREATE INDEX t_ix ON %1 (n) WHERE n > 0").arg(t),
                 QStringLiteral("CREATE RULE t_rule AS ON DELETE TO %1 WHERE old.a < 0 DO "
                                "INSTEAD NOTHING")
                     .arg(t),
                 QStringLiteral("COMMENT ON COLUMN %1.a IS 'it''s a'").arg(t),
                 QStringLiteral("COMMENT ON TABLE %1 IS 'the table'").arg(t),
                 QStringLiteral("GRANT SELECT, INSERT ON %1 TO %2").arg(t, Q(Role)),
                 QStringLiteral("GRANT UPDATE (a) ON %1 TO %2").arg(t, Q(Role))})
            Conn.ExecuteSQL(sql);
    }

    // An empty InSchema means the fixture's own Schema. A failed load ends in a warning, not in a
    // test failure, and the caller gets info as the load left it.
    TPostgreSQLTableInfo Load(const QString &Name = QStringLiteral("t"),
                              const QString &InSchema = QString()) const
    {
        TPostgreSQLTableInfo info;
        ErrorBoxes boxes;
        if (!LoadPostgreSQLTableInfo(&Conn, InSchema.isEmpty() ? Schema : InSchema, Name, info))
            qWarning("the load failed: %s", qPrintable(boxes.Texts.join(u'\n')));
        return info;
    }

    // The definition as a load gives it: every part under its own name, columns numbered.
    static TPostgreSQLTableInfo Loaded(TPostgreSQLTableInfo Info)
    {
        // Info is a copy, so the caller's definition keeps its old names and positions. Positions
        // count the listed columns without gaps: in the fixture's table a gets 3, not its
        // attribute number 4.
        for (int i = 0; i < Info.Fields.size(); ++i) {
            Info.Fields[i].OldName = Info.Fields[i].Name;
            Info.Fields[i].Position = i + 1;
        }
        for (auto &p : Info.Indexes)
            p.OldName = p.Name;
        for (auto &p : Info.ForeignKeys)
            p.OldName = p.Name;
        for (auto &p : Info.Checks)
            p.OldName = p.Name;
        for (auto &p : Info.Uniques)
            p.OldName = p.Name;
        for (auto &p : Info.Rules)
            p.OldName = p.Name;
        return Info;
    }

    TMConnection &Conn;
    QString Schema;
    QString OtherSchema;
    // Roles belong to the whole server and not to a schema, so dropping the schemas does not
    // remove this one.
    QString Role;
};

// The definition as readable lines, for comparing with a message that shows what differs.
inline QStringList TableText(const TPostgreSQLTableInfo &T)
{
    // Keeps the order of the lists, so the same grants in another order give another text. SELECT
    // with grant option becomes SELECT*, and one that is not granted becomes SELECT-.
    auto users = [](const TUsersPrivilegesInfo &Users) {
        QStringList texts;
        for (const TUserPrivilegesInfo &u : Users) {
            QStringList names;
            for (const TPrivilegeInfo &p : u.Privileges)
                names << p.Name + (p.Granted ? "" : "-") + (p.WithGrantOption ? "*" : "");
            texts << u.Name + u':' + names.join(u',');
        }
        return texts.join(u'|');
    };
    auto flag = [](bool B) { return B ? QStringLiteral("1") : QStringLiteral("0"); };
    QStringList L;
    L << QStringLiteral("table %1.%2 owner=%3 ts=%4 oids=%5 comment=%6 pk=%7 acl=%8")
             .arg(T.Schema, T.Name, T.Owner, T.Tablespace, flag(T.HasOids), T.Comment,
                  T.PrimaryKeyName, users(T.Privileges));
    // The line is built from two strings because the place markers start again at %1 in the
    // second. A column without a default shows default=0[], one with an empty default value
    // default=1[].
    for (const TPostgreSQLFieldInfo &f : T.Fields)
        L << QStringLiteral("field %1 %2/%3 user=%4 %5.%6 (%7,%8) dims=%9")
                     .arg(QString::number(f.Position), f.Name, f.OldName, flag(f.UserType),
                          f.TypeSchema, f.DataType, f.Length, f.Decimals,
                          QString::number(f.Dimensions)) +
                 QStringLiteral(" default=%1[%2] null=%3 comment=%4 key=%5@%6 acl=%7")
                     .arg(flag(f.DefaultValue.HasDefault), f.DefaultValue.Value, flag(f.AllowNull),
                          f.Comment, flag(f.PrimaryKey), QString::number(f.PrimaryKeyPosition),
                          users(f.Privileges));
    for (const TPostgreSQLIndexInfo &i : T.Indexes)
        L << QStringLiteral("index %1/%2 ts=%3 (%4) %5 unique=%6 clus=%7 where=%8 comment=%9")
                 .arg(i.Name, i.OldName, i.Tablespace, i.Columns.join(u','), i.Method,
                      flag(i.Unique), flag(i.Clustered), i.Where, i.Comment);
    // The two flags after def= stand side by side: def=10 is deferrable but not initially
    // deferred. The unique lines below use the same form.
    for (const TPostgreSQLForeignKeyInfo &k : T.ForeignKeys)
        L << QStringLiteral("fk %1/%2 (%3) %4.%5(%6) del=%7 upd=%8 match=%9")
                     .arg(k.Name, k.OldName, k.Columns.join(u','), k.RefSchema, k.RefTable,
                          k.RefColumns.join(u','), k.OnDelete, k.OnUpdate, k.Match) +
                 QStringLiteral(" def=%1%2 full=%3 notvalid=%4 comment=%5")
                     .arg(flag(k.Deferrable), flag(k.Deferred), flag(k.MatchFull), flag(k.NotValid),
                          k.Comment);
    for (const TPostgreSQLCheckInfo &c : T.Checks)
        L << QStringLiteral("check %1/%2 %3 comment=%4")
                 .arg(c.Name, c.OldName, c.Expression, c.Comment);
    for (const TPostgreSQLUniqueInfo &u : T.Uniques)
        L << QStringLiteral("unique %1/%2 (%3) ts=%4 ff=%5 def=%6%7 comment=%8")
                 .arg(u.Name, u.OldName, u.Columns.join(u','), u.Tablespace, u.FillFactor,
                      flag(u.Deferrable), flag(u.Deferred), u.Comment);
    for (const TPostgreSQLRuleInfo &r : T.Rules)
        L << QStringLiteral("rule %1/%2 %3 instead=%4 where=%5 do=%6 comment=%7")
                 .arg(r.Name, r.OldName, r.Event, flag(r.Instead), r.Condition, r.Definition,
                      r.Comment);
    return L;
}

// The field of that name; a test fails on a missing one.
inline TPostgreSQLFieldInfo *FieldNamed(TPostgreSQLTableInfo &Info, const QString &Name)
{
    // The pointer leads into Info.Fields, so a test can edit the field in place. It holds only
    // until the list is resized or replaced, or Info is gone.
    for (TPostgreSQLFieldInfo &f : Info.Fields)
        if (f.Name == Name)
            return &f;
    return nullptr;
}
