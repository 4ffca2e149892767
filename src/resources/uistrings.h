#pragma once

// The texts the user sees: captions, prompts and messages, in one table.

#include <QString>

// clang-format off
namespace UIStrings
{
// Common buttons.
inline QString OK() { return QStringLiteral("OK"); }
inline QString Cancel() { return QStringLiteral("Cancel"); }

// Connection dialogs (every server kind).
inline QString GeneralTab() { return QStringLiteral("General"); }
inline QString AdvanceTab() { return QStringLiteral("Advance"); }
inline QString SSLTab() { return QStringLiteral("SSL"); }
inline QString SSHTab() { return QStringLiteral("SSH"); }
inline QString TestConnection() { return QStringLiteral("Test Connection"); }
inline QString ConnectionLabel() { return QStringLiteral("Connection:"); }
inline QString HostLabel() { return QStringLiteral("Host / IP:"); }
inline QString PortLabel() { return QStringLiteral("Port:"); }
inline QString UserNameLabel() { return QStringLiteral("User Name:"); }
inline QString PasswordLabel() { return QStringLiteral("Password:"); }
inline QString SavePassword() { return QStringLiteral("Save Password"); }
inline QString InitialDBLabel() { return QStringLiteral("Initial DB:"); }
inline QString AutoCommit() { return QStringLiteral("Auto Commit"); }
inline QString UseSSL() { return QStringLiteral("Use SSL"); }
inline QString CACertLabel() { return QStringLiteral("CA Certificate:"); }
inline QString SpecCipherLabel() { return QStringLiteral("Specified Cipher:"); }
inline QString UseAuthentication() { return QStringLiteral("Use Authentication"); }
inline QString ClientKeyLabel() { return QStringLiteral("Client Key:"); }
inline QString ClientCertLabel() { return QStringLiteral("Client Certificate:"); }
inline QString UseSSHTunnel() { return QStringLiteral("Use SSH Tunnel"); }
inline QString AuthenticationLabel() { return QStringLiteral("Authentication:"); }
inline QString PasswordWord() { return QStringLiteral("Password"); }
inline QString PassphraseWord() { return QStringLiteral("Passphrase"); }
inline QString SaveWord() { return QStringLiteral("Save"); }
inline QString PublicKey() { return QStringLiteral("Public Key"); }
inline QString PrivateKeyLabel() { return QStringLiteral("Private Key:"); }
inline QString ConnectionSucceeded() { return QStringLiteral("Succeeded."); }
inline QString ConnectionNameExists(const QString &Name) { return QStringLiteral("Connection name \"%1\" already exists, please specify another name.").arg(Name); }
inline QString MySQLConnectionCaption() { return QStringLiteral("MySQL Connection"); }
inline QString PostgreSQLConnectionCaption() { return QStringLiteral("PostgreSQL Connection"); }
inline QString OracleConnectionCaption() { return QStringLiteral("Oracle Connection"); }
inline QString FirebirdConnectionCaption() { return QStringLiteral("Firebird Connection"); }
inline QString SQLiteConnectionCaption() { return QStringLiteral("SQLite Connection"); }
inline QString SybaseConnectionCaption() { return QStringLiteral("Sybase Connection"); }
inline QString SQLServerConnectionCaption() { return QStringLiteral("SQL Server Connection"); }
inline QString OIDAsBLOB() { return QStringLiteral("OID As BLOB"); }
inline QString SSLModeLabel() { return QStringLiteral("SSL Mode:"); }
inline QString RevocationListLabel() { return QStringLiteral("Revocation List:"); }
inline QString MethodLabel() { return QStringLiteral("Method:"); }
inline QString ServiceName() { return QStringLiteral("Service Name"); }
inline QString ConnectAsLabel() { return QStringLiteral("Connect As:"); }
inline QString ServerTypeLabel() { return QStringLiteral("Server Type:"); }
inline QString LocalServer() { return QStringLiteral("Local"); }
inline QString RemoteServer() { return QStringLiteral("Remote"); }
inline QString DatabaseLabel() { return QStringLiteral("Database:"); }
inline QString CharsetLabel() { return QStringLiteral("Charset:"); }
inline QString RoleNameLabel() { return QStringLiteral("Role Name:"); }
inline QString DialectLabel() { return QStringLiteral("Dialect:"); }
inline QString FirebirdEmbeddedName() { return QStringLiteral("Firebird_Embedded"); }
inline QString NewFirebirdDatabaseCaption() { return QStringLiteral("New Firebird Database"); }
inline QString ConnectionGroup() { return QStringLiteral("Connection"); }
inline QString ClientLibraryLabel() { return QStringLiteral("Client Library:"); }
inline QString PageSizeLabel() { return QStringLiteral("Page Size:"); }
inline QString PageSizeUnit() { return QStringLiteral("(N * 1024)"); }
inline QString ConnectAfterCreated() { return QStringLiteral("Connect database after created"); }
inline QString WarningCaption() { return QStringLiteral("Warning"); }
inline QString DatabaseNameEmpty() { return QStringLiteral("Database name cannot be empty."); }
inline QString Encrypted() { return QStringLiteral("Encrypted"); }
inline QString AttachedDatabasesTab() { return QStringLiteral("Attached Databases"); }
inline QString AliasColumn() { return QStringLiteral("Alias"); }
inline QString DatabaseColumn() { return QStringLiteral("Database"); }
inline QString EncryptedColumn() { return QStringLiteral("Encrypted"); }
inline QString AddButton() { return QStringLiteral("Add"); }
inline QString DeleteButton() { return QStringLiteral("Delete"); }
inline QString ModifyButton() { return QStringLiteral("Modify"); }
inline QString MoveUpButton() { return QStringLiteral("Move Up"); }
inline QString MoveDownButton() { return QStringLiteral("Move Down"); }
inline QString YesWord() { return QStringLiteral("Yes"); }
inline QString NoWord() { return QStringLiteral("No"); }
inline QString AttachDatabaseCaption() { return QStringLiteral("Attach Database"); }
inline QString AliasNameLabel() { return QStringLiteral("Alias Name:"); }
inline QString ConfirmPasswordLabel() { return QStringLiteral("Confirm Password:"); }
inline QString ServerNameLabel() { return QStringLiteral("Server Name:"); }
inline QString WindowsAuthentication() { return QStringLiteral("Windows Authentication"); }
inline QString SQLServerAuthentication() { return QStringLiteral("SQL Server Authentication"); }
inline QString FirebirdDatabaseFilter() { return QStringLiteral("Firebird/Interbase Database Files (*.fdb *.gdb *.ib);;All Files (*)"); }
inline QString SQLiteDatabaseFilter() { return QStringLiteral("SQLite Database Files (*.db *.sqlite);;All Files (*)"); }
inline QString LibraryFilter() { return QStringLiteral("Shared libraries (*.so *.so.*);;All Files (*)"); }
inline QString ProgramFilter() { return QStringLiteral("All Files (*)"); }
inline QString XMLFileFilter() { return QStringLiteral("XML File (*.xml)"); }
inline QString XMLOrAllFilter() { return QStringLiteral("XML File (*.xml);;All Files (*)"); }
inline QString NotAProgram(const QString &File) { return QStringLiteral("\"%1\" is not an executable program.").arg(File); }

// Options.
inline QString OptionsCaption() { return QStringLiteral("Options"); }
inline QString LibraryNode() { return QStringLiteral("Library"); }
inline QString ConsoleNode() { return QStringLiteral("Console"); }
inline QString PathLabel() { return QStringLiteral("Path:"); }
inline QString LibraryGroup(const QString &Kind) { return Kind + QStringLiteral(" Library:"); }
inline QString ConsoleGroup(const QString &Kind) { return Kind + QStringLiteral(" Console:"); }
inline QString SybaseKind() { return QStringLiteral("Sybase"); }
inline QString SQLServerKind() { return QStringLiteral("SQL Server"); }

// Connection export and import.
inline QString ConnectionsLabel() { return QStringLiteral("Connections:"); }
inline QString SelectAllButton() { return QStringLiteral("Select All"); }
inline QString UnselectAll() { return QStringLiteral("Unselect All"); }
inline QString ExportToFileLabel() { return QStringLiteral("Export To File:"); }
inline QString ImportFromFileLabel() { return QStringLiteral("Import From File:"); }
inline QString ExportPasswordsNote() { return QStringLiteral("Saved passwords are written to the file as plain text; the file is readable and writable by you only."); }
inline QString ConfirmCaption() { return QStringLiteral("Confirm"); }
inline QString OverwriteConnection(const QString &Name) { return QStringLiteral("\"%1\" exists. Are you sure to overwrite it?").arg(Name); }
inline QString OverwriteFile(const QString &File) { return QStringLiteral("The file \"%1\" exists. Replace its content?").arg(File); }
inline QString ExportIntoOwnFile() { return QStringLiteral("Connections cannot be exported into the program's own connections file."); }
inline QString ProfileNameTaken(const QString &Name) { return QStringLiteral("A connection named \"%1\" already exists; the profile was not saved.").arg(Name); }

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

// Designers: the tool bar, the name prompt of a save, the close question, the caret position.
inline QString ParentFolder() { return QStringLiteral("Parent Folder"); }
inline QString NewObject() { return QStringLiteral("New"); }
inline QString Save() { return QStringLiteral("Save"); }
inline QString SaveAs() { return QStringLiteral("Save As"); }
inline QString EnterObjectNameCaption(const QString &Word) { return QStringLiteral("Enter %1 Name").arg(Word); }
inline QString PleaseEnterName() { return QStringLiteral("Please enter a name:"); }
inline QString NoConnectionToSave() { return QStringLiteral("The page has no connection to save the object on."); }
inline QString ModifiedCaption() { return QStringLiteral("Modified"); }
inline QString ObjectChangedQuestion(const QString &Word, const QString &Name) { return Word + QStringLiteral(" \"") + Name + QStringLiteral("\" has changed. Save it?"); }
inline QString CaretPosition(int Line, int Column) { return QStringLiteral("Line: %1, Col: %2").arg(Line).arg(Column); }
// The word naming a designer's object kind in the close question.
inline QString DesignerKindWord(int ItemType)
{
    switch (ItemType) {
    case 4: return QStringLiteral("Database");
    case 6: return QStringLiteral("Schema");
    case 8: return QStringLiteral("Table");
    case 10: return QStringLiteral("View");
    case 12: return QStringLiteral("Function");
    case 14: return QStringLiteral("Procedure");
    case 16: return QStringLiteral("Trigger");
    case 18: return QStringLiteral("Package");
    case 20: return QStringLiteral("Tablespace");
    case 22: return QStringLiteral("Sequence");
    case 24: return QStringLiteral("Event");
    case 27: return QStringLiteral("User");
    case 29: return QStringLiteral("Role");
    case 31: return QStringLiteral("Role group");
    case 33: return QStringLiteral("Type");
    case 35: return QStringLiteral("Language");
    case 37: return QStringLiteral("Database link");
    case 39: return QStringLiteral("Synonym");
    case 41: return QStringLiteral("Directory");
    case 56: return QStringLiteral("Conversion");
    case 58: return QStringLiteral("Domain");
    case 62: return QStringLiteral("XML schema");
    case 64: return QStringLiteral("Aggregate");
    case 66: return QStringLiteral("Cast");
    case 68: return QStringLiteral("Operator");
    case 70: return QStringLiteral("Operator class");
    case 74: return QStringLiteral("Query");
    default: return QStringLiteral("Object");
    }
}
// The word of a designer's name prompt caption ("Enter Table Name"); empty for kinds no
// designer creates.
inline QString ObjectNameWord(int ItemType, int DatabaseKind)
{
    constexpr int Firebird = 5;
    switch (ItemType) {
    case 12: if (DatabaseKind == Firebird) return QStringLiteral("UDF"); break;
    case 31: return QStringLiteral("Role");
    case 43: return QStringLiteral("Materialized View");
    case 72: return QStringLiteral("Exception");
    }
    QString word = DesignerKindWord(ItemType);
    if (word == QLatin1String("Object"))
        return QString();
    // Title case: "Database link" names the prompt "Enter Database Link Name".
    for (qsizetype i = 1; i < word.size(); ++i)
        if (word.at(i - 1) == u' ')
            word[i] = word.at(i).toUpper();
    return word;
}

// The Security tab of designers.
inline QString GrantAll() { return QStringLiteral("Grant All"); }
inline QString RevokeAll() { return QStringLiteral("Revoke All"); }
inline QString WithGrantOption() { return QStringLiteral("With Grant Option"); }
inline QString GrantOption() { return QStringLiteral("Grant Option"); }
inline QString GrantAllWith(const QString &Option) { return QStringLiteral("Grant All With ") + Option; }
inline QString UserRoleColumn() { return QStringLiteral("User / Role"); }
inline QString PrivilegeColumn() { return QStringLiteral("Privilege"); }
inline QString GrantColumn() { return QStringLiteral("Grant"); }
inline QString InvalidPrivilegeName(const QString &Name) { return QStringLiteral("\"%1\" is not a privilege name").arg(Name); }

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
inline QString SearchHint() { return QStringLiteral("Search the web"); }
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

// Opening pages.
inline QString ErrorCaption() { return QStringLiteral("Error"); }
inline QString BookmarkInvalid(const QString &Name) { return QStringLiteral("Bookmark \"%1\" invalidate.").arg(Name); }
// A page whose object kind has no frame for the server kind yet; %1 is the kind's folder caption.
inline QString NoDesignerYet(const QString &Kinds) { return QStringLiteral("No designer for %1 yet").arg(Kinds); }
inline QString NoDataViewYet(const QString &Kinds) { return QStringLiteral("No data view for %1 yet").arg(Kinds); }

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

// The data grid frame: tool bars, menus, hints and status.
inline QString ParentFolderCaption() { return QStringLiteral("Parent Folder"); }
inline QString DesignCaption() { return QStringLiteral("Design"); }
inline QString FilterCaption() { return QStringLiteral("Filter"); }
inline QString FilterLabel() { return QStringLiteral("Filter:"); }
inline QString SortCaption() { return QStringLiteral("Sort"); }
inline QString SortAscending() { return QStringLiteral("Ascending"); }
inline QString SortDescending() { return QStringLiteral("Descending"); }
inline QString SortNone() { return QStringLiteral("None"); }
inline QString SortClearAll() { return QStringLiteral("Clear All Sort"); }
inline QString ImportData() { return QStringLiteral("Import Data"); }
inline QString ExportData() { return QStringLiteral("Export Data"); }
inline QString GridView() { return QStringLiteral("Grid"); }
inline QString FormView() { return QStringLiteral("Form"); }
inline QString FirstRecordHint() { return QStringLiteral("First record"); }
inline QString PriorRecordHint() { return QStringLiteral("Prior record"); }
inline QString NextRecordHint() { return QStringLiteral("Next record"); }
inline QString LastRecordHint() { return QStringLiteral("Last record"); }
inline QString AddRecordHint() { return QStringLiteral("Add record"); }
inline QString DeleteRecordHint() { return QStringLiteral("Delete record"); }
inline QString EditRecordHint() { return QStringLiteral("Edit record"); }
inline QString PostRecordHint() { return QStringLiteral("Post edit"); }
inline QString CancelRecordHint() { return QStringLiteral("Cancel edit"); }
inline QString ReloadRecordsHint() { return QStringLiteral("Reload data"); }
inline QString ViewMemoHint() { return QStringLiteral("View as memo"); }
inline QString ViewImageHint() { return QStringLiteral("View as image"); }
inline QString ViewHexHint() { return QStringLiteral("View as hex"); }
inline QString FirstPageHint() { return QStringLiteral("First page"); }
inline QString PriorPageHint() { return QStringLiteral("Prior page"); }
inline QString PageNoHint() { return QStringLiteral("Page no."); }
inline QString NextPageHint() { return QStringLiteral("Next page"); }
inline QString LastPageHint() { return QStringLiteral("Last page"); }
inline QString PageSizeHint() { return QStringLiteral("Page size"); }
inline QString LoadFromFileHint() { return QStringLiteral("Load from file"); }
inline QString ClearDataHint() { return QStringLiteral("Clear data"); }
inline QString LoadFromFileMenu() { return QStringLiteral("Load From File ..."); }
inline QString SaveToFileMenu() { return QStringLiteral("Save To File ..."); }
inline QString CopyCaption() { return QStringLiteral("Copy"); }
inline QString PasteCaption() { return QStringLiteral("Paste"); }
inline QString ClearCaption() { return QStringLiteral("Clear"); }
inline QString SetToEmpty() { return QStringLiteral("Set To EMPTY"); }
inline QString SetToNull() { return QStringLiteral("Set To NULL"); }
inline QString ReloadDataMenu() { return QStringLiteral("Reload Data"); }
inline QString ConfirmDeleteRecords() { return QStringLiteral("Are you sure to delete the selected records?"); }
inline QString EditRecordStatus() { return QStringLiteral("Edit Record"); }
inline QString InsertRecordStatus() { return QStringLiteral("Insert Record"); }
inline QString NewRecordStatus() { return QStringLiteral("New Record"); }
inline QString RowStatus(qint64 Row, qint64 Total) { return QStringLiteral("Row %1 of %2 total rows").arg(Row).arg(Total); }
inline QString PageStatus(int Page, int Total) { return QStringLiteral("Page %1 of %2 total pages").arg(Page).arg(Total); }
inline QString Null() { return QStringLiteral("Null"); }
inline QString DataPageNoConnection() { return QStringLiteral("The data page has no connection"); }
inline QString CannotOpenFile(const QString &Name, const QString &Reason) { return QStringLiteral("Cannot open %1: %2").arg(Name, Reason); }
inline QString CannotWriteFile(const QString &Name, const QString &Reason) { return QStringLiteral("Cannot write %1: %2").arg(Name, Reason); }
inline QString TextFilesFilter() { return QStringLiteral("Text Files (*.txt)"); }
inline QString AllFilesFilter() { return QStringLiteral("All Files (*)"); }
} // namespace UIStrings
// clang-format on
