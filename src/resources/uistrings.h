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

// The SQL editor frame: pop-up menus, tool bar, find and replace, files.
inline QString Undo() { return QStringLiteral("Undo"); }
inline QString Redo() { return QStringLiteral("Redo"); }
inline QString Cut() { return QStringLiteral("Cut"); }
inline QString Copy() { return QStringLiteral("Copy"); }
inline QString Paste() { return QStringLiteral("Paste"); }
inline QString View() { return QStringLiteral("View"); }
inline QString ToolBar() { return QStringLiteral("ToolBar"); }
inline QString Delete() { return QStringLiteral("Delete"); }
inline QString Uppercase() { return QStringLiteral("Uppercase"); }
inline QString Lowercase() { return QStringLiteral("Lowercase"); }
inline QString GotoLine() { return QStringLiteral("Goto Line"); }
inline QString GotoLinePrompt() { return QStringLiteral("Goto Line:"); }
inline QString SelectAll() { return QStringLiteral("Select All"); }
inline QString Find() { return QStringLiteral("Find"); }
inline QString Replace() { return QStringLiteral("Replace"); }
inline QString ReplaceAll() { return QStringLiteral("Replace All"); }
inline QString CaseSensitive() { return QStringLiteral("Case Sensitive"); }
inline QString WholeWord() { return QStringLiteral("Whole Word"); }
inline QString Direction() { return QStringLiteral("Direction"); }
inline QString Forward() { return QStringLiteral("Forward"); }
inline QString Backward() { return QStringLiteral("Backward"); }
inline QString RegularExpression() { return QStringLiteral("Regular Expression"); }
inline QString Close() { return QStringLiteral("Close"); }
inline QString Open() { return QStringLiteral("Open"); }
inline QString OpenFromFileHint() { return QStringLiteral("Open from file"); }
inline QString Save() { return QStringLiteral("Save"); }
inline QString SaveToFileHint() { return QStringLiteral("Save to file"); }
inline QString FindTextHint() { return QStringLiteral("Find Text"); }
inline QString FindNext() { return QStringLiteral("Find Next"); }
inline QString ReplaceTextHint() { return QStringLiteral("Replace Text"); }
inline QString Confirm() { return QStringLiteral("Confirm"); }
inline QString ConfirmReplaceAll(const QString &Text) { return QStringLiteral("Are you sure to replace all \"%1\"?").arg(Text); }
inline QString ReplacedCount(int Count, const QString &Text) { return QStringLiteral("%1 \"%2\" have been replaced.").arg(QString::number(Count), Text); }
inline QString InvalidRegularExpression(const QString &Pattern, const QString &Reason) { return QStringLiteral("Invalid regular expression \"%1\": %2").arg(Pattern, Reason); }
// File dialog filters of SQL text files ("*" rather than "*.*": names need no dot here).
inline QString SQLFileFilter() { return QStringLiteral("SQL File (*.sql);;Text Files (*.txt);;All Files (*)"); }
inline QString SQLFileExtension() { return QStringLiteral("sql"); }
// The DDL preview.
inline QString PreviewModified() { return QStringLiteral("Modified"); }
inline QString PreviewCreateNew() { return QStringLiteral("Create New"); }
inline QString PreviewMethodHint() { return QStringLiteral("Preview Method"); }

// The format frames of the export and the import, and the captions both dialogs share.
inline QString Stop() { return QStringLiteral("Stop"); }
inline QString Warning() { return QStringLiteral("Warning"); }
inline QString OptionsTab() { return QStringLiteral("Options"); }
inline QString DatasetTab() { return QStringLiteral("Dataset"); }
inline QString CheckColumn() { return QStringLiteral(" "); }
inline QString SourceFieldColumn() { return QStringLiteral("Source Field"); }
inline QString TargetFieldColumn() { return QStringLiteral("Target Field"); }
inline QString SelectAllFields() { return QStringLiteral("Select All Fields"); }
inline QString UnselectAllFields() { return QStringLiteral("Unselect All Fields"); }
inline QString SelectFields() { return QStringLiteral("Please select one or more fields."); }
inline QString XMLFilesFilter() { return QStringLiteral("XML File (*.xml)"); }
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

// Import: the dialog and its frame.
inline QString ImportDataCaption() { return QStringLiteral("Import Data"); }
inline QString ImportFormatLabel() { return QStringLiteral("Import Format:"); }
inline QStringList ImportFormatItems() { return {QStringLiteral("Delimited Text"), QStringLiteral("XML")}; }
inline QString InputGroup() { return QStringLiteral("Input"); }
inline QString FileNameLabel() { return QStringLiteral("File Name:"); }
inline QString SelectFileHint() { return QStringLiteral("Select a file"); }
inline QString StopOnFirstError() { return QStringLiteral("Stop at the first refused row and import nothing"); }
inline QString RowIdentifierLabel() { return QStringLiteral("Row Identifier:"); }
inline QString TargetTableLabel() { return QStringLiteral("Target Table:"); }
inline QString SelectImportFile() { return QStringLiteral("Please select an importing file."); }
inline QString SelectRowIdentifier() { return QStringLiteral("Please select a row identifier."); }
inline QString SelectTargetTable() { return QStringLiteral("Please select the target table."); }
inline QString TextCSVFilesFilter() { return QStringLiteral("Text/CSV Files (*.txt *.csv)"); }
inline QString ImportRowsProgress(qint64 Rows) { return QStringLiteral("Importing ... %1 rows read").arg(Rows); }

// Import: reading the file.
inline QString ImportNotAnInteger(const QString &Text) { return QStringLiteral("'%1' is not a valid integer value").arg(Text); }
inline QString ImportNotAFloat(const QString &Text) { return QStringLiteral("'%1' is not a valid floating point value").arg(Text); }
inline QString ImportNotADate(const QString &Text) { return QStringLiteral("'%1' is not a valid date").arg(Text); }
inline QString ImportNotATime(const QString &Text) { return QStringLiteral("'%1' is not a valid time").arg(Text); }
inline QString ImportNotADateTime(const QString &Text) { return QStringLiteral("'%1' is not a valid date and time").arg(Text); }
inline QString ImportNoDatePart(const QString &Text) { return QStringLiteral("'%1' holds no date").arg(Text); }
inline QString ImportNotABoolean(const QString &Text, const QString &TrueText, const QString &FalseText) { return QStringLiteral("'%1' is not a valid Boolean value (expected '%2' or '%3')").arg(Text, TrueText, FalseText); }
inline QString ImportBadHexLength(int Length) { return QStringLiteral("The hexadecimal value has an odd number of digits (%1)").arg(Length); }
inline QString ImportBadHexDigit(int Position) { return QStringLiteral("The hexadecimal value has a character that is no hexadecimal digit at position %1").arg(Position); }
inline QString ImportBadBase64(int Position) { return QStringLiteral("The base64 value is damaged at position %1").arg(Position); }
inline QString ImportUnclosedQuote(int Row) { return QStringLiteral("The quoted cell that begins in row %1 is not closed before the end of the file.").arg(Row + 1); }
inline QString ImportCellTooLong(int Row) { return QStringLiteral("A cell in row %1 is longer than 2 GB.").arg(Row + 1); }
inline QString ImportXMLParseError(const QString &Message, int Line, int Column) { return QStringLiteral("The file is no well-formed XML: %1 (line %2, column %3)").arg(Message).arg(Line).arg(Column); }
inline QString ImportXMLDoctype() { return QStringLiteral("The XML file has a document type declaration (DOCTYPE). Such files are not read, so that nothing outside the file is fetched or expanded."); }
inline QString ImportXMLTooDeep(int Line) { return QStringLiteral("The XML file nests its elements too deeply (line %1).").arg(Line); }
inline QString ImportXMLUndeclaredEntity(const QString &Name) { return QStringLiteral("the entity '%1' is not declared").arg(Name); }

// Import: the run.
inline QString Importing() { return QStringLiteral("Importing"); }
inline QString ImportFinished() { return QStringLiteral("Finished."); }
inline QString ImportStopped() { return QStringLiteral("Stopped."); }
inline QString ImportRowsImported(qint64 Count) { return Count == 1 ? QStringLiteral("1 row imported.") : QStringLiteral("%1 rows imported.").arg(Count); }
inline QString ImportRowsRefused(qint64 Count) { return Count == 1 ? QStringLiteral("1 row was refused.") : QStringLiteral("%1 rows were refused.").arg(Count); }
inline QString ImportRolledBack(qint64 Row) { return QStringLiteral("Nothing was imported: row %1 was refused.").arg(Row); }
inline QString ImportNothingWasImported() { return QStringLiteral("Nothing was imported."); }
inline QString ImportEndedByError() { return QStringLiteral("An error ended the run."); }
inline QString ImportNothingImported() { return QStringLiteral("Nothing was imported: the import stops at the first refused row."); }
inline QString ImportRefusedRows(qint64 Count, const QString &Rows, qint64 More) { return (Count == 1 ? QStringLiteral("Refused row: %1").arg(Rows) : QStringLiteral("Refused rows: %1").arg(Rows)) + (More > 0 ? QStringLiteral(" and %1 more").arg(More) : QString()); }
inline QString ImportRowError(qint64 Row, const QString &Message) { return QStringLiteral("Row %1: %2").arg(Row).arg(Message); }
inline QString ImportNoRowInserted() { return QStringLiteral("The server inserted no row"); }
inline QString ImportNothingToDo() { return QStringLiteral("There is no table or no field mapping to import into."); }
} // namespace UIStrings
// clang-format on
