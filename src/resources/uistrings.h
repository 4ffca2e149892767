#pragma once

// The texts the user sees: captions, prompts and messages, in one table.

#include <QString>
#include <QStringList>

// clang-format off
namespace UIStrings
{
// Common buttons.
inline QString OK() { return QStringLiteral("OK"); }
inline QString Cancel() { return QStringLiteral("Cancel"); }

// Fixed folders of the object tree: caption and comment.
inline QString CurrentLoggingSchema() { return QStringLiteral("Current Logging Schema"); }
inline QString FolderCaption(int ItemType, int DatabaseKind)
{
    constexpr int Sybase = 4, Firebird = 5, SQLServer = 6;
    switch (ItemType) {
    case 3: return QStringLiteral("Databases");
    case 5: return QStringLiteral("Schemas");
    case 7: return QStringLiteral("Tables");
    case 9: return QStringLiteral("Views");
    case 11: return DatabaseKind == Firebird ? QStringLiteral("UDFs") : QStringLiteral("Functions");
    case 13: return QStringLiteral("Procedures");
    case 15: return QStringLiteral("Triggers");
    case 17: return QStringLiteral("Packages");
    case 19: return QStringLiteral("Tablespaces");
    case 21: return DatabaseKind == Firebird ? QStringLiteral("Generators") : QStringLiteral("Sequences");
    case 23: return QStringLiteral("Events");
    case 25: return QStringLiteral("Security");
    case 26: return DatabaseKind == Sybase || DatabaseKind == SQLServer ? QStringLiteral("Logins") : QStringLiteral("Users");
    case 28: return QStringLiteral("Roles");
    case 30: return QStringLiteral("Groups");
    case 32: return QStringLiteral("Types");
    case 34: return QStringLiteral("Languages");
    case 36: return QStringLiteral("Database Links");
    case 38: return QStringLiteral("Synonyms");
    case 40: return QStringLiteral("Directories");
    case 42: return QStringLiteral("Materialized Views");
    case 44: return QStringLiteral("Materialized View Logs");
    case 46: return QStringLiteral("Java");
    case 47: return QStringLiteral("Sources");
    case 49: return QStringLiteral("Classes");
    case 51: return QStringLiteral("Resources");
    case 55: return QStringLiteral("Conversions");
    case 57: return QStringLiteral("Domains");
    case 59: return QStringLiteral("Recycle Bin");
    case 61: return QStringLiteral("XML Schemas");
    case 63: return QStringLiteral("Aggregates");
    case 65: return QStringLiteral("Casts");
    case 67: return QStringLiteral("Operators");
    case 69: return QStringLiteral("Operator Classes");
    case 71: return QStringLiteral("Exceptions");
    case 73: return QStringLiteral("Queries");
    case 78: return QStringLiteral("Variables");
    default: return QString();
    }
}
inline QString FolderComment(int ItemType, int DatabaseKind)
{
    constexpr int Firebird = 5;
    switch (ItemType) {
    case 3: return QStringLiteral("Databases folder");
    case 5: return QStringLiteral("Schemas folder");
    case 7: return QStringLiteral("Tables folder");
    case 9: return QStringLiteral("Views folder");
    case 11: return DatabaseKind == Firebird ? QStringLiteral("UDFs folder") : QStringLiteral("Functions folder");
    case 13: return QStringLiteral("Procedures folder");
    case 15: return QStringLiteral("Triggers folder");
    case 17: return QStringLiteral("Packages folder");
    case 19: return QStringLiteral("Tablespaces folder");
    case 21: return DatabaseKind == Firebird ? QStringLiteral("Generators folder") : QStringLiteral("Sequences folder");
    case 23: return QStringLiteral("Events folder");
    case 25: return QStringLiteral("Security folder");
    case 26: return QStringLiteral("Users folder");
    case 28: return QStringLiteral("Roles folder");
    case 30: return QStringLiteral("Groups folder");
    case 32: return QStringLiteral("Types folder");
    case 34: return QStringLiteral("Languages folder");
    case 36: return QStringLiteral("Database links folder");
    case 38: return QStringLiteral("Synonyms folder");
    case 40: return QStringLiteral("Directories folder");
    case 42: return QStringLiteral("Materialized views folder");
    case 44: return QStringLiteral("Materialized view logs folder");
    case 46: return QStringLiteral("Java sources/classes/resources folder");
    case 47: return QStringLiteral("Java sources folder");
    case 49: return QStringLiteral("Java classes folder");
    case 51: return QStringLiteral("Java resources folder");
    case 55: return QStringLiteral("Conversions folder");
    case 57: return QStringLiteral("Domains folder");
    case 59: return QStringLiteral("Recycle bin folder");
    case 61: return QStringLiteral("XML schemas folder");
    case 63: return QStringLiteral("Aggregates folder");
    case 65: return QStringLiteral("Casts folder");
    case 67: return QStringLiteral("Operators folder");
    case 69: return QStringLiteral("Operator classes folder");
    case 71: return QStringLiteral("Exceptions folder");
    case 73: return QStringLiteral("Queries folder");
    case 78: return QStringLiteral("Variables folder");
    default: return QString();
    }
}

// The name prompt, and its password form.
inline QString EnterNameCaption() { return QStringLiteral("Enter Name"); }
inline QString EnterNamePrompt() { return QStringLiteral("Enter Name:"); }
inline QString EnterPasswordCaption() { return QStringLiteral("Enter Password"); }
inline QString EnterPasswordPrompt() { return QStringLiteral("Please enter password:"); }

// The objects list.
inline QString ObjectsTab() { return QStringLiteral("Objects"); }
inline QString ConnectionsCaption() { return QStringLiteral("Connections"); }
inline QString ObjectsFilterHint() { return QStringLiteral("Objects filter"); }
inline QString ItemsWord() { return QStringLiteral("Items"); }
inline QString SelectedWord() { return QStringLiteral("Selected"); }
inline QString ClosePage() { return QStringLiteral("Close Page"); }
inline QString CloseAllOtherPages() { return QStringLiteral("Close All Other Pages"); }
inline QString CloseAllPages() { return QStringLiteral("Close All Pages"); }
// The main window: tool bars, menus and status panels.
inline QString MainWindowCaption() { return QStringLiteral("Quornell"); }
inline QString NewConnection() { return QStringLiteral("New Connection"); }
inline QString PreviousFolder() { return QStringLiteral("Previous"); }
inline QString NextFolder() { return QStringLiteral("Next"); }
inline QString Refresh() { return QStringLiteral("Refresh"); }
inline QString NewQueryHint() { return QStringLiteral("New Query"); }
inline QString SearchHint() { return QStringLiteral("Search world"); }
inline QString FileMenu() { return QStringLiteral("&File"); }
inline QString ViewMenu() { return QStringLiteral("&View"); }
inline QString ToolsMenu() { return QStringLiteral("&Tools"); }
inline QString BookmarksMenu() { return QStringLiteral("&Bookmarks"); }
inline QString WindowMenu() { return QStringLiteral("&Window"); }
inline QString HelpMenu() { return QStringLiteral("&Help"); }
inline QString ExportConnections() { return QStringLiteral("Export Connections"); }
inline QString ImportConnections() { return QStringLiteral("Import Connections"); }
inline QString Quit() { return QStringLiteral("Quit"); }
inline QString ViewDetail() { return QStringLiteral("Detail"); }
inline QString ViewList() { return QStringLiteral("List"); }
inline QString ViewIcon() { return QStringLiteral("Icon"); }
inline QString ObjectsTree() { return QStringLiteral("Objects Tree"); }
inline QString Options() { return QStringLiteral("Options..."); }
inline QString Console() { return QStringLiteral("Console"); }
inline QString ExternalTools() { return QStringLiteral("External Tools"); }
inline QString Configure() { return QStringLiteral("Configure..."); }
inline QString ManageBookmarks() { return QStringLiteral("Manage Bookmarks..."); }
inline QString AddBookmark() { return QStringLiteral("Add Bookmark..."); }
inline QString PriorPage() { return QStringLiteral("Prior Page"); }
inline QString NextPage() { return QStringLiteral("Next Page"); }
inline QString HelpContent() { return QStringLiteral("Help Content"); }
inline QString About() { return QStringLiteral("About..."); }
inline QString OracleKind() { return QStringLiteral("Oracle"); }
inline QString MySQLKind() { return QStringLiteral("MySQL"); }
inline QString PostgreSQLKind() { return QStringLiteral("PostgreSQL"); }
inline QString FirebirdKind() { return QStringLiteral("Firebird"); }
inline QString SQLiteKind() { return QStringLiteral("SQLite"); }
inline QString NewDatabase() { return QStringLiteral("New Database"); }
inline QString Autocommit() { return QStringLiteral("Autocommit"); }
inline QString IsWord() { return QStringLiteral("is"); }
inline QString OnWord() { return QStringLiteral("ON"); }
inline QString OffWord() { return QStringLiteral("OFF"); }

// The settings folder could not be made: the folder, the level that failed and the system's reason.
inline QString SettingsFolderNotMade(const QString &Folder, const QString &Level, const QString &Reason)
{
    return QStringLiteral("The settings folder %1 could not be made (%2: %3). Settings are not saved in this run.").arg(Folder, Level, Reason);
}
// Export: the dialog, its frame and the format frames.
inline QString ExportDataCaption() { return QStringLiteral("Export Data"); }
inline QString Close() { return QStringLiteral("Close"); }
inline QString Stop() { return QStringLiteral("Stop"); }
inline QString Warning() { return QStringLiteral("Warning"); }
inline QString ExportFormatLabel() { return QStringLiteral("Export Format:"); }
inline QStringList ExportFormatItems() { return {QStringLiteral("Delimited Text"), QStringLiteral("XML"), QStringLiteral("Insert Statements")}; }
inline QString OptionsTab() { return QStringLiteral("Options"); }
inline QString OutputGroup() { return QStringLiteral("Output"); }
inline QString DirectoryLabel() { return QStringLiteral("Directory:"); }
inline QString SelectDirectoryHint() { return QStringLiteral("Select a directory"); }
inline QString SelectDirectoryTitle() { return QStringLiteral("Select a directory:"); }
inline QString CompressInZip() { return QStringLiteral("Compress file in zip format"); }
inline QString DatasetTab() { return QStringLiteral("Dataset"); }
inline QString CheckColumn() { return QStringLiteral(" "); }
inline QString ObjectNameColumn() { return QStringLiteral("Object Name"); }
inline QString TypeColumn() { return QStringLiteral("Type"); }
inline QString TableTypeText() { return QStringLiteral("TABLE"); }
inline QString ViewTypeText() { return QStringLiteral("VIEW"); }
inline QString MaterializedViewTypeText() { return QStringLiteral("MVIEW"); }
inline QString SourceFieldColumn() { return QStringLiteral("Source Field"); }
inline QString TargetFieldColumn() { return QStringLiteral("Target Field"); }
inline QString SelectAllObjects() { return QStringLiteral("Select All Objects"); }
inline QString UnselectAllObjects() { return QStringLiteral("Unselect All Objects"); }
inline QString SelectAllFields() { return QStringLiteral("Select All Fields"); }
inline QString UnselectAllFields() { return QStringLiteral("Unselect All Fields"); }
inline QString SelectOutputDirectory() { return QStringLiteral("Please select an output directory."); }
inline QString TableNameEmpty() { return QStringLiteral("Table name can not be empty."); }
inline QString SelectFields() { return QStringLiteral("Please select one or more fields."); }
inline QString ChooseObjects() { return QStringLiteral("Please choose one or more table/view."); }
inline QString ExportingObject(const QString &Name) { return QStringLiteral("Exporting %1...").arg(Name); }
inline QString ExportFinished() { return QStringLiteral("Finished."); }
inline QString FileExistsOverwrite(const QString &FileName) { return QStringLiteral("\"%1\" exists.\r\nSure to overwrite it?").arg(FileName); }
inline QString TextFilesFilter() { return QStringLiteral("Text Files (*.txt)"); }
inline QString XMLFilesFilter() { return QStringLiteral("XML File (*.xml)"); }
inline QString SQLFilesFilter() { return QStringLiteral("SQL File (*.sql)"); }
inline QString ZipFilesFilter() { return QStringLiteral("Zip Archives (*.zip)"); }
inline QString AllFilesFilter() { return QStringLiteral("All Files (*)"); }
inline QString DateFormatLabel() { return QStringLiteral("Date Format:"); }
inline QString TimeFormatLabel() { return QStringLiteral("Time Format:"); }
inline QString DateTimeFormatLabel() { return QStringLiteral("DateTime Format:"); }
inline QString CurrencySymbolLabel() { return QStringLiteral("Currency Symbol:"); }
inline QString DecimalSeparatorLabel() { return QStringLiteral("Decimal Separator:"); }
inline QString ThousandSeparatorLabel() { return QStringLiteral("Thousand Separator:"); }
inline QString BooleanFalseLabel() { return QStringLiteral("Boolean False:"); }
inline QString BooleanTrueLabel() { return QStringLiteral("Boolean True:"); }
inline QString DefaultItem() { return QStringLiteral("<default>"); }
inline QString NoneItem() { return QStringLiteral("<none>"); }
inline QStringList DateFormatItems() { return {DefaultItem(), QStringLiteral("mm/dd/yyyy"), QStringLiteral("yyyy-mm-dd"), QStringLiteral("dd.mm.yyyy")}; }
inline QStringList TimeFormatItems() { return {DefaultItem(), QStringLiteral("hh:nn:ss")}; }
inline QStringList DateTimeFormatItems() { return {DefaultItem(), QStringLiteral("mm/dd/yyyy hh:nn:ss"), QStringLiteral("yyyy-mm-dd hh:nn:ss"), QStringLiteral("dd.mm.yyyy hh:nn:ss")}; }
inline QStringList CurrencySymbolItems() { return {NoneItem(), QStringLiteral("$"), QStringLiteral("\u20ac")}; }
inline QStringList DecimalSeparatorItems() { return {DefaultItem(), QStringLiteral("Comma(,)"), QStringLiteral("Period(.)")}; }
inline QStringList ThousandSeparatorItems() { return {NoneItem(), QStringLiteral("Comma(,)"), QStringLiteral("Period(.)")}; }
inline QStringList BooleanFalseItems() { return {QStringLiteral("0"), QStringLiteral("False"), QStringLiteral("No"), QStringLiteral("Off")}; }
inline QStringList BooleanTrueItems() { return {QStringLiteral("1"), QStringLiteral("True"), QStringLiteral("Yes"), QStringLiteral("On")}; }
inline QString ColumnsHeader() { return QStringLiteral("Include Columns Header"); }
inline QString RowDelimiterLabel() { return QStringLiteral("Row Delimiter:"); }
inline QStringList RowDelimiterItems() { return {QStringLiteral("CRLF"), QStringLiteral("CR"), QStringLiteral("LF")}; }
inline QString FieldDelimiterLabel() { return QStringLiteral("Field Delimiter:"); }
inline QStringList FieldDelimiterItems() { return {NoneItem(), QStringLiteral("Comma(,)"), QStringLiteral("Pipe(|)"), QStringLiteral("Semicolon(;)"), QStringLiteral("Tab(\\t)"), QStringLiteral("Colon(:)")}; }
inline QString TextQualifierLabel() { return QStringLiteral("Text Qualifier:"); }
inline QStringList TextQualifierItems() { return {NoneItem(), QStringLiteral("Double Quote(\")"), QStringLiteral("Single Quote(')")}; }
inline QString FieldAsAttributes() { return QStringLiteral("Field As Attributes"); }
inline QString StatementKindLabel() { return QStringLiteral("Statement Kind:"); }
inline QStringList StatementKindItems() { return {QStringLiteral("Full Insert"), QStringLiteral("Insert")}; }
inline QString QuoteIdentifier() { return QStringLiteral("Quote Identifier"); }
inline QString QuoteIdentifierAlwaysHint() { return QStringLiteral("Names are always quoted, so every table and column name reads back as it is."); }
inline QString TableNameLabel() { return QStringLiteral("Table Name:"); }
inline QString CommitIntervalLabel() { return QStringLiteral("Commit Interval:"); }
// Export errors.
inline QString DatasetNotAssigned() { return QStringLiteral("Dataset not assigned"); }
inline QString DatasetNotInBrowseMode() { return QStringLiteral("Dataset not in browse mode"); }
inline QString CannotCreateFile(const QString &FileName, const QString &Reason) { return QStringLiteral("Cannot create \"%1\": %2").arg(FileName, Reason); }
inline QString CannotWriteFile(const QString &FileName, const QString &Reason) { return QStringLiteral("Cannot write \"%1\": %2").arg(FileName, Reason); }
inline QString CannotWriteArchive(const QString &FileName, const QString &Reason) { return QStringLiteral("Cannot write the archive \"%1\": %2").arg(FileName, Reason); }
inline QString NoTableNameForSQLExport() { return QStringLiteral("No tablename set for SQL Export"); }
inline QString NoKeyFieldsForUpdate() { return QStringLiteral("No key fields defined for update statement in SQL export"); }
inline QString ExportUnknownError() { return QStringLiteral("The export stopped on an unknown error."); }
// Kind: "hexadecimal" or "base64"; Position 1-based.
inline QString InvalidValueText(const QString &Kind, qint64 Position) { return QStringLiteral("Invalid %1 text at position %2").arg(Kind).arg(Position); }
} // namespace UIStrings
// clang-format on
