#pragma once

// The texts the user sees: captions, prompts and messages, in one table.

#include <QString>

// clang-format off
namespace UIStrings
{
// Common buttons.
inline QString OK() { return QStringLiteral("OK"); }
inline QString Cancel() { return QStringLiteral("Cancel"); }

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
} // namespace UIStrings
// clang-format on
