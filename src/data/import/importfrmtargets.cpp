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
// A field's text, a null text for NULL.
QString Value(const TMReadOnlyQuery &Query, const QString &Name)
{
    const TField *field = Query.FieldByName(Name);
    return field->IsNull() ? QString() : field->AsString();
}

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

void TImportFrame::ListSafely(const std::function<void()> &Fill)
{
    try {
        Fill();
    } catch (const std::exception &E) {
        ShowError(E);
    }
}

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
        TargetTableComboBox->setCurrentIndex(-1);
    }
    if (!GetObjectName().isEmpty())
        SelectTargetTable(GetObjectName());
}

void TImportFrame::ListMySQLTables()
{
    FillTables<TMySQL>(Connection, Database, QStringLiteral("Name"), TargetTableComboBox);
}

void TImportFrame::ListPostgreSQLTables()
{
    FillTables<TPostgreSQL>(Connection, Schema, QStringLiteral("relname"), TargetTableComboBox);
}

void TImportFrame::ListOracleTables()
{
    FillTables<TOracle>(Connection, Schema, QStringLiteral("TABLE_NAME"), TargetTableComboBox);
}

void TImportFrame::ListFirebirdTables()
{
    FillTables<TFirebird>(Connection, Database, QStringLiteral("RDB$RELATION_NAME"),
                          TargetTableComboBox);
}

void TImportFrame::ListSQLiteTables()
{
    FillTables<TSQLite>(Connection, Database, QStringLiteral("name"), TargetTableComboBox);
}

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

void TImportFrame::AddColumnRow(const QString &Name, int Position, bool NotNull,
                                const TImportColumnType &Type)
{
    const int row = ImportFieldsGrid->RowCount();
    ImportFieldsGrid->SetRowCount(row + 1);
    ImportFieldsGrid->SetCells(CheckCol, row, QStringLiteral("1"));
    ImportFieldsGrid->SetCells(TargetCol, row, Name);
    ImportFieldsGrid->SetCells(SourceCol, row, QString());
    auto *def = new TImportFieldDef;
    def->TargetName = Name;
    def->Position = Position;
    def->NotNull = NotNull;
    def->DataType = Type.DataType;
    def->Size = Type.Size;
    ImportFieldsGrid->SetCellData(CheckCol, row, def);
}

void TImportFrame::ListMySQLColumns(const QString &Table)
{
    TMReadOnlyQuery query(Connection);
    query.OpenSQL(ImportMySQLColumnsSQL(Database, Table));
    int position = 0;
    for (; !query.Eof(); query.Next()) {
        AddColumnRow(Value(query, QStringLiteral("Field")), ++position,
                     Value(query, QStringLiteral("Null")).trimmed().toLower() == u"no",
                     MySQLImportColumnType(Value(query, QStringLiteral("Type"))));
    }
}

void TImportFrame::ListPostgreSQLColumns(const QString &Table)
{
    TMReadOnlyQuery query(Connection);
    query.OpenSQL(ImportPostgreSQLColumnsSQL(Connection->ServerVersionNumber(), Schema, Table,
                                             Connection->CaseSensitive()));
    for (; !query.Eof(); query.Next()) {
        AddColumnRow(Value(query, QStringLiteral("fieldname")),
                     query.FieldByName(QStringLiteral("ordpos"))->AsInteger(),
                     !query.FieldByName(QStringLiteral("allownull"))->AsBoolean(),
                     PostgreSQLImportColumnType(Value(query, QStringLiteral("datatype")),
                                                Value(query, QStringLiteral("length"))));
    }
}

void TImportFrame::ListOracleColumns(const QString &Table)
{
    TMReadOnlyQuery query(Connection);
    query.OpenSQL(ImportOracleColumnsSQL(Schema, Table, Connection->CaseSensitive()));
    for (; !query.Eof(); query.Next()) {
        AddColumnRow(Value(query, QStringLiteral("COLUMN_NAME")),
                     query.FieldByName(QStringLiteral("COLUMN_ID"))->AsInteger(),
                     Value(query, QStringLiteral("NULLABLE")).trimmed().toUpper() == u"NO",
                     OracleImportColumnType(Value(query, QStringLiteral("DATA_TYPE")),
                                            Value(query, QStringLiteral("CHAR_COL_DECL_LENGTH")),
                                            Value(query, QStringLiteral("DATA_LENGTH"))));
    }
}

void TImportFrame::ListFirebirdColumns(const QString &Table)
{
    TMReadOnlyQuery query(Connection);
    query.OpenSQL(ImportFirebirdColumnsSQL(Table));
    for (; !query.Eof(); query.Next()) {
        AddColumnRow(
            Value(query, QStringLiteral("RDB$FIELD_NAME")).trimmed(),
            query.FieldByName(QStringLiteral("RDB$FIELD_POSITION"))->AsInteger(),
            Value(query, QStringLiteral("RDB$NULL_FLAG")).trimmed().toUpper() == u"1",
            FirebirdImportColumnType(Value(query, QStringLiteral("FIELD_TYPE")).trimmed(),
                                     Value(query, QStringLiteral("RDB$CHARACTER_LENGTH"))));
    }
}

void TImportFrame::ListSQLiteColumns(const QString &Table)
{
    TMReadOnlyQuery query(Connection);
    query.OpenSQL(ImportSQLiteColumnsSQL(Database, Table));
    for (; !query.Eof(); query.Next()) {
        AddColumnRow(Value(query, QStringLiteral("name")),
                     query.FieldByName(QStringLiteral("cid"))->AsInteger(),
                     Value(query, QStringLiteral("notnull")).trimmed().toUpper() == u"1",
                     SQLiteImportColumnType(Value(query, QStringLiteral("type"))));
    }
}
