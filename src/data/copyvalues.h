#pragma once

// Copied cells as the values the target takes. A value's kind comes from the value itself
// where the source keeps one per value (SQLite's storage class), else from its column's type;
// the cell's text is never taken as SQL.

#include "core/sharedtypes.h"
#include "data/import/importstatements.h"
#include "platform/access/driver.h"
#include "platform/access/fieldtype.h"

// The cell as a value for a statement's literals.
TImportValue CopyCellValue(const Access::DriverResult &Rows, qint64 Row, int Column,
                           TFieldType Type);

// The cell appended to Out as a value bound to its marker, of its own kind, in the form the
// target kind reads it in.
void AppendCopyCell(Access::BulkRows &Out, const Access::DriverResult &Rows, qint64 Row, int Column,
                    TFieldType Type, TDatabaseKind TargetKind);

// Row Row of Rows alone, to find which row of a batch the target refuses.
Access::BulkRows CopyBulkRow(const Access::BulkRows &Rows, size_t Row);

// A date-time text with at most Digits digits of fraction ("23:59:59.123456" to
// "23:59:59.1234" for 4), cut as the target's type keeps it.
QByteArray CutFraction(const QByteArray &Text, int Digits);
