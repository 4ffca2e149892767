#pragma once

// The texts the user sees: captions, prompts and messages, in one table.

#include <QString>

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

// The message log.
inline QString ClearLog() { return QStringLiteral("Clear"); }
inline QString CopySelectedMessages() { return QStringLiteral("Copy selected messages to clipboard"); }
inline QString CopyAllMessages() { return QStringLiteral("Copy all messages to clipboard"); }
inline QString MessageHelp() { return QStringLiteral("Help"); }
inline QString SaveAllMessages() { return QStringLiteral("Save all messages to file"); }
inline QString LogFilesFilter() { return QStringLiteral("Log Files (*.log)"); }

// The data-aware controls.
inline QString NullMark() { return QStringLiteral("(Null)"); }
inline QString BlobMark() { return QStringLiteral("(BLOB)"); }
// A long value not shown yet: the field's label in brackets.
inline QString NotLoadedValue(const QString &Label) { return QStringLiteral("(%1)").arg(Label); }
// A value that could not be read: the error in brackets.
inline QString ValueError(const QString &Message) { return QStringLiteral("(%1)").arg(Message); }
inline QString SizeBytes(const QString &Count) { return QStringLiteral("Size: %1 B").arg(Count); }
inline QString SizeKilobytes(const QString &Count) { return QStringLiteral("Size: %1 KB").arg(Count); }
} // namespace UIStrings
// clang-format on
