// The import frame's target listings: the tables of its database or schema, and one mapping
// row per column of the chosen table.

#include "controls/MStringGrid.h"
#include "core/helpers.h"
#include "core/mconnection.h"
#include "core/mquery.h"
#include "data/import/importfrm.h"
#include "dbms/firebird/firebird.h"
#include "dbms/mysql/mysql.h"
#include "dbms/oracle/oracle.h"
#include "dbms/postgresql/postgresql.h"
#include "dbms/sqlite/sqlite.h"
#include "platform/dataset/field.h"

#include <QComboBox>

namespace
{
// Dialect is the class whose ListTables opens the listing on this connection. Container is the
// database or schema to list, and Field names the result column whose values become the combo
// box's items, so it must match that dialect's catalogue query. An exception from the listing
// passes through to ListSafely in LoadObjects.
template <typename Dialect>
void FillTables(TMConnection *Connection, const QString &Container, const QString &Field,
                QComboBox *Combo)
{
    Dialect dialect(Connection);
    dialect.ListTables(Container);
    dialect.FillComboBoxesByField({Combo}, Field, false, false);
    dialect.Close();
}
} // namespace

// A std::exception ends the fill and is shown; nothing is rolled back. Tables or grid rows added
// before the failure stay, and the caller carries on as after a complete listing.
void TImportFrame::ListSafely(const std::function<void()> &Fill)
{
    try {
        Fill();
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

// Reloads the target table list for the current connection. The combo box is emptied first, so an
// unsupported kind or a failed connection leaves it empty rather than showing another connection's
// tables.
void TImportFrame::LoadObjects()
{
    {
        // Filling selects nothing: the preset table, or the user, picks one.
        const QSignalBlocker block(TargetTableComboBox);
        TargetTableComboBox->clear();
        const TDatabaseKind kind = GetDatabaseKind();
        const bool listed = kind == DatabaseKind::MySQL || kind == DatabaseKind::PostgreSQL ||
                            kind == DatabaseKind::Oracle || kind == DatabaseKind::Firebird ||
                            kind == DatabaseKind::SQLite;
        // Other kinds list nothing, and are not connected for it.
        if (listed && EnsureConnected()) {
            ListSafely([this, kind] {
                switch (kind) {
                case DatabaseKind::MySQL:
                    ListMySQLTables();
                    break;
                case DatabaseKind::PostgreSQL:
                    ListPostgreSQLTables();
                    break;
                case DatabaseKind::Oracle:
                    ListOracleTables();
                    break;
                case DatabaseKind::Firebird:
                    ListFirebirdTables();
                    break;
                case DatabaseKind::SQLite:
                    ListSQLiteTables();
                    break;
                default:
                    break;
                }
            });
        }
        // Catalogue names of fixed width come padded with blanks.
        for (int i = 0; i < TargetTableComboBox->count(); ++i)
            TargetTableComboBox->setItemText(i, TargetTableComboBox->itemText(i).trimmed());
        // QComboBox makes the first item added to an empty list current by itself. Resetting the
        // index keeps that table from looking chosen, and it happens while signals are still
        // blocked.
        TargetTableComboBox->setCurrentIndex(-1);
    }
    // This stands outside the blocker's scope, so the combo box's signals are delivered again when
    // the preset table is selected.
    if (!GetObjectName().isEmpty())
        SelectTargetTable(GetObjectName());
}

void TImportFrame::ListMySQLTables()
{
    FillTables<TMySQL>(Connection, Database, QStringLiteral("Name"), TargetTableComboBox);
}

// Takes the schema, not the database: a PostgreSQL session belongs to one database, and its tables
// are told apart by schema.
void TImportFrame::ListPostgreSQLTables()
{
    FillTables<TPostgreSQL>(Connection, Schema, QStringLiteral("relname"), TargetTableComboBox);
}

void TImportFrame::ListOracleTables()
{
    FillTables<TOracle>(Connection, Schema, QStringLiteral("TABLE_NAME"), TargetTableComboBox);
}

// RDB$RELATION_NAME can arrive padded with blanks, so these items are usable as names only after
// the trimming in LoadObjects.
void TImportFrame::ListFirebirdTables()
{
    FillTables<TFirebird>(Connection, Database, QStringLiteral("RDB$RELATION_NAME"),
                          TargetTableComboBox);
}

void TImportFrame::ListSQLiteTables()
{
    FillTables<TSQLite>(Connection, Database, QStringLiteral("name"), TargetTableComboBox);
}

// Replaces the mapping rows with those of Table. The grid is cleared before the checks, so an
// empty name or a missing connection leaves no rows of the former table behind; ticks and chosen
// sources go with them.
void TImportFrame::ListColumns(const QString &Table)
{
    ImportFieldsGrid->ClearRows();
    if (Table.isEmpty() || !Connection)
        return;
    ListSafely([&] {
        switch (GetDatabaseKind()) {
        case DatabaseKind::MySQL:
            ListMySQLColumns(Table);
            break;
        case DatabaseKind::PostgreSQL:
            ListPostgreSQLColumns(Table);
            break;
        case DatabaseKind::Oracle:
            ListOracleColumns(Table);
            break;
        case DatabaseKind::Firebird:
            ListFirebirdColumns(Table);
            break;
        case DatabaseKind::SQLite:
            ListSQLiteColumns(Table);
            break;
        default:
            break;
        }
    });
}

// Appends below the rows already there and clears nothing, which ListColumns does beforehand. With
// RowCount at 3, the next column goes into row 3 and the count becomes 4.
void TImportFrame::AddColumnRows(const TImportTargetColumns &Columns)
{
    for (const TImportTargetColumn &column : Columns) {
        const int row = ImportFieldsGrid->RowCount();
        ImportFieldsGrid->SetRowCount(row + 1);
        ImportFieldsGrid->SetCells(CheckCol, row, QStringLiteral("1"));
        ImportFieldsGrid->SetCells(TargetCol, row, column.Name);
        ImportFieldsGrid->SetCells(SourceCol, row, QString());
        // The cells hold only what the user sees. Position, NOT NULL, type and size travel in this
        // definition, attached to the row's check cell, where code that reads the mapping has to
        // look for them.
        auto *def = new TImportFieldDef;
        def->TargetName = column.Name;
        def->Position = column.Position;
        def->NotNull = column.NotNull;
        def->DataType = column.Type.DataType;
        def->Size = column.Type.Size;
        ImportFieldsGrid->SetCellData(CheckCol, row, def);
    }
}

void TImportFrame::ListMySQLColumns(const QString &Table)
{
    AddColumnRows(ImportTargetColumns(Connection, Database, QString(), Table));
}

// PostgreSQL and Oracle pass the schema and leave the database empty; the other three pass the
// database and leave the schema empty.
void TImportFrame::ListPostgreSQLColumns(const QString &Table)
{
    AddColumnRows(ImportTargetColumns(Connection, QString(), Schema, Table));
}

void TImportFrame::ListOracleColumns(const QString &Table)
{
    AddColumnRows(ImportTargetColumns(Connection, QString(), Schema, Table));
}

void TImportFrame::ListFirebirdColumns(const QString &Table)
{
    AddColumnRows(ImportTargetColumns(Connection, Database, QString(), Table));
}

void TImportFrame::ListSQLiteColumns(const QString &Table)
{
    AddColumnRows(ImportTargetColumns(Connection, Database, QString(), Table));
}
