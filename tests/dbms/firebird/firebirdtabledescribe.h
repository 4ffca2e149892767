#pragma once

// Everything the catalogue holds of a Firebird table as lines of text, so that tests compare
// two loads (or a load and an edited record) in one QCOMPARE that names what differs.

#include "dbms/firebird/firebirdtableinfo.h"

#include <QStringList>

namespace FirebirdTableText
{

inline QString grants(const TUsersPrivilegesInfo &Users)
{
    QStringList out;
    for (const TUserPrivilegesInfo &user : Users) {
        QStringList privileges;
        for (const TPrivilegeInfo &p : user.Privileges)
            privileges << p.Name + (p.WithGrantOption ? "+" : "");
        privileges.sort();
        out << user.Name + u':' + privileges.join(u',');
    }
    return out.join(u' ');
}

// Everything the catalogue holds of the table but its name and the server-made domain names.
inline QStringList describe(const TFirebirdTableInfo &T)
{
    QStringList out{"pk " + T.PrimaryKeyName, "comment " + T.Comment,
                    "grants " + grants(T.Privileges)};
    for (const TFirebirdFieldInfo &F : T.Fields)
        out << QStringList{"col " + F.Name,
                           F.DataType,
                           QString::number(F.SubType),
                           F.Length,
                           F.Decimals,
                           F.DefaultValue.HasDefault ? "default " + F.DefaultValue.Value : "",
                           F.AllowNull ? "null" : "not null",
                           F.Comment,
                           F.PrimaryKey ? QString::number(F.PrimaryKeyPosition) : "",
                           F.Dimensions,
                           F.CharacterSet,
                           F.Collation,
                           F.ComputedBy,
                           grants(F.Privileges)}
                   .join(u'|');
    for (const TFirebirdIndexInfo &I : T.Indexes) {
        QStringList columns;
        for (const TFirebirdIndexFieldInfo &c : I.Fields)
            columns << c.Name;
        out << QStringList{"index " + I.Name, columns.join(u','),
                           I.Expression,      I.Unique ? "unique" : "",
                           I.Sorting,         I.Active ? "active" : "inactive",
                           I.Comment}
                   .join(u'|');
    }
    for (const TFirebirdForeignKeyInfo &K : T.ForeignKeys)
        out << QStringList{"fk " + K.Name,         K.Fields.join(u','), K.RefTable,
                           K.RefFields.join(u','), K.OnDelete,          K.OnUpdate}
                   .join(u'|');
    for (const TFirebirdCheckInfo &C : T.Checks)
        out << "check " + C.Name + u'|' + C.Expression;
    for (const TFirebirdUniqueInfo &U : T.Uniques)
        out << "unique " + U.Name + u'|' + U.Fields.join(u',');
    return out;
}

} // namespace FirebirdTableText
