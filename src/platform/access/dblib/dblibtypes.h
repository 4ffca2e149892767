#pragma once

// DB-Library column types and value decoding, free of any session so they can be tested
// alone.

#include "platform/access/fieldtype.h"

#include <QByteArray>
#include <QString>
#include <sybdb.h>

namespace Access
{

// Type codes the library reports that <sybdb.h> does not name.
namespace DBLibType
{
constexpr int Unique = 36;      // uniqueidentifier
constexpr int LongChar = 175;   // char/varchar over 255 (TDS 5) and TDS 7 char
constexpr int XVarChar = 167;   // TDS 7 varchar
constexpr int XNChar = 239;     // nchar
constexpr int XNVarChar = 231;  // nvarchar
constexpr int XBinary = 173;    // TDS 7 binary
constexpr int XVarBinary = 165; // TDS 7 varbinary
constexpr int LongBinary = 225; // long binary (TDS 5)
constexpr int Xml = 241;        // xml
} // namespace DBLibType

enum class DBLibValueKind { Text, Binary, Fixed, Converted };

// How a column of `type` is read, and its field type.
DBLibValueKind DBLibKindOf(int type);
TFieldType DBLibFieldType(int type, int length);

// Canonical text of a fixed-layout value (numbers, money, bit, dates, times, GUIDs);
// false for a type it does not decode.
bool DBLibFixedText(int type, const BYTE *data, DBINT length, QByteArray &out);

// Any value the library can convert, as the library's own text (numeric, decimal and what
// has no decoder here).
QByteArray DBLibConvertedText(decltype(&::dbconvert) convert, int type, const BYTE *data,
                              DBINT length);

// The version number of a server from its version text: SQL Server's product version
// ("16.0.4085.2": 16000999, the build capped at 999), or Sybase's @@version
// ("Adaptive Server Enterprise/16.0 SP03 PL08/...": 16000000).
int DBLibVersionNumber(const QString &text, bool sqlServer);

} // namespace Access
