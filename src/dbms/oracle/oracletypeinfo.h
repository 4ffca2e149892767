#pragma once

// One Oracle user-defined type as its designer edits it: an object type (super type,
// invoker rights, Java mapping, attribute and method list, flags, body), a VARRAY or a nested
// table (element type and its size details); loading it with its source and grants, and the
// script (statements separated by "!!" lines) that creates it or turns one definition into
// another.

#include "core/privilegeinfo.h"

#include <QString>
#include <QStringList>

class TMConnection;

struct TOracleTypeInfo {
    QString Owner;
    // Empty for a type that does not exist yet.
    QString Name;
    // "CURRENT_USER", "DEFINER" or empty.
    QString AuthID;
    // Empty or "OBJECT", "VARRAY", "NESTED TABLE".
    QString TypeKind;
    bool HasSuperType = false;
    QString SuperTypeOwner;
    QString SuperTypeName;
    bool IsJava = false;
    QString JavaExternalName;
    // "SQLData", "CustomDatum" or "OraData".
    QString JavaUsing;
    // The numbers stay text as typed or loaded; they are checked when a statement takes them.
    QString ArraySize;
    // A built-in element type, or OracleObjectElementType.
    QString DataType;
    QString DataSize;
    // "BYTE", "CHAR" or empty.
    QString DataUnit;
    // Also the single number of the timestamp, FLOAT and year-to-month interval elements.
    QString DataPrecision;
    QString DataScale;
    QString DataObjectOwner;
    QString DataObjectName;
    // "REF" for an element that is a reference to the object type; empty otherwise.
    QString DataObjectModifier;
    bool IsFinal = false;
    bool IsInstantiable = false;
    // From the first "(" to the last ")" of the specification.
    QString Definition;
    // The body after its AS or IS.
    QString Body;
    TUsersPrivilegesInfo Privileges;
};

// The element type entry that stands for an object type element.
extern const QString OracleObjectElementType;
// The element types the designer offers, OracleObjectElementType first.
QStringList OracleTypeElementTypes();

void ClearOracleTypeInfo(TOracleTypeInfo &Info);

// True when the queries ran; false without a connection or when one failed (shown). A type
// that is not there leaves Info cleared.
bool LoadOracleTypeInfo(TMConnection *Connection, const QString &Schema, const QString &Name,
                        TOracleTypeInfo &Info);

// The element of a collection as a statement writes it ("VARCHAR2(20 CHAR)", "NUMBER(8, 2)",
// a quoted object type). Throws when a number is not a whole number, a required size is
// missing, or the element type or unit is none the designer offers.
QString OracleTypeElementText(const TOracleTypeInfo &Info);

// The script lines that turn Old into New, statements separated by a "!!" line and an empty
// line; none when nothing differs. An Old without a name creates New. Throws when an option
// is none of its fixed choices or a number does not parse.
QStringList GenerateOracleTypeSQL(const TOracleTypeInfo &New, const TOracleTypeInfo &Old);
QStringList GenerateOracleTypeCreateSQL(const TOracleTypeInfo &Info);

// What saving New over an existing collection type Old replaces or drops (its loaded element
// definition, its body), one text each; none when the save re-creates nothing.
QStringList OracleTypeRecreateDrops(const TOracleTypeInfo &New, const TOracleTypeInfo &Old);
