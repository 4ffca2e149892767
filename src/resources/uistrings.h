/*
 * Supplies the wording of the interface as functions of one namespace: captions, prompts,
 * messages, file filters and body templates, with no state and no order of calls. Plain texts come
 * back as they stand; texts with %1, %2 are filled by QString::arg, and several strings go in by
 * one call, so that a value which itself contains "%2" is not filled again. Some functions map
 * numeric object kinds, and at times the server kind, to words, and a few build on others here, as
 * MenuKindNoun does on ConfirmKindCaption. The functions are inline because two source files
 * including this header would otherwise each define them, which the linker refuses.
 */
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

// Connection dialogs (every server kind).
inline QString GeneralTab() { return QStringLiteral("General"); }
// The same caption stands under other names for single designers (MySQLRoutineAdvanceTab,
// PgFuncAdvanceTab, PgSeqAdvanceTab, FbAdvanceTab, OraAdvanceTab, OraTsAdvanceTab). A new wording
// here does not reach those, so a change meant for all such tabs has to be made in each function.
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
// Password and Passphrase come without a colon, unlike PasswordLabel above, so they can stand as a
// list item or inside a sentence. A label made from one of them has to add its own colon.
inline QString PasswordWord() { return QStringLiteral("Password"); }
inline QString PassphraseWord() { return QStringLiteral("Passphrase"); }
inline QString PublicKey() { return QStringLiteral("Public Key"); }
inline QString PrivateKeyLabel() { return QStringLiteral("Private Key:"); }
inline QString ConnectionSucceeded() { return QStringLiteral("Succeeded."); }
// SQLite normally makes a missing database file when it is opened, so a path that does not exist
// is worth a notice and not an error. The text names the whole path as given, which lets the user
// spot a mistyped folder before the file is made there.
inline QString SQLiteFileNotYet(const QString &File) { return QStringLiteral("The file \"%1\" does not exist yet; it will be made on connect.").arg(File); }
// Asks for another name, so it fits a place where the user can still edit the field.
// ProfileNameTaken below reports the same clash with a different ending: there the text says that
// the profile was not saved.
inline QString ConnectionNameExists(const QString &Name) { return QStringLiteral("Connection name \"%1\" already exists, please specify another name.").arg(Name); }
// Each server kind has its full caption as a text of its own and not as a kind word plus "
// Connection". A further server kind therefore needs a caption here as well as a kind word beside
// SybaseKind, SQLServerKind or MySQLKind.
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
// Tells how the number beside it is to be read: the value counts units of 1024, so an entry of 8
// stands for a page of 8192 bytes. The label in front is PageSizeLabel, and the unit is kept apart
// so that it can stand behind the input field.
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
// In a Qt file dialog ";;" separates the filters and the blanks inside the brackets separate the
// patterns of one filter. The first entry is the one shown at the start unless another is chosen,
// so the specific pattern stands before "All Files". The same form is used by the filters that
// follow.
inline QString FirebirdDatabaseFilter() { return QStringLiteral("Firebird/Interbase Database Files (*.fdb *.gdb *.ib);;All Files (*)"); }
inline QString SQLiteDatabaseFilter() { return QStringLiteral("SQLite Database Files (*.db *.sqlite);;All Files (*)"); }
// The second pattern is needed for versioned library names: "*.so" matches libpq.so but not
// libpq.so.5, which "*.so.*" does match. On many systems only the versioned name is installed with
// the runtime package, so without this pattern the library would be hidden from the list.
inline QString LibraryFilter() { return QStringLiteral("Shared libraries (*.so *.so.*);;All Files (*)"); }
// Programs on Unix systems carry no common extension, so no pattern could pick them out. The check
// that the chosen file can be run has to come afterwards, and NotAProgram is the message for a
// file that fails it.
inline QString ProgramFilter() { return QStringLiteral("All Files (*)"); }
inline QString XMLFileFilter() { return QStringLiteral("XML File (*.xml)"); }
// The same first filter as XMLFileFilter with "All Files" added. Use this one where a file under
// another extension must remain selectable, and XMLFileFilter where the list is to show XML files
// alone.
inline QString XMLOrAllFilter() { return QStringLiteral("XML File (*.xml);;All Files (*)"); }
inline QString NotAProgram(const QString &File) { return QStringLiteral("\"%1\" is not an executable program.").arg(File); }

// Options.
inline QString OptionsCaption() { return QStringLiteral("Options"); }
inline QString LibraryNode() { return QStringLiteral("Library"); }
inline QString ConsoleNode() { return QStringLiteral("Console"); }
inline QString PathLabel() { return QStringLiteral("Path:"); }
// Kind goes in front by plain joining, so it appears exactly as passed: LibraryGroup(MySQLKind())
// gives "MySQL Library:". The blank before "Library:" belongs to the fixed part, so Kind must not
// end with one. ConsoleGroup below works the same way.
inline QString LibraryGroup(const QString &Kind) { return Kind + QStringLiteral(" Library:"); }
inline QString ConsoleGroup(const QString &Kind) { return Kind + QStringLiteral(" Console:"); }
inline QString SybaseKind() { return QStringLiteral("Sybase"); }
inline QString SQLServerKind() { return QStringLiteral("SQL Server"); }

// Connection export and import.
inline QString ConnectionsLabel() { return QStringLiteral("Connections:"); }
inline QString UnselectAll() { return QStringLiteral("Unselect All"); }
inline QString ExportToFileLabel() { return QStringLiteral("Export To File:"); }
inline QString ImportFromFileLabel() { return QStringLiteral("Import From File:"); }
// The note makes two promises about the file: passwords stand in it unencrypted, and no other user
// can read it. The second holds only while the export file is written with mode 0600, as the
// description of TMXMLConfig gives for its Flush. A change to how the file is written has to be
// checked against this text.
inline QString ExportPasswordsNote() { return QStringLiteral("Saved passwords are written to the file as plain text; the file is readable and writable by you only."); }
inline QString ConfirmCaption() { return QStringLiteral("Confirm"); }
inline QString OverwriteConnection(const QString &Name) { return QStringLiteral("\"%1\" exists. Are you sure to overwrite it?").arg(Name); }
// A file is replaced as a whole, while OverwriteConnection above asks about one connection of that
// name. The two questions can both come up in one export or import, so the wording keeps "The
// file" in front to tell them apart.
inline QString OverwriteFile(const QString &File) { return QStringLiteral("The file \"%1\" exists. Replace its content?").arg(File); }
// This is a refusal and not a question: there is nothing to confirm, and the user has to pick
// another file. It should therefore be shown before OverwriteFile is asked, or the user would
// agree to a replacement that is then turned down.
inline QString ExportIntoOwnFile() { return QStringLiteral("Connections cannot be exported into the program's own connections file."); }
// Besides the clash it states that the profile was not saved. It is true only on a path that
// leaves the stored profiles as they were, so it must not be shown after a write has already
// happened.
inline QString ProfileNameTaken(const QString &Name) { return QStringLiteral("A connection named \"%1\" already exists; the profile was not saved.").arg(Name); }

// Fixed folders of the object tree: caption and comment.
inline QString CurrentLoggingSchema() { return QStringLiteral("Current Logging Schema"); }
// Maps the number of a folder kind to its caption; DatabaseKind changes the word for three of the
// kinds. In this numbering a folder is mostly followed by the kind of the objects in it: 7 is
// "Tables" here and 8 is "Table" in ConfirmKindCaption. 25 and 46 are folders that group other
// folders, so the number after each is a folder again.
inline QString FolderCaption(int ItemType, int DatabaseKind)
{
    // The server kinds are plain local numbers. FolderComment and ObjectNameWord hold their own
    // copy of Firebird = 5, so a renumbering has to reach all three functions; the compiler would
    // not notice one that was left behind.
    constexpr int Sybase = 4, Firebird = 5, SQLServer = 6;
    switch (ItemType) {
    case 3: return QStringLiteral("Databases");
    case 5: return QStringLiteral("Schemas");
    case 7: return QStringLiteral("Tables");
    case 9: return QStringLiteral("Views");
    // Firebird's external functions are called UDFs. FolderCaption(11, 5) gives "UDFs", and any
    // other server kind gives "Functions". ObjectNameWord makes the same distinction for the
    // single object, kind 12, so that folder and name prompt agree.
    case 11: return DatabaseKind == Firebird ? QStringLiteral("UDFs") : QStringLiteral("Functions");
    case 13: return QStringLiteral("Procedures");
    case 15: return QStringLiteral("Triggers");
    case 17: return QStringLiteral("Packages");
    case 19: return QStringLiteral("Tablespaces");
    // Generator is Firebird's traditional word for a sequence, so the same kind 21 reads
    // "Generators" for server kind 5 and "Sequences" for the others. The code of the kind does not
    // change, only the word shown.
    case 21: return DatabaseKind == Firebird ? QStringLiteral("Generators") : QStringLiteral("Sequences");
    case 23: return QStringLiteral("Events");
    case 25: return QStringLiteral("Security");
    // Sybase and SQL Server keep logins, which belong to the server, apart from the users of a
    // database; the folder for them reads "Logins". FolderCaption(26, 4) and (26, 6) give
    // "Logins", while (26, 5) gives "Users". The comparisons bind tighter than ||, and || tighter
    // than ?:, so no brackets are needed.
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
    // Sources, Classes and Resources carry no "Java" here because the caption of kind 46 already
    // says it one level above. MenuKindNoun, whose words stand alone in a menu, spells the same
    // kinds out as "Java Sources", "Java Classes" and "Java Resources".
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
    // A number that is no folder gives an empty text, for example 8 (a table) or 53, which has no
    // entry. A caller can test isEmpty() to learn that there is no folder caption; shown
    // unchecked, it would leave a blank node.
    default: return QString();
    }
}
// Gives the longer text that goes with FolderCaption. Both switches list the same folder numbers,
// so a new folder kind needs a case in each of them, or it would have a caption without a comment.
// Here the server kind changes the text for 11 and 21 only.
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
    // The Java folder holds three folders and no objects of its own, so its text lists what is
    // below it. The kinds 47, 49 and 51 that follow describe those three one by one.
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
// The password form of the name prompt has its own caption and prompt. They have to be exchanged
// together, or the window title would ask for a name while the field asks for a password.
inline QString EnterPasswordCaption() { return QStringLiteral("Enter Password"); }
inline QString EnterPasswordPrompt() { return QStringLiteral("Please enter password:"); }

// Designers: the tool bar, the name prompt of a save, the close question, the caret position.
inline QString ParentFolder() { return QStringLiteral("Parent Folder"); }
inline QString NewObject() { return QStringLiteral("New"); }
inline QString Save() { return QStringLiteral("Save"); }
inline QString SaveAs() { return QStringLiteral("Save As"); }
// Word is meant to come from ObjectNameWord: for kind 8 that is "Table", which gives "Enter Table
// Name". ObjectNameWord returns an empty text for some kinds, and that would leave "Enter  Name"
// with two blanks, so test the word before building the caption.
inline QString EnterObjectNameCaption(const QString &Word) { return QStringLiteral("Enter %1 Name").arg(Word); }
inline QString PleaseEnterName() { return QStringLiteral("Please enter a name:"); }
// For a server that commits each definition statement at once, so the first statements of a failed
// save remain in force. Statements is the list of what already ran. The last paragraph holds only
// if the page has reloaded the server's definition before the user saves again; otherwise the next
// save would send the finished statements a second time.
inline QString SaveStoppedAfterStatements(const QString &Error, const QString &Statements)
{
    // Error and Statements must go in by one arg call. A statement can contain text such as LIKE
    // '%2', and with two calls in a row the second would replace that marker inside the inserted
    // statement instead of the one in the message.
    return QStringLiteral("%1\n\nThese statements ran before the error and stay applied on the "
                          "server (it cannot undo them):\n%2\n\nThe page now compares with what "
                          "the server holds: saving again sends only what is still missing.")
        .arg(Error, Statements);
}
// A refused table save whose earlier statements were undone (or not all of them).
inline QString SaveUndone(const QString &Error, const QString &Ran, const QString &Undo)
{
    // The text says that the table is as it was, so it may be shown only when each earlier
    // statement was undone. Ran lists the statements that had gone through and Undo the ones that
    // took them back. If anything was left over, SaveUndoneInPart is the right message.
    return QStringLiteral("%1\n\nThese statements ran before the error:\n%2\n\nThey were undone "
                          "by these, so the table is as it was:\n%3")
        .arg(Error, Ran, Undo);
}
// The counterpart of SaveUndone for an undo that did not get all the way. NotUndone names what is
// left, and the entries for it are built by ColumnValuesLost, UndoRefused and TableStillDiffers
// below. It must not be empty, or the heading "Not undone:" would stand over nothing.
inline QString SaveUndoneInPart(const QString &Error, const QString &Ran, const QString &Undo,
                                const QString &NotUndone)
{
    // An empty Undo is replaced by "(nothing)" so that the heading "Undoing them ran:" has a line
    // under it. This happens when the first undo statement was already refused or there was none
    // to run. With Undo set to "ALTER TABLE t DROP c" that statement is shown instead.
    return QStringLiteral("%1\n\nThese statements ran before the error:\n%2\n\nUndoing them "
                          "ran:\n%3\n\nNot undone:\n%4\n\nThe page now compares with what the "
                          "server holds: saving again sends only what is still missing.")
        .arg(Error, Ran, Undo.isEmpty() ? QStringLiteral("(nothing)") : Undo, NotUndone);
}
// This and the next two texts start in lower case and have no full stop because they are entries
// for the "Not undone:" part of SaveUndoneInPart and not sentences of their own. A dropped column
// can be added again, but its values cannot be brought back by a definition statement, hence the
// remark in brackets.
inline QString ColumnValuesLost(const QString &Column) { return QStringLiteral("the dropped column %1 (its values are gone)").arg(Column); }
// "The rest" means the undo statements from the refused one on, so this entry belongs after the
// more specific ones. The server's own message goes in unchanged behind the colon.
inline QString UndoRefused(const QString &Error) { return QStringLiteral("the rest, as the server refused the undo: %1").arg(Error); }
// Names no single difference. It suits a comparison after the undo which finds the table changed
// although no statement was refused, where the other two entries have nothing to report.
inline QString TableStillDiffers() { return QStringLiteral("the table still differs from what it was before the save"); }
inline QString NothingNeededSaving() { return QStringLiteral("Nothing needed saving: the server already holds this definition."); }
inline QString NoConnectionToSave() { return QStringLiteral("The page has no connection to save the object on."); }
inline QString ModifiedCaption() { return QStringLiteral("Modified"); }
// Joined piece by piece and not through arg, so a name that contains %1 comes out as typed.
// ObjectChangedQuestion("Table", "orders") gives: Table "orders" has changed. Save it? Word starts
// the sentence, so it needs its capital, which the words of DesignerKindWord have.
inline QString ObjectChangedQuestion(const QString &Word, const QString &Name) { return Word + QStringLiteral(" \"") + Name + QStringLiteral("\" has changed. Save it?"); }
// Pages of one name on several connections (every new query is "newquery") are told apart.
inline QString ObjectOfConnectionChangedQuestion(const QString &Word, const QString &Name, const QString &Connection) { return Word + QStringLiteral(" \"") + Name + QStringLiteral("\" of \"") + Connection + QStringLiteral("\" has changed. Save it?"); }
// Each arg call fills the lowest marker still left, so the first gives the line and the second the
// column: CaretPosition(12, 5) reads "Line: 12, Col: 5". Chaining does no harm here because a
// number cannot contain a marker. The values are shown as passed, so they must already count from
// 1 if the user is to see it that way.
inline QString CaretPosition(int Line, int Column) { return QStringLiteral("Line: %1, Col: %2").arg(Line).arg(Column); }
// The word naming a designer's object kind in the close question.
inline QString DesignerKindWord(int ItemType)
{
    // These are the numbers of objects, mostly one above their folder in FolderCaption: 7 is the
    // folder of tables and 8 a table. Words after the first stay in lower case, as in "Database
    // link", since they stand in a running sentence; ObjectNameWord capitalises them for a window
    // caption.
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
    // The same kind 31 is worded three ways: "Role group" here, "Role" in ObjectNameWord and
    // "Group" in ConfirmKindCaption. Aligning one of them changes the text of one place only, so
    // look at all three before touching any.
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
    // Never empty, so the close question always has a subject. ObjectNameWord compares with this
    // very word to recognise a kind that is not listed; if it is reworded here, the comparison
    // there has to change too, or prompts would read "Enter Object Name".
    default: return QStringLiteral("Object");
    }
}
// The word of a designer's name prompt caption ("Enter Table Name"); empty for kinds no
// designer creates.
inline QString ObjectNameWord(int ItemType, int DatabaseKind)
{
    // The same number as Firebird in FolderCaption and FolderComment, repeated because the
    // constants are local to each function.
    constexpr int Firebird = 5;
    switch (ItemType) {
    // For Firebird the prompt asks for a UDF name. For other servers the break leaves the switch
    // and the general lookup below supplies "Function". Without the break the code would run on
    // into case 31 and answer "Role".
    case 12: if (DatabaseKind == Firebird) return QStringLiteral("UDF"); break;
    // Overrides the "Role group" that DesignerKindWord holds for this kind, so the prompt reads
    // "Enter Role Name". The early return also skips the change to title case, which one word does
    // not need.
    case 31: return QStringLiteral("Role");
    // Kinds 43 and 72 have no case in DesignerKindWord and would be answered there with "Object",
    // which this function turns into an empty text. They are therefore named here, already in
    // title case.
    case 43: return QStringLiteral("Materialized View");
    case 72: return QStringLiteral("Exception");
    }
    // A copy that can be changed: the loop below writes single characters into it. Kinds handled
    // by the switch above have already returned, apart from 12 on servers other than Firebird.
    QString word = DesignerKindWord(ItemType);
    // "Object" is what DesignerKindWord answers for a kind it does not list, such as 45 or 2. It
    // is turned into an empty text here so that a caller can tell "no prompt for this kind" from a
    // real word.
    if (word == QLatin1String("Object"))
        return QString();
    // Title case: "Database link" names the prompt "Enter Database Link Name".
    for (qsizetype i = 1; i < word.size(); ++i)
        if (word.at(i - 1) == u' ')
            word[i] = word.at(i).toUpper();
    // The loop starts at 1 because it looks at the character before the current one, so an empty
    // or one-letter word passes through untouched. "XML schema" becomes "XML Schema": only the s
    // follows a blank, and the first letter is left as it was.
    return word;
}

// The Security tab of designers.
inline QString GrantAll() { return QStringLiteral("Grant All"); }
inline QString RevokeAll() { return QStringLiteral("Revoke All"); }
// The complete caption, while GrantOption below is the bare name of the option. GrantAllWith needs
// the bare name, since it brings its own "With": passing this text would give "With" twice.
inline QString WithGrantOption() { return QStringLiteral("With Grant Option"); }
inline QString GrantOption() { return QStringLiteral("Grant Option"); }
// Option is appended as it stands: GrantAllWith(GrantOption()) gives "Grant All With Grant
// Option", and OraAdminOption would give "Grant All With Admin Option". The blank after "With" is
// part of the fixed text, so Option must not start with one.
inline QString GrantAllWith(const QString &Option) { return QStringLiteral("Grant All With ") + Option; }
inline QString UserRoleColumn() { return QStringLiteral("User / Role"); }
inline QString PrivilegeColumn() { return QStringLiteral("Privilege"); }
inline QString GrantColumn() { return QStringLiteral("Grant"); }
// A privilege is a bare keyword in a GRANT statement and cannot be quoted the way a table name
// can. A text that is not a known privilege therefore has to be refused before the statement is
// built, and this names it.
inline QString InvalidPrivilegeName(const QString &Name) { return QStringLiteral("\"%1\" is not a privilege name").arg(Name); }

// The MySQL table designer.
inline QString FieldsTab() { return QStringLiteral("Fields"); }
inline QString IndexesTab() { return QStringLiteral("Indexes"); }
inline QString ForeignKeysTab() { return QStringLiteral("Foreign Keys"); }
inline QString OptionsTab() { return QStringLiteral("Options"); }
inline QString CommentTab() { return QStringLiteral("Comment"); }
inline QString SecurityTab() { return QStringLiteral("Security"); }
inline QString SQLPreviewTab() { return QStringLiteral("SQL Preview"); }
inline QString FieldPropertiesTab() { return QStringLiteral("Field Properties"); }
inline QString FieldSecurityTab() { return QStringLiteral("Field Security"); }

// The MySQL database designer: the database-level privileges beyond the table designer's.
inline QString DatabaseCreateTmpTablesPrivilege() { return QStringLiteral("Create Tmp. Tables"); }
// The captions repeat those of the user designer further down (LockTablesPrivilege,
// CreateRoutinePrivilege and so on), because MySQL grants the same keywords on one database as
// well as on the whole server. The two sets have separate names, so a new wording must be made in
// both to stay alike.
inline QString DatabaseLockTablesPrivilege() { return QStringLiteral("Lock Tables"); }
inline QString DatabaseCreateRoutinePrivilege() { return QStringLiteral("Create Routine"); }
inline QString DatabaseAlterRoutinePrivilege() { return QStringLiteral("Alter Routine"); }
inline QString DatabaseExecutePrivilege() { return QStringLiteral("Execute"); }
inline QString DatabaseEventPrivilege() { return QStringLiteral("Event"); }

// The MySQL event designer.
inline QString EventDefinitionTab() { return QStringLiteral("Definition"); }
inline QString EventScheduleTab() { return QStringLiteral("Schedule"); }
// AT, EVERY, STARTS and ENDS are the keywords of MySQL's ON SCHEDULE clause, shown in capitals as
// in SQL. AT belongs to an event that runs once; EVERY starts a repeating one, which STARTS and
// ENDS may bound. They are SQL words, so a translation of the interface would leave them alone.
inline QString EventAt() { return QStringLiteral("AT"); }
inline QString EventEvery() { return QStringLiteral("EVERY"); }
inline QString EventStarts() { return QStringLiteral("STARTS"); }
inline QString EventEnds() { return QStringLiteral("ENDS"); }
// Stands for the part of the clause that moves a point in time by an interval, as in AT a
// timestamp + INTERVAL 1 HOUR. The plus sign is part of the caption because it is part of the SQL.
inline QString EventPlusInterval() { return QStringLiteral("+INTERVAL"); }
inline QString EventDefinerLabel() { return QStringLiteral("Definer:"); }
inline QString EventStatusLabel() { return QStringLiteral("Status:"); }
inline QString EventOnCompletionLabel() { return QStringLiteral("On Completion:"); }
// MySQL discards an event whose time is over unless it was defined with ON COMPLETION PRESERVE, so
// such a save would seem to work and leave nothing behind. The text speaks of the time on the
// server: the comparison has to use the server's clock, since the client's may differ by hours.
inline QString EventTimePassed() { return QStringLiteral("That time has already passed on the server, which would drop the event as soon as it is saved. Choose a later time, or On Completion PRESERVE."); }
// Part is one of the schedule words, such as EventAt() or EventStarts(): with "STARTS" the text
// reads "Enter a time for STARTS, or choose another schedule." The clause cannot be written
// without the time, so the save has to stop here.
inline QString EventTimeMissing(const QString &Part) { return QStringLiteral("Enter a time for %1, or choose another schedule.").arg(Part); }
// A date-time edit without a value.
inline QString NullValueText() { return QStringLiteral("NULL"); }
inline QString AddField() { return QStringLiteral("Add Field"); }
inline QString InsertField() { return QStringLiteral("Insert Field"); }
inline QString DeleteField() { return QStringLiteral("Delete Field"); }
inline QString PrimaryKey() { return QStringLiteral("Primary Key"); }
inline QString AddIndex() { return QStringLiteral("Add Index"); }
inline QString DeleteIndex() { return QStringLiteral("Delete Index"); }
inline QString AddForeignKey() { return QStringLiteral("Add Foreign Key"); }
inline QString DeleteForeignKey() { return QStringLiteral("Delete Foreign Key"); }
// Part is one of FieldPart, IndexPart and ForeignKeyPart below: CopyRowItem(ForeignKeyPart())
// gives "Copy Foreign Key". The paste and reset items are built in the same way, so one set of
// menu items serves the three grids and a new grid needs only a new part word.
inline QString CopyRowItem(const QString &Part) { return QStringLiteral("Copy ") + Part; }
inline QString PasteRowItem(const QString &Part) { return QStringLiteral("Paste ") + Part; }
inline QString ResetRowItem(const QString &Part) { return QStringLiteral("Reset ") + Part; }
inline QString FieldPart() { return QStringLiteral("Field"); }
inline QString IndexPart() { return QStringLiteral("Index"); }
inline QString ForeignKeyPart() { return QStringLiteral("Foreign Key"); }
inline QString NameColumn() { return QStringLiteral("Name"); }
inline QString TypeColumn() { return QStringLiteral("Type"); }
inline QString LengthColumn() { return QStringLiteral("Length"); }
inline QString DecimalsColumn() { return QStringLiteral("Decimals"); }
inline QString AllowNullColumn() { return QStringLiteral("Allow Null"); }
inline QString FieldsColumn() { return QStringLiteral("Fields"); }
inline QString MethodColumn() { return QStringLiteral("Method"); }
inline QString RefDatabaseColumn() { return QStringLiteral("Ref. Database"); }
inline QString RefTableColumn() { return QStringLiteral("Ref. Table"); }
inline QString RefFieldsColumn() { return QStringLiteral("Ref. Fields"); }
inline QString OnDeleteColumn() { return QStringLiteral("On Delete"); }
inline QString OnUpdateColumn() { return QStringLiteral("On Update"); }
inline QString DefaultLabel() { return QStringLiteral("Default:"); }
inline QString CommentLabel() { return QStringLiteral("Comment:"); }
inline QString AutoIncrementCheck() { return QStringLiteral("Auto_Increment"); }
inline QString UnsignedCheck() { return QStringLiteral("Unsigned"); }
inline QString ZeroFillCheck() { return QStringLiteral("Zero Fill"); }
inline QString CharacterSetLabel() { return QStringLiteral("Character Set:"); }
inline QString CollationLabel() { return QStringLiteral("Collation:"); }
inline QString EngineLabel() { return QStringLiteral("Engine:"); }
inline QString AutoIncrementLabel() { return QStringLiteral("Auto Increment:"); }
inline QString RowFormatLabel() { return QStringLiteral("Row Format:"); }
inline QString AvgRowLengthLabel() { return QStringLiteral("Avg Row Length:"); }
inline QString MaxRowsLabel() { return QStringLiteral("Max Rows:"); }
inline QString MinRowsLabel() { return QStringLiteral("Min Rows:"); }
inline QString KeyBlockSizeLabel() { return QStringLiteral("Key Block Size:"); }
inline QString DataDirectoryLabel() { return QStringLiteral("Data Directory:"); }
inline QString IndexDirectoryLabel() { return QStringLiteral("Index Directory:"); }
// The Default box's two words that are not a default's text.
inline QString NullDefault() { return QStringLiteral("NULL"); }
// Tells an empty string from no default at all: the column definition has DEFAULT '' in the first
// case and no DEFAULT clause in the second. A blank box could not show the difference, so the
// empty string has a name of its own.
inline QString EmptyStringDefault() { return QStringLiteral("EMPTY STRING"); }
// The name stands in quotation marks so that blanks in it remain visible. The index and foreign
// key questions that follow keep the same form, and the PostgreSQL designer has its own set
// (PgDeleteFieldQuestion and the ones after it).
inline QString ConfirmDeleteField(const QString &Name) { return QStringLiteral("Are you sure to delete field \"%1\"?").arg(Name); }
inline QString ConfirmDeleteIndex(const QString &Name) { return QStringLiteral("Are you sure to delete index \"%1\"?").arg(Name); }
inline QString ConfirmDeleteForeignKey(const QString &Name) { return QStringLiteral("Are you sure to delete foreign key \"%1\"?").arg(Name); }
// Statements are made only of what parses: these name what did not.
inline QString NotANumber(const QString &What, const QString &Text) { return QStringLiteral("%1 \"%2\" is not a whole number.").arg(What, Text); }
// The shorter form for a value whose field need not be named; NotANumber above puts the name of
// the field in front. It has no full stop, so add one if it is joined with further text.
inline QString NotAnInteger(const QString &Text) { return QStringLiteral("\"%1\" is not a valid integer value").arg(Text); }
// What comes first among the parameters but last in the sentence, so the arg call passes them in
// the other order. NotAKeyword("engine", "my isam") gives: "my isam" is not a valid engine.
// Swapping the arguments would still compile, as both are strings.
inline QString NotAKeyword(const QString &What, const QString &Text) { return QStringLiteral("\"%1\" is not a valid %2.").arg(Text, What); }
inline QString NotAColumnType(const QString &Text) { return QStringLiteral("\"%1\" is not a column type.").arg(Text); }
// The name identifies the row when the type is missing, and FieldWithoutName below uses the type
// when the name is missing. A row with neither has nothing to be named by, so it has to be handled
// before either message is chosen.
inline QString FieldWithoutType(const QString &Name) { return QStringLiteral("Field \"%1\" has no type.").arg(Name); }
inline QString FieldWithoutName(const QString &Type) { return QStringLiteral("A field of type \"%1\" has no name.").arg(Type); }
// These words are in lower case because they fill the end of NotAKeyword's sentence: with
// ReferentialActionWord it reads "is not a valid referential action." They would not suit
// NotANumber, whose sentence begins with the word it is given.
inline QString EngineWord() { return QStringLiteral("engine"); }
inline QString CharacterSetWord() { return QStringLiteral("character set"); }
inline QString CollationWord() { return QStringLiteral("collation"); }
inline QString RowFormatWord() { return QStringLiteral("row format"); }
inline QString IndexKindWord() { return QStringLiteral("index type"); }
inline QString IndexMethodWord() { return QStringLiteral("index method"); }
inline QString GeneratedKindWord() { return QStringLiteral("generated column"); }
inline QString ReferentialActionWord() { return QStringLiteral("referential action"); }
// Privilege captions of the table designers' Security tabs (the keywords are the SQL words).
inline QString InsertPrivilege() { return QStringLiteral("Insert"); }
// Captions in title case for keywords that SQL writes in capitals. The caption is for the eye
// only; building a statement from it would break as soon as one is translated, so the keyword has
// to be kept beside it.
inline QString SelectPrivilege() { return QStringLiteral("Select"); }
inline QString UpdatePrivilege() { return QStringLiteral("Update"); }
inline QString DeletePrivilege() { return QStringLiteral("Delete"); }
inline QString CreatePrivilege() { return QStringLiteral("Create"); }
inline QString DropPrivilege() { return QStringLiteral("Drop"); }
inline QString GrantPrivilege() { return QStringLiteral("Grant"); }
inline QString ReferencesPrivilege() { return QStringLiteral("References"); }
inline QString IndexPrivilege() { return QStringLiteral("Index"); }
inline QString AlterPrivilege() { return QStringLiteral("Alter"); }
inline QString CreateViewPrivilege() { return QStringLiteral("Create View"); }
inline QString ShowViewPrivilege() { return QStringLiteral("Show View"); }
inline QString TriggerPrivilege() { return QStringLiteral("Trigger"); }

// The MySQL user designer.
inline QString UserHostLabel() { return QStringLiteral("Host:"); }
// OLD_PASSWORD is MySQL's older and shorter password hash, kept for clients that know no other.
// Servers that have dropped the function refuse it, so the option makes sense only for servers
// that still offer it.
inline QString UseOldPasswordCheck() { return QStringLiteral("Use OLD_PASSWORD encryption"); }
inline QString MaxQueriesLabel() { return QStringLiteral("Maximum Queries per hour:"); }
inline QString MaxUpdatesLabel() { return QStringLiteral("Maximum Updates per hour:"); }
inline QString MaxConnectionsLabel() { return QStringLiteral("Maximum Connections per hour:"); }
inline QString MaxUserConnectionsLabel() { return QStringLiteral("Maximum User Connections:"); }
// Explains the limits above: in MySQL a value of 0 lifts the limit and does not forbid the action.
// A field left at 0 therefore gives the account no cap of its own, and whoever wants to block an
// account must use another means.
inline QString NoLimitNote() { return QStringLiteral("(Note: 0 means no limitations)"); }
inline QString SSLGroup() { return QStringLiteral("SSL"); }
inline QString SSLTypeLabel() { return QStringLiteral("SSL Type:"); }
inline QString IssuerLabel() { return QStringLiteral("Issuer:"); }
inline QString SubjectLabel() { return QStringLiteral("Subject:"); }
inline QString CipherLabel() { return QStringLiteral("Cipher:"); }
inline QString PasswordMismatch() { return QStringLiteral("Confirm password does not match!"); }
// A copy cannot take over the password, as the server stores only a hash of it. The text offers
// two ways on: typing a password in both boxes, or clearing both for an account without one. A
// placeholder left standing in the boxes must count as neither.
inline QString CopyNeedsPassword() { return QStringLiteral("The stored password is not copied: type the new account's password (or clear both password boxes for an account without one)."); }
// Global privilege captions of the user designer (the table designer's are above).
inline QString AlterRoutinePrivilege() { return QStringLiteral("Alter Routine"); }
inline QString CreateRoutinePrivilege() { return QStringLiteral("Create Routine"); }
// "Tmp." is short for TEMPORARY, and "Repl." below for REPLICATION: the keywords in MySQL are
// CREATE TEMPORARY TABLES, REPLICATION CLIENT and REPLICATION SLAVE. The caption can therefore not
// be turned into the keyword by changing it to capitals.
inline QString CreateTmpTablesPrivilege() { return QStringLiteral("Create Tmp. Tables"); }
inline QString CreateUserPrivilege() { return QStringLiteral("Create User"); }
inline QString EventPrivilege() { return QStringLiteral("Event"); }
inline QString ExecutePrivilege() { return QStringLiteral("Execute"); }
inline QString FilePrivilege() { return QStringLiteral("File"); }
inline QString LockTablesPrivilege() { return QStringLiteral("Lock Tables"); }
inline QString ProcessPrivilege() { return QStringLiteral("Process"); }
inline QString ReloadPrivilege() { return QStringLiteral("Reload"); }
inline QString ReplClientPrivilege() { return QStringLiteral("Repl. Client"); }
inline QString ReplSlavePrivilege() { return QStringLiteral("Repl. Slave"); }
inline QString ShowDatabasesPrivilege() { return QStringLiteral("Show Databases"); }
inline QString ShutdownPrivilege() { return QStringLiteral("Shutdown"); }
inline QString SuperPrivilege() { return QStringLiteral("Super"); }

// The objects list.
inline QString ObjectsTab() { return QStringLiteral("Objects"); }
inline QString ConnectionsCaption() { return QStringLiteral("Connections"); }
inline QString ObjectsFilterHint() { return QStringLiteral("Objects filter"); }
// Items and Selected are bare words without number or colon, so the count is added where they are
// shown. Keep them free of blanks at the ends, or the pieces would be spaced unevenly.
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
// The "&" marks the letter that follows as the Alt shortcut and is not shown itself. The six menus
// use F, V, T, B, W and H; a further menu needs a letter of its own, since Qt cannot decide
// between two equal ones. A visible "&" would be written "&&".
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
// The dots say that the entry opens a dialog before anything happens. OptionsCaption holds the
// text without them for the title of that dialog, so the two are separate functions on purpose of
// use and not interchangeable.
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
// With SybaseKind and SQLServerKind above these are the names of the server kinds as shown to the
// user. They suit LibraryGroup and ConsoleGroup, which put them in front:
// ConsoleGroup(SQLiteKind()) gives "SQLite Console:".
inline QString OracleKind() { return QStringLiteral("Oracle"); }
inline QString MySQLKind() { return QStringLiteral("MySQL"); }
inline QString PostgreSQLKind() { return QStringLiteral("PostgreSQL"); }
inline QString FirebirdKind() { return QStringLiteral("Firebird"); }
inline QString SQLiteKind() { return QStringLiteral("SQLite"); }
inline QString NewDatabase() { return QStringLiteral("New Database"); }
// Not the same function as AutoCommit in the connection dialogs: that one returns "Auto Commit" in
// two words and this one "Autocommit". The names differ in one letter's case, so a slip compiles
// and shows only on the screen.
inline QString Autocommit() { return QStringLiteral("Autocommit"); }
// Is, ON and OFF are pieces of one status text: joined with blanks after Autocommit they read
// "Autocommit is ON". The order of the words is fixed by the place that joins them, not by this
// table.
inline QString IsWord() { return QStringLiteral("is"); }
inline QString OnWord() { return QStringLiteral("ON"); }
inline QString OffWord() { return QStringLiteral("OFF"); }

// The settings folder could not be made: the folder, the level that failed and the system's reason.
inline QString SettingsFolderNotMade(const QString &Folder, const QString &Level, const QString &Reason)
{
    // Folder is the whole path that was wanted and Level the part of it that failed, so the user
    // sees where to look: for /a/b/c with /a/b refused it reads "The settings folder /a/b/c could
    // not be made (/a/b: Permission denied)." The last sentence warns that changes are lost when
    // the program ends, so work must go on without saving.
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
// The prompt inside the dialog, with a colon, while GotoLine above is the menu entry and title.
// The range of valid lines is not mentioned, so a number beyond the end has to be dealt with by
// the code that takes the input.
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
// The plain word for a button or menu entry. Closing a page or a connection has texts of its own
// (ClosePage, CloseConnectionCaption), which say what is closed.
inline QString Close() { return QStringLiteral("Close"); }
inline QString Open() { return QStringLiteral("Open"); }
inline QString OpenFromFileHint() { return QStringLiteral("Open from file"); }
inline QString SaveToFileHint() { return QStringLiteral("Save to file"); }
inline QString FindTextHint() { return QStringLiteral("Find Text"); }
inline QString FindNext() { return QStringLiteral("Find Next"); }
inline QString ReplaceTextHint() { return QStringLiteral("Replace Text"); }
// A caption for asking before each replacement, the same word as ConfirmCaption, which titles
// question boxes. They are kept apart because one is an option and the other a title, and a
// translation may need two different words.
inline QString Confirm() { return QStringLiteral("Confirm"); }
inline QString ConfirmReplaceAll(const QString &Text) { return QStringLiteral("Are you sure to replace all \"%1\"?").arg(Text); }
// Count is turned into text first so that both values go in by one arg call. The search text is
// the user's own and may hold a marker: ReplacedCount(3, "%1") gives: 3 "%1" have been replaced.
// Two calls in the other order would have filled the count into the user's text.
inline QString ReplacedCount(int Count, const QString &Text) { return QStringLiteral("%1 \"%2\" have been replaced.").arg(QString::number(Count), Text); }
// Pattern and Reason go in together, since a pattern may well contain a percent sign followed by a
// digit. Reason is the text of the regular expression engine and is shown behind the colon without
// change.
inline QString InvalidRegularExpression(const QString &Pattern, const QString &Reason) { return QStringLiteral("Invalid regular expression \"%1\": %2").arg(Pattern, Reason); }
// File dialog filters of SQL text files ("*" rather than "*.*": names need no dot here).
inline QString SQLFileFilter() { return QStringLiteral("SQL File (*.sql);;Text Files (*.txt);;All Files (*)"); }
// Without a leading dot, unlike the pattern in SQLFileFilter. Code that joins it to a file name
// has to supply the dot; Qt's file dialog accepts the suffix in this form.
inline QString SQLFileExtension() { return QStringLiteral("sql"); }
// The DDL preview.
inline QString PreviewModified() { return QStringLiteral("Modified"); }
// With PreviewModified above these are the two ways to preview a definition: the statements that
// change the existing object, or the ones that would create it from nothing. An object that is not
// yet on the server has nothing to modify, so only the second tells anything there.
inline QString PreviewCreateNew() { return QStringLiteral("Create New"); }
inline QString PreviewMethodHint() { return QStringLiteral("Preview Method"); }

// Opening pages.
inline QString ErrorCaption() { return QStringLiteral("Error"); }
inline QString BookmarkInvalid(const QString &Name) { return QStringLiteral("Bookmark \"%1\" invalidate.").arg(Name); }
// A page whose object kind has no frame for the server kind yet; %1 is the kind's folder caption.
inline QString NoDesignerYet(const QString &Kinds) { return QStringLiteral("No designer for %1 yet").arg(Kinds); }
// Kinds is a plural folder caption: NoDataViewYet(FolderCaption(13, 5)) gives "No data view for
// Procedures yet". FolderCaption returns an empty text for numbers that are no folder, so pass it
// the folder's number and not the object's.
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
// The marks of the data controls stand in brackets so that they differ from a cell whose text is
// really the word Null or BLOB. They are for display alone: a cell that holds "(Null)" as its text
// looks the same, so the value itself must be asked whether it is null.
inline QString BlobMark() { return QStringLiteral("(BLOB)"); }
// A long value not shown yet: the field's label in brackets.
inline QString NotLoadedValue(const QString &Label) { return QStringLiteral("(%1)").arg(Label); }
// A value that could not be read: the error in brackets.
inline QString ValueError(const QString &Message) { return QStringLiteral("(%1)").arg(Message); }
// Count arrives as finished text, so rounding and digit grouping are done before the call. The
// choice between bytes and kilobytes is also made there: this function divides nothing, and
// passing a count of bytes to SizeKilobytes would overstate the size 1024 times.
inline QString SizeBytes(const QString &Count) { return QStringLiteral("Size: %1 B").arg(Count); }
inline QString SizeKilobytes(const QString &Count) { return QStringLiteral("Size: %1 KB").arg(Count); }

// Object commands: confirmations, renames, the recycle bin and the dialogs of other modules.
// The kind word of a confirmation question; empty for kinds that are not asked about
// (folders, dropped objects).
inline QString ConfirmKindCaption(int ItemType)
{
    // Object numbers, with 2 for a connection, which has no entry in DesignerKindWord. All words
    // are in title case ("Database Link"), since MenuKindNoun falls back on this function and puts
    // them into menu entries. Folders are left out, which makes their answer empty.
    switch (ItemType) {
    case 2: return QStringLiteral("Connection");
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
    // Reads "Group", where DesignerKindWord says "Role group" for the same number. The folder of
    // these objects is 30, "Groups", so this word agrees with the folder the user sees.
    case 31: return QStringLiteral("Group");
    case 33: return QStringLiteral("Type");
    case 35: return QStringLiteral("Language");
    case 37: return QStringLiteral("Database Link");
    case 39: return QStringLiteral("Synonym");
    case 41: return QStringLiteral("Directory");
    case 43: return QStringLiteral("Materialized View");
    case 45: return QStringLiteral("Materialized View Log");
    case 48: return QStringLiteral("Java Source");
    case 50: return QStringLiteral("Java Class");
    case 52: return QStringLiteral("Java Resource");
    case 56: return QStringLiteral("Conversion");
    case 58: return QStringLiteral("Domain");
    case 62: return QStringLiteral("XML Schema");
    case 64: return QStringLiteral("Aggregate");
    case 66: return QStringLiteral("Cast");
    case 68: return QStringLiteral("Operator");
    case 70: return QStringLiteral("Operator Class");
    case 72: return QStringLiteral("Exception");
    case 74: return QStringLiteral("Query");
    // The empty answer also passes through MenuKindNoun, which ends here for each number it does
    // not list itself. A new object kind added above therefore gets a menu word at the same time.
    default: return QString();
    }
}
// Operation is a verb in lower case from EmptyOperation or TruncateOperation, and Kind a word from
// ConfirmKindCaption: "Are you sure to empty Table orders?" An empty Kind would leave two blanks
// in a row, so kinds that are not asked about have to be sorted out first.
inline QString ConfirmNamedOperation(const QString &Operation, const QString &Kind, const QString &Name) { return QStringLiteral("Are you sure to %1 %2 %3?").arg(Operation, Kind, Name); }
// For several objects at once, so no name is given. Kind is taken as it is, without a plural being
// formed: "empty" and "tables" give "Are you sure to empty selected tables?", the same sentence
// that ConfirmEmptyTables holds ready made.
inline QString ConfirmSelectedOperation(const QString &Operation, const QString &Kind) { return QStringLiteral("Are you sure to %1 selected %2?").arg(Operation, Kind); }
// In lower case because the verb stands in the middle of the question. The menu entries for the
// same actions are EmptyTable and TruncateTable, which have capitals and name the object.
inline QString EmptyOperation() { return QStringLiteral("empty"); }
inline QString TruncateOperation() { return QStringLiteral("truncate"); }
inline QString ConfirmEmptyTables() { return QStringLiteral("Are you sure to empty selected tables?"); }
inline QString ConfirmTruncateTables() { return QStringLiteral("Are you sure to truncate selected tables?"); }
inline QString ConfirmFlashback() { return QStringLiteral("Are you sure to flashback selected objects?"); }
// Purging takes an object out of Oracle's recycle bin for good, while a flashback brings it back.
// The questions differ in that one verb, so they must be paired with the right command; after a
// purge there is no flashback left to undo it.
inline QString ConfirmPurgeObjects() { return QStringLiteral("Are you sure to purge selected objects?"); }
inline QString ConfirmPurgeRecycleBin() { return QStringLiteral("Are you sure to purge recycle bin?"); }
inline QString RenameCaption() { return QStringLiteral("Rename"); }
// States both that the profile was kept and why, and what to do next. It fits only if the check
// for an open connection comes before the profile is removed; afterwards its first half would no
// longer be true.
inline QString ProfileConnectedNotDeleted(const QString &Name) { return QStringLiteral("The profile \"%1\" was not deleted because its connection is open. Close the connection first.").arg(Name); }
// %1 the kind word (lower case), %2 the object's name.
inline QString CannotRenameOnServer(const QString &Kind, const QString &Name) { return QStringLiteral("This server cannot rename the %1 \"%2\"; it keeps its name.").arg(Kind, Name); }
// Reads almost like QueryNameExists, which belongs to the query page and starts with "Query name".
// This one stands among the rename messages. Either text leaves the existing query alone and
// expects another name.
inline QString QueryNameTaken(const QString &Name) { return QStringLiteral("A query named \"%1\" already exists.").arg(Name); }
inline QString InformationCaption() { return QStringLiteral("Information"); }
// A command whose dialog comes with a module that is not part of this build yet.
inline QString NotAvailableYet(const QString &What) { return QStringLiteral("%1 is not available yet.").arg(What); }
// These five are worded as an activity so that they can be the subject of NotAvailableYet:
// "Copying objects is not available yet." Such a phrase takes "is" even with a plural inside, so
// the sentence needs no second form.
inline QString CopyingObjects() { return QStringLiteral("Copying objects"); }
inline QString RunningSQLFiles() { return QStringLiteral("Running SQL files"); }
inline QString ImportingData() { return QStringLiteral("Importing data"); }
inline QString ExportingData() { return QStringLiteral("Exporting data"); }
inline QString AddingBookmarks() { return QStringLiteral("Adding bookmarks"); }

// Export: the dialog, its frame and the format frames.
inline QString ExportDataCaption() { return QStringLiteral("Export Data"); }
inline QString Stop() { return QStringLiteral("Stop"); }
inline QString ExportFormatLabel() { return QStringLiteral("Export Format:"); }
// Three formats, where ImportFormatItems has only the first two, because a file of INSERT
// statements is read back by running it and not by the import. Code that works with the index of
// the chosen item has to keep to this order.
inline QStringList ExportFormatItems() { return {QStringLiteral("Delimited Text"), QStringLiteral("XML"), QStringLiteral("Insert Statements")}; }
inline QString OutputGroup() { return QStringLiteral("Output"); }
inline QString DirectoryLabel() { return QStringLiteral("Directory:"); }
inline QString SelectDirectoryHint() { return QStringLiteral("Select a directory"); }
inline QString SelectDirectoryTitle() { return QStringLiteral("Select a directory:"); }
inline QString CompressInZip() { return QStringLiteral("Compress file in zip format"); }
inline QString DatasetTab() { return QStringLiteral("Dataset"); }
// One blank and not an empty text. The column holds check boxes and needs no visible heading, but
// isEmpty() is false for this value, so code that treats an empty heading as missing will not
// replace it.
inline QString CheckColumn() { return QStringLiteral(" "); }
inline QString ObjectNameColumn() { return QStringLiteral("Object Name"); }
inline QString TableTypeText() { return QStringLiteral("TABLE"); }
inline QString ViewTypeText() { return QStringLiteral("VIEW"); }
// The short form that stands in a column beside TABLE and VIEW. The full words are in
// ConfirmKindCaption under 43, for sentences.
inline QString MaterializedViewTypeText() { return QStringLiteral("MVIEW"); }
inline QString SourceFieldColumn() { return QStringLiteral("Source Field"); }
inline QString TargetFieldColumn() { return QStringLiteral("Target Field"); }
inline QString SelectAllObjects() { return QStringLiteral("Select All Objects"); }
inline QString UnselectAllObjects() { return QStringLiteral("Unselect All Objects"); }
inline QString SelectAllFields() { return QStringLiteral("Select All Fields"); }
inline QString UnselectAllFields() { return QStringLiteral("Unselect All Fields"); }
// If both were the same character, a reader could not tell the end of a cell from the start of a
// quoted one. With a comma for both, the line ,a,b, could be split in more than one way. The check
// has to come before the first row is written.
inline QString DelimiterIsQualifier() { return QStringLiteral("The field delimiter and the text qualifier must be different characters."); }
inline QString SelectOutputDirectory() { return QStringLiteral("Please select an output directory."); }
inline QString TableNameEmpty() { return QStringLiteral("Table name can not be empty."); }
inline QString SelectFields() { return QStringLiteral("Please select one or more fields."); }
// Speaks of objects, while SelectFields above speaks of the fields of one object. The two
// conditions are separate: an export can have objects chosen and still have one whose fields are
// all cleared.
inline QString ChooseObjects() { return QStringLiteral("Please choose one or more table/view."); }
inline QString ExportingObject(const QString &Name) { return QStringLiteral("Exporting %1...").arg(Name); }
inline QString ExportFinished() { return QStringLiteral("Finished."); }
inline QString ExportStopped() { return QStringLiteral("Stopped."); }
// The break between the two sentences is CR LF, where other messages here use a plain LF. Code
// that splits the text at "\n" will find a CR left at the end of the first line.
inline QString FileExistsOverwrite(const QString &FileName) { return QStringLiteral("\"%1\" exists.\r\nSure to overwrite it?").arg(FileName); }
inline QString TextFilesFilter() { return QStringLiteral("Text Files (*.txt)"); }
// Offers *.sql alone. SQLFileFilter, for the editor's dialogs, adds text files and all files; the
// one letter between the two names is easy to miss.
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
// The angle brackets set the item apart from the formats that follow it in the lists. It is no
// format and must be recognised before the text is used as one. Code that checks for it should
// call this function and not repeat the literal, or a rewording would break the check.
inline QString DefaultItem() { return QStringLiteral("<default>"); }
// Means that the character is left out altogether, whereas DefaultItem leaves the choice to the
// program. The lists below start with the one that makes sense for them, so the first item is a
// usable preset in each.
inline QString NoneItem() { return QStringLiteral("<none>"); }
// The letters are not those of Qt's date formats: mm stands for the month here, while Qt writes MM
// and takes mm as minutes. The strings have to be translated or read by a formatter of their own;
// given to QDate::toString they would not yield the month.
inline QStringList DateFormatItems() { return {DefaultItem(), QStringLiteral("mm/dd/yyyy"), QStringLiteral("yyyy-mm-dd"), QStringLiteral("dd.mm.yyyy")}; }
// Minutes are written nn because mm already means the month, as the combined formats below show:
// in "mm/dd/yyyy hh:nn:ss" both occur in one string. Anyone adding a format has to keep that
// distinction.
inline QStringList TimeFormatItems() { return {DefaultItem(), QStringLiteral("hh:nn:ss")}; }
// The three formats are those of DateFormatItems in the same order, each followed by a blank and
// the time format. A date format added there will be missed here unless it is entered in both
// lists.
inline QStringList DateTimeFormatItems() { return {DefaultItem(), QStringLiteral("mm/dd/yyyy hh:nn:ss"), QStringLiteral("yyyy-mm-dd hh:nn:ss"), QStringLiteral("dd.mm.yyyy hh:nn:ss")}; }
// The euro sign is written as an escape so that the source stays plain ASCII. It is one UTF-16
// unit, so the item has length 1 like "$". With NoneItem the amount is written without a symbol.
inline QStringList CurrencySymbolItems() { return {NoneItem(), QStringLiteral("$"), QStringLiteral("\u20ac")}; }
// The item shows a name and, in brackets, the character meant, so a comma can be told from a
// period in a small font. The character has to be picked out of the item: it is the one between
// the brackets, and the whole text must not reach the file.
inline QStringList DecimalSeparatorItems() { return {DefaultItem(), QStringLiteral("Comma(,)"), QStringLiteral("Period(.)")}; }
// Starts with NoneItem and not with DefaultItem, as grouping can be left out, while a fraction
// always needs its separator. A comma chosen in both lists would make 1,234 ambiguous, and nothing
// in these lists prevents that choice.
inline QStringList ThousandSeparatorItems() { return {NoneItem(), QStringLiteral("Comma(,)"), QStringLiteral("Period(.)")}; }
// The items pair up by position with BooleanTrueItems below: 0 and 1, False and True, No and Yes,
// Off and On. A pair added to one list belongs at the same place in the other.
inline QStringList BooleanFalseItems() { return {QStringLiteral("0"), QStringLiteral("False"), QStringLiteral("No"), QStringLiteral("Off")}; }
inline QStringList BooleanTrueItems() { return {QStringLiteral("1"), QStringLiteral("True"), QStringLiteral("Yes"), QStringLiteral("On")}; }
inline QString ColumnsHeader() { return QStringLiteral("Include Columns Header"); }
inline QString RowDelimiterLabel() { return QStringLiteral("Row Delimiter:"); }
// The names of the line ends and not the characters: CRLF stands for "\r\n", CR for "\r" and LF
// for "\n". The conversion happens where the file is written, and an item left unconverted would
// put the letters into each row.
inline QStringList RowDelimiterItems() { return {QStringLiteral("CRLF"), QStringLiteral("CR"), QStringLiteral("LF")}; }
inline QString FieldDelimiterLabel() { return QStringLiteral("Field Delimiter:"); }
// The tab is shown as the two visible characters backslash and t, which takes a doubled backslash
// in the literal. Code that reads the character between the brackets works for the other items but
// has to treat this one on its own.
inline QStringList FieldDelimiterItems() { return {NoneItem(), QStringLiteral("Comma(,)"), QStringLiteral("Pipe(|)"), QStringLiteral("Semicolon(;)"), QStringLiteral("Tab(\\t)"), QStringLiteral("Colon(:)")}; }
inline QString TextQualifierLabel() { return QStringLiteral("Text Qualifier:"); }
// NoneItem writes the cells bare, so a value that contains the field delimiter or a line break can
// then no longer be read back as one cell. The chosen sign must differ from the field delimiter;
// DelimiterIsQualifier is the message for that.
inline QStringList TextQualifierItems() { return {NoneItem(), QStringLiteral("Double Quote(\")"), QStringLiteral("Single Quote(')")}; }
inline QString FieldAsAttributes() { return QStringLiteral("Field As Attributes"); }
inline QString StatementKindLabel() { return QStringLiteral("Statement Kind:"); }
inline QStringList StatementKindItems() { return {QStringLiteral("Full Insert"), QStringLiteral("Insert")}; }
inline QString QuoteIdentifier() { return QStringLiteral("Quote Identifier"); }
// Explains an option that offers no choice. Names with blanks, capitals or reserved words are read
// back correctly by a server only when quoted, so leaving the quotes off could make the exported
// statements refer to another name or fail.
inline QString QuoteIdentifierAlwaysHint() { return QStringLiteral("Names are always quoted, so every table and column name reads back as it is."); }
inline QString TableNameLabel() { return QStringLiteral("Table Name:"); }
inline QString CommitIntervalLabel() { return QStringLiteral("Commit Interval:"); }
// Export errors.
inline QString DatasetNotAssigned() { return QStringLiteral("Dataset not assigned"); }
inline QString DatasetNotInBrowseMode() { return QStringLiteral("Dataset not in browse mode"); }
// Reason is the system's own message. Creating, writing and building the archive have separate
// texts because they call for different answers: the first points to the folder or its rights, the
// second mostly to a full disk in the middle of a run.
inline QString CannotCreateFile(const QString &FileName, const QString &Reason) { return QStringLiteral("Cannot create \"%1\": %2").arg(FileName, Reason); }
inline QString CannotWriteFile(const QString &FileName, const QString &Reason) { return QStringLiteral("Cannot write \"%1\": %2").arg(FileName, Reason); }
inline QString CannotWriteArchive(const QString &FileName, const QString &Reason) { return QStringLiteral("Cannot write the archive \"%1\": %2").arg(FileName, Reason); }
inline QString NoTableNameForSQLExport() { return QStringLiteral("No tablename set for SQL Export"); }
// An UPDATE statement needs key fields for its WHERE clause. Without them it would change each row
// of the table, so the export has to stop here and must not write a statement without a condition.
inline QString NoKeyFieldsForUpdate() { return QStringLiteral("No key fields defined for update statement in SQL export"); }
inline QString ExportUnknownError() { return QStringLiteral("The export stopped on an unknown error."); }
// Kind: "hexadecimal" or "base64"; Position 1-based.
inline QString InvalidValueText(const QString &Kind, qint64 Position) { return QStringLiteral("Invalid %1 text at position %2").arg(Kind).arg(Position); }

// Query page and script-file runner.
inline QString ResultTab(int Number) { return QStringLiteral("Result %1").arg(Number); }
inline QString MessagesTab() { return QStringLiteral("Messages"); }
inline QString LoadQuery() { return QStringLiteral("Load"); }
inline QString RunQuery() { return QStringLiteral("Run"); }
inline QString RunSelection() { return QStringLiteral("Run Selection"); }
inline QString ExplainQuery() { return QStringLiteral("Explain"); }
inline QString ExplainSelection() { return QStringLiteral("Explain Selection"); }
inline QString EnterQueryName() { return QStringLiteral("Enter Query Name"); }
// Says "Query name", whereas QueryNameTaken says "A query named". Both report the same clash, the
// one at the name prompt of the query page and the other on a rename.
inline QString QueryNameExists(const QString &Name) { return QStringLiteral("Query name \"%1\" already exists.").arg(Name); }
inline QString ReadingImportFile(const QString &Name) { return QStringLiteral("Reading \"%1\"...").arg(Name); }
// "So far" marks a running count and not a total: the number of rows is not known until the last
// one has been read. The qint64 leaves room for more rows than an int can count.
inline QString ReadingRows(qint64 Rows) { return QStringLiteral("Reading rows: %1 read so far").arg(Rows); }
// Reports the request and not the end of the statement. A cancel is carried out by the server in
// its own time, and the statement may still finish before it arrives. The run is over only when
// the statement itself returns; until then the connection is not free.
inline QString QueryCancelRequested() { return QStringLiteral("Stop requested: the running statement is being cancelled."); }
// A statement can return several result sets, which come over the connection one after another.
// The next cannot be opened while rows of the current one are still to be read, so the page tells
// the user why further tabs are missing.
inline QString LaterResultSetsDeferred() { return QStringLiteral("Further result sets of the statement open when this one has been read to its end."); }
inline QString QueryCancelFailed(const QString &Message) { return QStringLiteral("The running statement could not be cancelled: %1").arg(Message); }
inline QString ConnectingTo(const QString &Name) { return QStringLiteral("Connecting to \"%1\"...").arg(Name); }
// For a connection held by a task that has no page to name. ConnectionBusy below is the form for a
// page: it gives the caption and adds that the run can be stopped there, which is not possible
// here.
inline QString ConnectionBusyElsewhere() { return QStringLiteral("The connection is in use by a running task. Wait until it ends."); }
inline QString FolderListing(const QString &Folder) { return QStringLiteral("Listing %1").arg(Folder); }
// The page cannot be closed while a call to the server is under way, since the answer would arrive
// for a page that is gone. NodeStillLoading below says the same of a tree node, where the action
// is to be tried again later.
inline QString PageStillWorking(const QString &Page) { return QStringLiteral("\"%1\" is still waiting for the server. Close it when it is done.").arg(Page); }
inline QString NodeStillLoading(const QString &Node) { return QStringLiteral("\"%1\" is still being listed. Try again when it is done.").arg(Node); }
inline QString ConnectionBusy(const QString &Page) { return QStringLiteral("The connection is in use by \"%1\". Wait until its run ends or stop it there.").arg(Page); }
inline QString ExecuteSQLFileCaption() { return QStringLiteral("Execute SQL File"); }
inline QString SQLFileLabel() { return QStringLiteral("SQL File:"); }
inline QString ExecuteFile() { return QStringLiteral("Execute"); }
// Whole seconds and the rest in thousandths, the rest filled up with zeros to three digits: 5042
// gives 5 and 42, shown as "Time: 5.042s". Without the width of 3 it would read 5.42, ten times
// the fraction. The point is part of the text, so the language setting does not change it.
inline QString ElapsedTime(qint64 Ms) { return QStringLiteral("Time: %1.%2s").arg(Ms / 1000).arg(Ms % 1000, 3, 10, QLatin1Char('0')); }

// Routine runs: the parameters dialog.
inline QString ParametersCaption() { return QStringLiteral("Parameters"); }


// The MySQL procedure and function designer.
inline QString MySQLRoutineDefinitionTab() { return QStringLiteral("Definition"); }
inline QString MySQLRoutineAdvanceTab() { return QStringLiteral("Advance"); }
inline QString MySQLRoutineParameterLabel() { return QStringLiteral("Parameter:"); }
inline QString MySQLRoutineReturnTypeLabel() { return QStringLiteral("Return Type:"); }
inline QString MySQLRoutineSecurityLabel() { return QStringLiteral("Security:"); }
inline QString MySQLRoutineDefinerLabel() { return QStringLiteral("Definer:"); }
inline QString MySQLRoutineDataAccessLabel() { return QStringLiteral("Data Access:"); }
inline QString MySQLRoutineDeterministic() { return QStringLiteral("Deterministic"); }
// The two leading blanks indent the line between BEGIN and END. MySQL takes "--" as a comment only
// when a blank or control character follows, so the blank after it must stay. A body that still
// consists of this line alone does nothing.
inline QString MySQLRoutineBodyComment() { return QStringLiteral("  -- Routine body goes here..."); }
// Execute, Alter Routine and Grant are the privileges MySQL knows for a single routine. The same
// words appear for whole databases and for the server under other function names, so a change here
// leaves those alone.
inline QString MySQLRoutineExecutePrivilege() { return QStringLiteral("Execute"); }
inline QString MySQLRoutineAlterPrivilege() { return QStringLiteral("Alter Routine"); }
inline QString MySQLRoutineGrantPrivilege() { return QStringLiteral("Grant"); }


// The data grid frame: tool bars, menus, hints and status.
inline QString DesignCaption() { return QStringLiteral("Design"); }
inline QString FilterCaption() { return QStringLiteral("Filter"); }
inline QString FilterLabel() { return QStringLiteral("Filter:"); }
inline QString SortCaption() { return QStringLiteral("Sort"); }
inline QString SortAscending() { return QStringLiteral("Ascending"); }
inline QString SortDescending() { return QStringLiteral("Descending"); }
// Clears the sorting of one column, while SortClearAll below removes it from all of them. With a
// sort over several columns the two have different results: None keeps the remaining columns in
// force.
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
// The three hints name ways of looking at the same value: as text, as a picture or as bytes. Only
// the hexadecimal view can show any content; a value that is no picture has nothing to show in the
// image view.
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
inline QString ClearCaption() { return QStringLiteral("Clear"); }
// An empty text and NULL are different values in SQL: a test for = '' finds the first, and only IS
// NULL finds the second. Oracle is the exception and stores an empty string as NULL. Hence the two
// separate commands.
inline QString SetToEmpty() { return QStringLiteral("Set To EMPTY"); }
inline QString SetToNull() { return QStringLiteral("Set To NULL"); }
inline QString ReloadDataMenu() { return QStringLiteral("Reload Data"); }
inline QString ConfirmDeleteRecords() { return QStringLiteral("Are you sure to delete the selected records?"); }
inline QString EditRecordStatus() { return QStringLiteral("Edit Record"); }
inline QString InsertRecordStatus() { return QStringLiteral("Insert Record"); }
inline QString NewRecordStatus() { return QStringLiteral("New Record"); }
// Worded as an action in progress, unlike the states around it. It belongs to the time between
// sending the row and the server's answer, when the row counts neither as stored nor as refused.
inline QString PostingRecordStatus() { return QStringLiteral("Writing the row to the server..."); }
// Both numbers are qint64 and are shown as passed, so Row has to count from 1: RowStatus(5, 120)
// gives "Row 5 of 120 total rows". For an empty result the numbers are 0 of 0 only if the code
// that calls it takes care of that.
inline QString RowStatus(qint64 Row, qint64 Total) { return QStringLiteral("Row %1 of %2 total rows").arg(Row).arg(Total); }
inline QString PageStatus(int Page, int Total) { return QStringLiteral("Page %1 of %2 total pages").arg(Page).arg(Total); }
// The fourth spelling beside NullMark "(Null)", NullValueText "NULL" and NullDefault "NULL". Each
// belongs to another control, so pick by the place of use and not by the look.
inline QString Null() { return QStringLiteral("Null"); }

// The PostgreSQL table designer.
inline QString PgFieldsTab() { return QStringLiteral("Fields"); }
// The PostgreSQL designer has its own captions even where the words equal those of the MySQL
// designer ("Indexes" is also IndexesTab). Rewording one designer thus leaves the other as it is,
// and a change for both takes two edits.
inline QString PgIndexesTab() { return QStringLiteral("Indexes"); }
inline QString PgForeignKeysTab() { return QStringLiteral("Foreign Keys"); }
inline QString PgUniquesTab() { return QStringLiteral("Uniques"); }
inline QString PgChecksTab() { return QStringLiteral("Checks"); }
inline QString PgRulesTab() { return QStringLiteral("Rules"); }
inline QString PgOptionsTab() { return QStringLiteral("Options"); }
inline QString PgCommentTab() { return QStringLiteral("Comment"); }
inline QString PgSecurityTab() { return QStringLiteral("Security"); }
inline QString PgSQLPreviewTab() { return QStringLiteral("SQL Preview"); }
// %1: "Field", "Index", "Foreign Key", "Unique", "Check", "Rule".
inline QString PgAddPart(const QString &Part) { return QStringLiteral("Add %1").arg(Part); }
inline QString PgDeletePart(const QString &Part) { return QStringLiteral("Delete %1").arg(Part); }
// These words fill PgAddPart and PgDeletePart: PgAddPart(PgUniqueWord()) gives "Add Unique". They
// are written with capitals for a button caption, which is why the questions further down spell
// their own words in lower case.
inline QString PgFieldWord() { return QStringLiteral("Field"); }
inline QString PgIndexWord() { return QStringLiteral("Index"); }
inline QString PgForeignKeyWord() { return QStringLiteral("Foreign Key"); }
inline QString PgUniqueWord() { return QStringLiteral("Unique"); }
inline QString PgCheckWord() { return QStringLiteral("Check"); }
inline QString PgRuleWord() { return QStringLiteral("Rule"); }
inline QString PgPrimaryKey() { return QStringLiteral("Primary Key"); }
inline QString PgNameColumn() { return QStringLiteral("Name"); }
inline QString PgTypeColumn() { return QStringLiteral("Type"); }
inline QString PgLengthColumn() { return QStringLiteral("Length"); }
inline QString PgDecimalsColumn() { return QStringLiteral("Decimals"); }
inline QString PgAllowNullColumn() { return QStringLiteral("Allow Null"); }
inline QString PgFieldsColumn() { return QStringLiteral("Fields"); }
inline QString PgMethodColumn() { return QStringLiteral("Method"); }
inline QString PgUniqueColumn() { return QStringLiteral("Unique"); }
inline QString PgClusteredColumn() { return QStringLiteral("Clustered"); }
inline QString PgRefSchemaColumn() { return QStringLiteral("Ref. Schema"); }
inline QString PgRefTableColumn() { return QStringLiteral("Ref. Table"); }
inline QString PgRefFieldsColumn() { return QStringLiteral("Ref. Fields"); }
inline QString PgOnDeleteColumn() { return QStringLiteral("On Delete"); }
inline QString PgOnUpdateColumn() { return QStringLiteral("On Update"); }
inline QString PgCheckColumn() { return QStringLiteral("Check"); }
inline QString PgEventColumn() { return QStringLiteral("Event"); }
// Belongs to rules: with DO INSTEAD the rule's commands replace the original statement, otherwise
// they run in addition to it. Turning the mark on a rule without commands makes the statement do
// nothing.
inline QString PgInsteadColumn() { return QStringLiteral("Instead"); }
inline QString PgFieldProperties() { return QStringLiteral("Field Properties"); }
inline QString PgFieldSecurity() { return QStringLiteral("Field Security"); }
inline QString PgIndexProperties() { return QStringLiteral("Index Properties"); }
inline QString PgForeignKeyProperties() { return QStringLiteral("Foreign Key Properties"); }
inline QString PgUniqueProperties() { return QStringLiteral("Unique Properties"); }
inline QString PgCheckProperties() { return QStringLiteral("Check Properties"); }
inline QString PgRuleProperties() { return QStringLiteral("Rule Properties"); }
inline QString PgDefaultLabel() { return QStringLiteral("Default:"); }
inline QString PgCommentLabel() { return QStringLiteral("Comment:"); }
inline QString PgDimensionsLabel() { return QStringLiteral("Dimensions:"); }
inline QString PgSchemaOfTypeLabel() { return QStringLiteral("Schema Of Type:"); }
inline QString PgTypeNameLabel() { return QStringLiteral("Type Name:"); }
inline QString PgTablespaceLabel() { return QStringLiteral("Tablespace:"); }
inline QString PgConditionLabel() { return QStringLiteral("Condition:"); }
inline QString PgDefinitionLabel() { return QStringLiteral("Definition:"); }
inline QString PgFillFactorLabel() { return QStringLiteral("Fill Factor:"); }
inline QString PgOwnerLabel() { return QStringLiteral("Owner:"); }
inline QString PgPrimaryKeyNameLabel() { return QStringLiteral("Primary Key Name:"); }
inline QString PgDeferrable() { return QStringLiteral("Deferrable"); }
// Builds on Deferrable above: PostgreSQL accepts INITIALLY DEFERRED only for a deferrable
// constraint, whose check is then put off to the end of the transaction. The mark has no meaning
// as long as Deferrable is off.
inline QString PgDeferred() { return QStringLiteral("Deferred"); }
// With MATCH FULL a key over several columns is either completely null or completely filled. The
// usual simple match lets a row through as soon as one of its columns is null, without looking at
// the others.
inline QString PgMatchFull() { return QStringLiteral("Match Full"); }
// NOT VALID adds the constraint without checking the rows already in the table; new and changed
// rows are checked at once. It makes adding a key to a large table quick and leaves the old rows
// to a later validation.
inline QString PgNotValid() { return QStringLiteral("Not Valid"); }
inline QString PgHasOids() { return QStringLiteral("Has OIDs"); }
// Items of the "Default:" box and the "Type" pick list the designer reads back.
inline QString PgDefaultNull() { return QStringLiteral("NULL"); }
// The designer reads this item back, so the text works as a value as well as a caption. It stands
// for DEFAULT '' and must not be passed on as the words themselves; compare with this function and
// not with a second literal.
inline QString PgDefaultEmptyString() { return QStringLiteral("EMPTY STRING"); }
// The angle brackets mark an entry that is no type name, like <default> in the export lists.
// PgSchemaOfTypeLabel and PgTypeNameLabel name the fields for a type given by schema and name.
// Written into a statement as a type, this text would be a syntax error.
inline QString PgObjectTypes() { return QStringLiteral("<Object Types>"); }
inline QString PgPrivilegeInsert() { return QStringLiteral("Insert"); }
inline QString PgPrivilegeSelect() { return QStringLiteral("Select"); }
inline QString PgPrivilegeUpdate() { return QStringLiteral("Update"); }
inline QString PgPrivilegeDelete() { return QStringLiteral("Delete"); }
// PostgreSQL has TRUNCATE as a table privilege of its own, apart from DELETE, so it needs a
// caption that the MySQL set lacks: there the right to truncate comes with DROP.
inline QString PgPrivilegeTruncate() { return QStringLiteral("Truncate"); }
inline QString PgPrivilegeReferences() { return QStringLiteral("References"); }
inline QString PgPrivilegeTrigger() { return QStringLiteral("Trigger"); }
// PostgreSQL function designer.
inline QString PgFuncDefinitionTab() { return QStringLiteral("Definition"); }
inline QString PgFuncAdvanceTab() { return QStringLiteral("Advance"); }
inline QString PgFuncConfigurationTab() { return QStringLiteral("Configuration"); }
inline QString PgFuncParameterLabel() { return QStringLiteral("Parameter:"); }
inline QString PgFuncReturnTypeLabel() { return QStringLiteral("Return Type:"); }
inline QString PgFuncLanguageLabel() { return QStringLiteral("Language:"); }
inline QString PgFuncVolatilityLabel() { return QStringLiteral("Volatility:"); }
inline QString PgFuncExecutionCostLabel() { return QStringLiteral("Execution Cost:"); }
inline QString PgFuncResultRowsLabel() { return QStringLiteral("Result Rows:"); }
// A function marked so runs with the rights of its owner and not of the caller. Anyone allowed to
// execute it can then do what its body does, so the mark changes who can reach the data it
// touches.
inline QString PgFuncSecurityDefiner() { return QStringLiteral("Security Definer"); }
inline QString PgFuncReturnsSet() { return QStringLiteral("Returns Set"); }
inline QString PgFuncObjectFileLabel() { return QStringLiteral("Object File:"); }
// Object file and link symbol belong to functions written in C: the first names the compiled
// library, the second the function inside it. Functions in SQL or a procedural language have a
// body in their place.
inline QString PgFuncLinkSymbolLabel() { return QStringLiteral("Link Symbol:"); }
inline QString PgFuncNullArgumentsLabel() { return QStringLiteral("Null Arguments:"); }
inline QString PgFuncAddParameter() { return QStringLiteral("Add Parameter"); }
inline QString PgFuncDeleteParameter() { return QStringLiteral("Delete Parameter"); }
inline QString PgFuncParameterColumn() { return QStringLiteral("Parameter"); }
inline QString PgFuncValueColumn() { return QStringLiteral("Value"); }
inline QString PgFuncRun() { return QStringLiteral("Run"); }
inline QString PgFuncBodyPlaceholder() { return QStringLiteral("-- Routine body goes here..."); }
// PostgreSQL replaces $libdir by its own library folder when it loads the function, so the default
// stays valid whatever the place of installation. The text ends in a slash and is only a
// beginning: the name of the library still has to follow.
inline QString PgFuncObjectFileDefault() { return QStringLiteral("$libdir/"); }
inline QString PgFuncPrivilegeExecute() { return QStringLiteral("Execute"); }
inline QString PgFuncFunctionWord() { return QStringLiteral("Function"); }
inline QString PgFuncResultCaption(int Number) { return QStringLiteral("Result %1").arg(Number); }
// Label is the caption of the field with its colon, which would look wrong inside a sentence. The
// text is copied first because remove() changes the string it is called on and Label is const:
// "Execution Cost:" with "abc" gives: Execution Cost "abc" is not a valid number.
inline QString PgFuncInvalidNumber(const QString &Label, const QString &Text) { return QStringLiteral("%1 \"%2\" is not a valid number.").arg(QString(Label).remove(u':'), Text); }
inline QString PgFuncInvalidAttribute(const QString &Text) { return QStringLiteral("\"%1\" is not a function attribute.").arg(Text); }
inline QString PgFuncInvalidSetting(const QString &Name) { return QStringLiteral("\"%1\" is not a setting name.").arg(Name); }
inline QString PgDeleteFieldQuestion(const QString &Name) { return QStringLiteral("Are you sure to delete field \"%1\"?").arg(Name); }
inline QString PgDeleteIndexQuestion(const QString &Name) { return QStringLiteral("Are you sure to delete index \"%1\"?").arg(Name); }
inline QString PgDeleteForeignKeyQuestion(const QString &Name) { return QStringLiteral("Are you sure to delete foreign key \"%1\"?").arg(Name); }
// Says "unique key", although the grid and its buttons say "Unique", since the bare word would not
// make a sentence. The other questions of this group use their part word in lower case.
inline QString PgDeleteUniqueQuestion(const QString &Name) { return QStringLiteral("Are you sure to delete unique key \"%1\"?").arg(Name); }
inline QString PgDeleteCheckQuestion(const QString &Name) { return QStringLiteral("Are you sure to delete check \"%1\"?").arg(Name); }
inline QString PgDeleteRuleQuestion(const QString &Name) { return QStringLiteral("Are you sure to delete rule \"%1\"?").arg(Name); }
// The field has lost its name, so Field has to be something the user can still recognise it by,
// such as the name it had when it was loaded. Passing the current, empty name would show a pair of
// quotation marks with nothing between them.
inline QString PgFieldWithoutName(const QString &Field) { return QStringLiteral("Field \"%1\" has no name: enter one, or delete the field to drop it.").arg(Field); }
// The markers stand in the sentence in the order %2, %1, so the arguments keep the order field,
// text: ("qty", "1o") gives: The length "1o" of field "qty" is not a whole number. The messages
// that follow turn the order round in the same way.
inline QString PgInvalidFieldLength(const QString &Field, const QString &Text) { return QStringLiteral("The length \"%2\" of field \"%1\" is not a whole number.").arg(Field, Text); }
inline QString PgInvalidFieldDecimals(const QString &Field, const QString &Text) { return QStringLiteral("The decimals \"%2\" of field \"%1\" are not a whole number.").arg(Field, Text); }
// The range is the one PostgreSQL allows for the fill factor of an index, which is what a unique
// key is built on: the share of each page, in percent, that is filled at first. 9 and 101 are
// refused like a text that is no number.
inline QString PgInvalidFillFactor(const QString &Unique, const QString &Text) { return QStringLiteral("The fill factor \"%2\" of unique key \"%1\" is not a whole number from 10 to 100.").arg(Unique, Text); }
// The action goes into the statement as bare keywords after ON DELETE or ON UPDATE and cannot be
// quoted. A text that is not one of the known actions must therefore be stopped before the
// statement is made.
inline QString PgInvalidReferentialAction(const QString &Key, const QString &Text) { return QStringLiteral("\"%2\" of foreign key \"%1\" is not a referential action.").arg(Key, Text); }
inline QString PgInvalidRuleEvent(const QString &Rule, const QString &Text) { return QStringLiteral("\"%2\" of rule \"%1\" is not an event a rule takes.").arg(Rule, Text); }

// The PostgreSQL schema and database designers.
inline QString PgGeneralTab() { return QStringLiteral("General"); }
inline QString PgConfigurationTab() { return QStringLiteral("Configuration"); }
inline QString PgNameLabel() { return QStringLiteral("Name:"); }
inline QString PgCharacterSetLabel() { return QStringLiteral("Character Set:"); }
inline QString PgTemplateLabel() { return QStringLiteral("Template:"); }
inline QString PgConnectionLimitLabel() { return QStringLiteral("Connection Limit:"); }
inline QString PgCollationLabel() { return QStringLiteral("Collation:"); }
inline QString PgClassificationLabel() { return QStringLiteral("Classification:"); }
inline QString PgAddParameter() { return QStringLiteral("Add Parameter"); }
inline QString PgDeleteParameter() { return QStringLiteral("Delete Parameter"); }
inline QString PgResetParameter() { return QStringLiteral("Reset Parameter"); }
inline QString PgUserColumn() { return QStringLiteral("User"); }
inline QString PgParameterColumn() { return QStringLiteral("Parameter"); }
inline QString PgValueColumn() { return QStringLiteral("Value"); }
// The four words cover two kinds of objects: Create applies to schemas and databases, Usage to
// schemas, and Temp and Connect to databases. Offering a word for the wrong kind leads to a GRANT
// that the server refuses.
inline QString PgPrivilegeCreate() { return QStringLiteral("Create"); }
inline QString PgPrivilegeUsage() { return QStringLiteral("Usage"); }
inline QString PgPrivilegeTemp() { return QStringLiteral("Temp"); }
inline QString PgPrivilegeConnect() { return QStringLiteral("Connect"); }
// The definition is placed behind AS in one CREATE VIEW statement. Anything after a semicolon
// would end that statement and be sent as another one of its own, so the designer has to turn down
// a second statement.
inline QString PgViewSingleQuery() { return QStringLiteral("The definition of a view must be one query: remove the statements after the first \";\"."); }
// The names are PostgreSQL's own spelling of its encodings. They are sorted as text and not by
// number, which is why LATIN10 stands between LATIN1 and LATIN2 and WIN866 after WIN1258. A new
// entry goes in by the same order.
inline QStringList PgCharacterSets() { return {QStringLiteral("BIG5"), QStringLiteral("EUC_CN"), QStringLiteral("EUC_JIS_2004"), QStringLiteral("EUC_JP"), QStringLiteral("EUC_KR"), QStringLiteral("EUC_TW"), QStringLiteral("GB18030"), QStringLiteral("GBK"), QStringLiteral("ISO_8859_5"), QStringLiteral("ISO_8859_6"), QStringLiteral("ISO_8859_7"), QStringLiteral("ISO_8859_8"), QStringLiteral("JOHAB"), QStringLiteral("KOI8R"), QStringLiteral("KOI8U"), QStringLiteral("LATIN1"), QStringLiteral("LATIN10"), QStringLiteral("LATIN2"), QStringLiteral("LATIN3"), QStringLiteral("LATIN4"), QStringLiteral("LATIN5"), QStringLiteral("LATIN6"), QStringLiteral("LATIN7"), QStringLiteral("LATIN8"), QStringLiteral("LATIN9"), QStringLiteral("MULE_INTERNAL"), QStringLiteral("SHIFT_JIS_2004"), QStringLiteral("SJIS"), QStringLiteral("SQL_ASCII"), QStringLiteral("UHC"), QStringLiteral("UTF8"), QStringLiteral("WIN1250"), QStringLiteral("WIN1251"), QStringLiteral("WIN1252"), QStringLiteral("WIN1253"), QStringLiteral("WIN1254"), QStringLiteral("WIN1255"), QStringLiteral("WIN1256"), QStringLiteral("WIN1257"), QStringLiteral("WIN1258"), QStringLiteral("WIN866"), QStringLiteral("WIN874")}; }
// C and POSIX compare text by the value of its bytes and are available on each server. Other names
// depend on the locales of the machine the server runs on, so a listed name can still be refused
// there.
inline QStringList PgCollations() { return {QStringLiteral("C"), QStringLiteral("English, United States"), QStringLiteral("POSIX")}; }
// PostgreSQL sequence designer.
inline QString PgSeqIncrementByLabel() { return QStringLiteral("Increment By:"); }
inline QString PgSeqLastValueLabel() { return QStringLiteral("Last Value:"); }
inline QString PgSeqStartValueLabel() { return QStringLiteral("Start Value"); }
inline QString PgSeqMinValueLabel() { return QStringLiteral("Minimum Value:"); }
inline QString PgSeqMaxValueLabel() { return QStringLiteral("Maximum Value:"); }
inline QString PgSeqCacheSizeLabel() { return QStringLiteral("Cache Size:"); }
inline QString PgSeqCycle() { return QStringLiteral("Cycle"); }
// Ties the sequence to a column, which PgSeqTableLabel and PgSeqColumnLabel ask for: when the
// column or its table is dropped, PostgreSQL drops the sequence as well. A table without a column
// does not make a valid owner.
inline QString PgSeqOwnedBy() { return QStringLiteral("Owned By"); }
inline QString PgSeqTableLabel() { return QStringLiteral("Table:"); }
inline QString PgSeqColumnLabel() { return QStringLiteral("Column:"); }
inline QString PgSeqAdvanceTab() { return QStringLiteral("Advance"); }
// PostgreSQL role designer.
inline QString PgRoleNameLabel() { return QStringLiteral("Role Name:"); }
inline QString PgRoleExpiryDateLabel() { return QStringLiteral("Expiry Date:"); }
inline QString PgRoleCanLogin() { return QStringLiteral("Can Login"); }
inline QString PgRoleMemberOfTab() { return QStringLiteral("Member Of"); }
inline QString PgRoleNameColumn() { return QStringLiteral("Name"); }
inline QString PgRoleGrantColumn() { return QStringLiteral("Grant"); }
// The admin option lets the member grant the role to others and take it away again. It goes beyond
// the plain membership in the Grant column, so it only means something on a row where the
// membership itself is granted.
inline QString PgRoleAdminOptionColumn() { return QStringLiteral("Admin Option"); }
// With this mark the role uses the privileges of the roles it belongs to without further steps.
// Without it, the member has to switch to such a role by SET ROLE first.
inline QString PgRoleInherit() { return QStringLiteral("Inherit Privileges"); }
inline QString PgRoleSuperUser() { return QStringLiteral("Super User"); }
inline QString PgRoleCreateDatabase() { return QStringLiteral("Create Database"); }
inline QString PgRoleCreateRole() { return QStringLiteral("Create Role"); }
inline QString PgRoleUpdateSystemCatalog() { return QStringLiteral("Can Update System Catalog"); }
inline QString PgRoleUserWord() { return QStringLiteral("User"); }
inline QString PgRoleUnknownSetting(const QString &Name) { return QStringLiteral("\"%1\" is not a setting of this server.").arg(Name); }
// PostgreSQL trigger designer.
inline QString PgTrgFireLabel() { return QStringLiteral("Fire:"); }
inline QString PgTrgEventsLabel() { return QStringLiteral("Events:"); }
inline QString PgTrgInsert() { return QStringLiteral("Insert"); }
inline QString PgTrgUpdate() { return QStringLiteral("Update"); }
inline QString PgTrgDelete() { return QStringLiteral("Delete"); }
inline QString PgTrgTruncate() { return QStringLiteral("Truncate"); }
// A list of columns limits the trigger to updates that name one of them. It goes with the Update
// event alone, so the list has no place in the statement while that event is not ticked.
inline QString PgTrgUpdateOfLabel() { return QStringLiteral("Update Of:"); }
inline QString PgTrgForEachLabel() { return QStringLiteral("For Each:"); }
inline QString PgTrgFunctionLabel() { return QStringLiteral("Trigger Function:"); }
inline QString PgTrgArgumentsLabel() { return QStringLiteral("Arguments:"); }
inline QString PgTrgOnTableLabel() { return QStringLiteral("On Table:"); }
inline QString PgTrgEnabled() { return QStringLiteral("Enabled"); }
inline QString PgTrgFunctionSchemaLabel() { return QStringLiteral("Schema Of Function:"); }
inline QString PgTrgWhenLabel() { return QStringLiteral("When:"); }
// The condition is put in brackets behind WHEN, inside the CREATE TRIGGER statement. A semicolon
// would end the statement in the middle, so the text asks for its removal.
inline QString PgTrgWhenSingleCondition() { return QStringLiteral("The WHEN condition must be one expression: remove the \";\" from it."); }
inline QString PgTrgInvalidColumns(const QString &Text) { return QStringLiteral("\"%1\" is not a list of column names.").arg(Text); }
// Trigger arguments reach the function as string constants, also where they look like numbers. The
// list is therefore checked for quoted texts, while PgTrgInvalidColumns above checks for names.
inline QString PgTrgInvalidArguments(const QString &Text) { return QStringLiteral("\"%1\" is not a list of quoted arguments.").arg(Text); }
// PostgreSQL domain designer.
inline QString PgDomUnderlyingTypeSchemaLabel() { return QStringLiteral("Schema Of Underlying Type:"); }
inline QString PgDomUnderlyingTypeLabel() { return QStringLiteral("Underlying Type:"); }
inline QString PgDomLengthLabel() { return QStringLiteral("Length:"); }
inline QString PgDomScaleLabel() { return QStringLiteral("Scale:"); }
inline QString PgDomCheckLabel() { return QStringLiteral("Check:"); }
inline QString PgDomNotNull() { return QStringLiteral("Not Null"); }
// PostgreSQL type designer.
inline QString PgTypeInternalLengthLabel() { return QStringLiteral("Internal Length"); }
inline QString PgTypeAlignmentLabel() { return QStringLiteral("Alignment:"); }
inline QString PgTypeStorageLabel() { return QStringLiteral("Storage:"); }
// The same treatment of the label as in PgFuncInvalidNumber, for a value from a fixed list and not
// a number: "Storage:" with "heap" gives: Storage "heap" is not a valid value.
inline QString PgTypeInvalidChoice(const QString &Label, const QString &Text) { return QStringLiteral("%1 \"%2\" is not a valid value.").arg(QString(Label).remove(u':'), Text); }
// The three kinds need different statements and different fields: a base type has the functions
// listed below, a composite type its attributes and an enum type its labels. The order of the
// items has to agree with any code that goes by their index.
inline QStringList PgTypeKinds() { return {QStringLiteral("Base Type"), QStringLiteral("Composite Type"), QStringLiteral("Enum Type")}; }
// Seven labels in the order of PgTypeFunctionLabels below, one schema label for each function
// label: position 0 is "Schema Of Input Function:" here and "Input Function:" there. The lists
// have to grow together and in the same order, or a schema would be shown beside the wrong
// function.
inline QStringList PgTypeFunctionSchemaLabels() { return {QStringLiteral("Schema Of Input Function:"), QStringLiteral("Schema Of Output Function:"), QStringLiteral("Schema Of Receive Function:"), QStringLiteral("Schema Of Send Function:"), QStringLiteral("Schema Of Analyze Function:"), QStringLiteral("Schema Of Modifier In:"), QStringLiteral("Schema Of Modifier Out:")}; }
inline QStringList PgTypeFunctionLabels() { return {QStringLiteral("Input Function:"), QStringLiteral("Output Function:"), QStringLiteral("Receive Function:"), QStringLiteral("Send Function:"), QStringLiteral("Analyze Function:"), QStringLiteral("Modifier In:"), QStringLiteral("Modifier Out:")}; }
// Stands for an internal length that is not fixed. PostgreSQL accepts a positive number of bytes
// or the word VARIABLE here, so with this mark the number field has no say.
inline QString PgTypeVariable() { return QStringLiteral("Variable"); }
inline QString PgTypePassedByValue() { return QStringLiteral("Passed By Value"); }
inline QString PgTypeDefaultValueLabel() { return QStringLiteral("Default Value:"); }
inline QString PgTypeElementTypeSchemaLabel() { return QStringLiteral("Schema Of Element Type:"); }
inline QString PgTypeElementTypeLabel() { return QStringLiteral("Element Type:"); }
inline QString PgTypeDelimiterLabel() { return QStringLiteral("Delimiter:"); }
inline QString PgTypeAddAttribute() { return QStringLiteral("Add Attribute"); }
inline QString PgTypeDeleteAttribute() { return QStringLiteral("Delete Attribute"); }
inline QString PgTypeAttributeProperties() { return QStringLiteral("Attribute Properties"); }
inline QString PgTypeSchemaOfTypeLabel() { return QStringLiteral("Schema Of Type:"); }
inline QString PgTypeTypeNameLabel() { return QStringLiteral("Type Name:"); }
inline QString PgTypeAddLabel() { return QStringLiteral("Add Label"); }
inline QString PgTypeDeleteLabel() { return QStringLiteral("Delete Label"); }
inline QString PgTypeLabelColumn() { return QStringLiteral("Label"); }
inline QString PgTypeDeleteAttributeQuestion(const QString &Name) { return QStringLiteral("Are you sure to delete attribute '%1'?").arg(Name); }
inline QString PgTypeDeleteLabelQuestion(const QString &Name) { return QStringLiteral("Are you sure to delete label \"%1\"?").arg(Name); }
// PostgreSQL operator, operator class and aggregate designers.
inline QString PgInvalidOperatorSymbol(const QString &Text) { return QStringLiteral("\"%1\" is not an operator: an operator is made of the characters + - * / < > = ~ ! @ # % ^ & | ` ?").arg(Text); }
inline QString PgInvalidTypeName(const QString &Text) { return QStringLiteral("\"%1\" is not a type name.").arg(Text); }
// The text carries an example because the operand types are part of what identifies an operator:
// "<" alone exists for many types. The types stand in brackets after the symbol, separated by a
// comma.
inline QString PgInvalidOperatorText(const QString &Text) { return QStringLiteral("\"%1\" is not an operator with its operand types, such as <(integer,integer).").arg(Text); }
inline QString PgInvalidFunctionText(const QString &Text) { return QStringLiteral("\"%1\" is not a function with its argument types, such as btint4cmp(integer,integer).").arg(Text); }
// One message for two numberings of an operator class: operators have strategy numbers and
// functions support numbers, as in the columns PgOpcStrategyColumn and PgOpcSupportColumn. What
// each number means depends on the index method.
inline QString PgInvalidSupportNumber(const QString &Text) { return QStringLiteral("\"%1\" is not a strategy or support number.").arg(Text); }
inline QString PgOprOperatorLabel() { return QStringLiteral("Operator:"); }
inline QString PgOprLeftTypeSchemaLabel() { return QStringLiteral("Schema Of Left Type:"); }
inline QString PgOprLeftTypeLabel() { return QStringLiteral("Left Type:"); }
inline QString PgOprRightTypeSchemaLabel() { return QStringLiteral("Schema Of Right Type:"); }
inline QString PgOprRightTypeLabel() { return QStringLiteral("Right Type:"); }
inline QString PgOprFunctionSchemaLabel() { return QStringLiteral("Schema Of Function:"); }
inline QString PgOprFunctionLabel() { return QStringLiteral("Function Name:"); }
// Eight labels that pair by position with PgOprReferenceLabels below. The first two are functions
// (restrict and join) and the other six operators, so the entries of the list cannot all be looked
// up in the same catalogue.
inline QStringList PgOprReferenceSchemaLabels() { return {QStringLiteral("Schema Of Restrict Function:"), QStringLiteral("Schema Of Join Function:"), QStringLiteral("Schema Of Commutator:"), QStringLiteral("Schema Of Negator:"), QStringLiteral("Schema Of Left Sort Operator:"), QStringLiteral("Schema Of Right Sort Operator:"), QStringLiteral("Schema Of Less Than Operator:"), QStringLiteral("Schema Of Greater Than Operator:")}; }
inline QStringList PgOprReferenceLabels() { return {QStringLiteral("Restrict Function:"), QStringLiteral("Join Function:"), QStringLiteral("Commutator:"), QStringLiteral("Negator:"), QStringLiteral("Left Sort Operator:"), QStringLiteral("Right Sort Operator:"), QStringLiteral("Less Than Operator:"), QStringLiteral("Greater Than Operator:")}; }
// States that the operator can serve a hash join, and Merge below the same for a merge join. The
// server takes the word of whoever defines it: a wrong mark on an operator that does not behave
// like equality leads to wrong join results.
inline QString PgOprHash() { return QStringLiteral("Hash"); }
inline QString PgOprMerge() { return QStringLiteral("Merge"); }
inline QString PgOpcDataTypeSchemaLabel() { return QStringLiteral("Schema Of Data Type:"); }
inline QString PgOpcDataTypeLabel() { return QStringLiteral("Data Type:"); }
inline QString PgOpcStorageTypeSchemaLabel() { return QStringLiteral("Schema Of Storage Type:"); }
inline QString PgOpcStorageTypeLabel() { return QStringLiteral("Storage Type:"); }
inline QString PgOpcIndexMethodLabel() { return QStringLiteral("Index Method:"); }
// Names of index methods as they stand in the statement, hence in lower case. The method decides
// which strategy and support numbers are valid, so changing it after operators were entered calls
// for checking them again.
inline QStringList PgOpcIndexMethods() { return {QStringLiteral("btree"), QStringLiteral("hash"), QStringLiteral("gist"), QStringLiteral("gin")}; }
inline QString PgOpcDefault() { return QStringLiteral("Default"); }
inline QString PgOpcOperatorsTab() { return QStringLiteral("Operators"); }
inline QString PgOpcFunctionsTab() { return QStringLiteral("Functions"); }
inline QString PgOpcAddOperator() { return QStringLiteral("Add Operator"); }
inline QString PgOpcDeleteOperator() { return QStringLiteral("Delete Operator"); }
inline QString PgOpcAddFunction() { return QStringLiteral("Add Function"); }
inline QString PgOpcDeleteFunction() { return QStringLiteral("Delete Function"); }
inline QString PgOpcResetOperator() { return QStringLiteral("Reset Operator"); }
inline QString PgOpcResetFunction() { return QStringLiteral("Reset Function"); }
inline QString PgOpcStrategyColumn() { return QStringLiteral("Strategy No."); }
inline QString PgOpcSupportColumn() { return QStringLiteral("Support No."); }
inline QString PgOpcSchemaColumn() { return QStringLiteral("Schema"); }
inline QString PgOpcOperatorColumn() { return QStringLiteral("Operator"); }
inline QString PgOpcFunctionColumn() { return QStringLiteral("Function"); }
inline QString PgOpcRecheckColumn() { return QStringLiteral("Recheck"); }
inline QString PgOpcFamilySchemaLabel() { return QStringLiteral("Schema Of Family:"); }
inline QString PgOpcFamilyLabel() { return QStringLiteral("Family Name:"); }
inline QString PgOpcDeleteOperatorQuestion(const QString &Name) { return QStringLiteral("Are you sure to delete operator \"%1\"?").arg(Name); }
inline QString PgOpcDeleteFunctionQuestion(const QString &Name) { return QStringLiteral("Are you sure to delete function \"%1\"?").arg(Name); }
inline QString PgAggInputTypeLabel() { return QStringLiteral("Input Type:"); }
inline QString PgAggTypeColumn() { return QStringLiteral("Type"); }
inline QString PgAggAddInputType() { return QStringLiteral("Add"); }
inline QString PgAggDeleteInputType() { return QStringLiteral("Delete"); }
inline QString PgAggResetInputType() { return QStringLiteral("Reset Input Type"); }
inline QString PgAggStateTypeSchemaLabel() { return QStringLiteral("Schema Of State Type:"); }
inline QString PgAggStateTypeLabel() { return QStringLiteral("State Type:"); }
inline QString PgAggStateFunctionSchemaLabel() { return QStringLiteral("Schema Of State Function:"); }
inline QString PgAggStateFunctionLabel() { return QStringLiteral("State Function:"); }
inline QString PgAggFinalFunctionSchemaLabel() { return QStringLiteral("Schema Of Final Function:"); }
inline QString PgAggFinalFunctionLabel() { return QStringLiteral("Final Function:"); }
inline QString PgAggSortOperatorSchemaLabel() { return QStringLiteral("Schema Of Sort Operator:"); }
inline QString PgAggSortOperatorLabel() { return QStringLiteral("Sort Operator:"); }
inline QString PgAggInitialConditionLabel() { return QStringLiteral("Initial Condition:"); }
// Speaks of a row and not of a name, because the row has nothing in it that could be named. An
// empty entry in the list of types would make the statement invalid, so it must be filled or
// removed.
inline QString PgAggEmptyInputType() { return QStringLiteral("An input type row has no type: choose one, or delete the row."); }
inline QString PgAggDeleteInputTypeQuestion(const QString &Name) { return QStringLiteral("Are you sure to delete input type \"%1\"?").arg(Name); }
inline QString PgConvDefault() { return QStringLiteral("Default"); }
inline QString PgConvSourceEncodingLabel() { return QStringLiteral("Source Encoding:"); }
inline QString PgConvTargetEncodingLabel() { return QStringLiteral("Target Encoding:"); }
inline QString PgConvFunctionSchemaLabel() { return QStringLiteral("Schema Of Function:"); }
inline QString PgConvFunctionLabel() { return QStringLiteral("Function:"); }
inline QString PgTablespaceLocationLabel() { return QStringLiteral("Location:"); }
// The location is a folder on the machine of the server and not on the user's, and the text says
// so because a local path would look just as valid. PostgreSQL expects an absolute path to an
// existing folder.
inline QString PgTablespaceNeedsLocation() { return QStringLiteral("A tablespace needs a location: enter the folder on the server that holds it."); }
// For a trusted language, users without special rights may create functions too, given the usage
// privilege. An untrusted one is reserved for superusers, as its functions can reach beyond the
// database.
inline QString PgLangTrusted() { return QStringLiteral("Trusted"); }
inline QString PgLangHandlerSchemaLabel() { return QStringLiteral("Schema Of Handler:"); }
inline QString PgLangHandlerLabel() { return QStringLiteral("Handler:"); }
inline QString PgLangValidatorSchemaLabel() { return QStringLiteral("Schema Of Validator:"); }
inline QString PgLangValidatorLabel() { return QStringLiteral("Validator:"); }
inline QString PgCastInvalidType(const QString &Text) { return QStringLiteral("\"%1\" is not a type name.").arg(Text); }
inline QString PgCastSourceTypeLabel() { return QStringLiteral("Source Type:"); }
inline QString PgCastTargetTypeLabel() { return QStringLiteral("Target Type:"); }
inline QString PgCastFunctionLabel() { return QStringLiteral("Function Name:"); }
inline QString PgCastContextLabel() { return QStringLiteral("Context:"); }
inline QString PgCastSourceSchemaLabel() { return QStringLiteral("Schema Of Source Type:"); }
inline QString PgCastTargetSchemaLabel() { return QStringLiteral("Schema Of Target Type:"); }
inline QString PgMaintenanceBadOption(const QString &Option) { return QStringLiteral("\"%1\" is not an option of this command.").arg(Option); }
// Offers a way round, since the server has no statement for it: a copy under the new name and then
// a drop. Objects that use the old operator still refer to it, so the drop can be refused until
// they are changed.
inline QString PgRenameOperatorNotSupported() { return QStringLiteral("PostgreSQL cannot rename an operator: copy it under the new name and drop the old one."); }
inline QString PgRenameRoutineNotFound(const QString &Name) { return QStringLiteral("\"%1\" was not found.").arg(Name); }


inline QString DataPageNoConnection() { return QStringLiteral("The data page has no connection"); }
inline QString CannotOpenFile(const QString &Name, const QString &Reason) { return QStringLiteral("Cannot open %1: %2").arg(Name, Reason); }

// Import: the dialog and its frame.
inline QString ImportDataCaption() { return QStringLiteral("Import Data"); }
inline QString ImportFormatLabel() { return QStringLiteral("Import Format:"); }
// The items lack the "Insert Statements" of ExportFormatItems, which are not imported but run as a
// script. Index 0 and 1 mean the same format in both lists.
inline QStringList ImportFormatItems() { return {QStringLiteral("Delimited Text"), QStringLiteral("XML")}; }
inline QString InputGroup() { return QStringLiteral("Input"); }
inline QString FileNameLabel() { return QStringLiteral("File Name:"); }
inline QString SelectFileHint() { return QStringLiteral("Select a file"); }
// Ticked, the import is all or nothing: one refused row takes back the rows before it. That needs
// a table with transactions, and ImportStopNeedsTransactions is the message for one without.
// Unticked, refused rows are passed over and counted.
inline QString StopOnFirstError() { return QStringLiteral("Stop at the first refused row and import nothing"); }
// The name of the XML element that stands for one row; in a delimited file the row delimiter does
// that work. Without it the reader could not tell a row from the elements around it, so
// SelectRowIdentifier asks for it.
inline QString RowIdentifierLabel() { return QStringLiteral("Row Identifier:"); }
inline QString TargetTableLabel() { return QStringLiteral("Target Table:"); }
inline QString SelectImportFile() { return QStringLiteral("Please select an importing file."); }
inline QString SelectRowIdentifier() { return QStringLiteral("Please select a row identifier."); }
inline QString SelectTargetTable() { return QStringLiteral("Please select the target table."); }
inline QString TextCSVFilesFilter() { return QStringLiteral("Text/CSV Files (*.txt *.csv)"); }
inline QString ImportRowsProgress(qint64 Rows) { return QStringLiteral("Importing ... %1 rows read").arg(Rows); }

// Import: reading the file.
inline QString ImportNotAnInteger(const QString &Text) { return QStringLiteral("'%1' is not a valid integer value").arg(Text); }
// The texts of this group stand without a full stop and without a place, so that ImportRowError
// can put the row in front: "Row 4: '1,5x' is not a valid floating point value".
inline QString ImportNotAFloat(const QString &Text) { return QStringLiteral("'%1' is not a valid floating point value").arg(Text); }
inline QString ImportNotADate(const QString &Text) { return QStringLiteral("'%1' is not a valid date").arg(Text); }
inline QString ImportNotATime(const QString &Text) { return QStringLiteral("'%1' is not a valid time").arg(Text); }
inline QString ImportNotADateTime(const QString &Text) { return QStringLiteral("'%1' is not a valid date and time").arg(Text); }
// Differs from ImportNotADate: the text can be read, for instance as a time of day, but carries no
// date to store in a date field.
inline QString ImportNoDatePart(const QString &Text) { return QStringLiteral("'%1' holds no date").arg(Text); }
// The expected words are part of the message because the user chose them for this import. With
// "Yes" and "No" a cell holding "1" reads: '1' is not a valid Boolean value (expected 'Yes' or
// 'No').
inline QString ImportNotABoolean(const QString &Text, const QString &TrueText, const QString &FalseText) { return QStringLiteral("'%1' is not a valid Boolean value (expected '%2' or '%3')").arg(Text, TrueText, FalseText); }
// Two hexadecimal digits make one byte, so an odd count leaves half a byte over: "A1F" has 3
// digits and cannot be split. The count is reported because such a value is often simply cut off.
inline QString ImportBadHexLength(int Length) { return QStringLiteral("The hexadecimal value has an odd number of digits (%1)").arg(Length); }
inline QString ImportBadHexDigit(int Position) { return QStringLiteral("The hexadecimal value has a character that is no hexadecimal digit at position %1").arg(Position); }
inline QString ImportBadBase64(int Position) { return QStringLiteral("The base64 value is damaged at position %1").arg(Position); }
// Row counts from 0 and is shown from 1, so index 0 reads "row 1". The row given is the one where
// the quoted cell begins: the missing quotation mark makes the reader take all further rows as
// part of that cell, and the end of the file would be a useless place to point to.
inline QString ImportUnclosedQuote(int Row) { return QStringLiteral("The quoted cell that begins in row %1 is not closed before the end of the file.").arg(Row + 1); }
// The remark in brackets tells the user that the file as a whole was taken as UTF-8. The cause is
// thus mostly a single value pasted from another encoding, and choosing a different encoding for
// the whole file would damage the other values.
inline QString ImportInvalidUtf8(const QString &Field) { return QStringLiteral("The value of %1 holds bytes that are no valid UTF-8 (the rest of the file is UTF-8)").arg(Field); }
// Row again counts from 0 and is raised by one for display, as in ImportUnclosedQuote. The
// messages that take a qint64 row further down show it unchanged, so check which kind of number is
// at hand before passing it.
inline QString ImportCellTooLong(int Row) { return QStringLiteral("A cell in row %1 is longer than 2 GB.").arg(Row + 1); }
// The numbers are turned into text so that the three values go in by one call; the parser's
// message may quote parts of the file, which could contain a marker. Line and column are shown as
// passed, without an offset.
inline QString ImportXMLParseError(const QString &Message, int Line, int Column) { return QStringLiteral("The file is no well-formed XML: %1 (line %2, column %3)").arg(Message, QString::number(Line), QString::number(Column)); }
// A document type declaration can define entities that refer to other files or that grow
// enormously when they are replaced. Refusing it outright avoids both, at the price that harmless
// files with a DOCTYPE are refused as well; the text gives the reason so that the line can be
// removed.
inline QString ImportXMLDoctype() { return QStringLiteral("The XML file has a document type declaration (DOCTYPE). Such files are not read, so that nothing outside the file is fetched or expanded."); }
// Each level of nesting costs memory or stack in the reader, so the depth has a bound. The text
// gives the line at which the bound was passed and not the bound itself.
inline QString ImportXMLTooDeep(int Line) { return QStringLiteral("The XML file nests its elements too deeply (line %1).").arg(Line); }
inline QString ImportXMLUndeclaredEntity(const QString &Name) { return QStringLiteral("the entity '%1' is not declared").arg(Name); }

// Import: the run.
inline QString Importing() { return QStringLiteral("Importing"); }
inline QString ImportFinished() { return QStringLiteral("Finished."); }
inline QString ImportStopped() { return QStringLiteral("Stopped."); }
inline QString ImportRowsImported(qint64 Count) { return Count == 1 ? QStringLiteral("1 row imported.") : QStringLiteral("%1 rows imported.").arg(Count); }
// One row has a sentence of its own, as both the noun and the verb change. 0 takes the plural
// branch and gives "0 rows were refused.", so leave the line out if nothing was refused.
// ImportRowsImported is built the same way.
inline QString ImportRowsRefused(qint64 Count) { return Count == 1 ? QStringLiteral("1 row was refused.") : QStringLiteral("%1 rows were refused.").arg(Count); }
// Row is shown as passed and has to count from 1. The first half is true only after the rows
// already written were rolled back, so the message belongs behind a successful rollback and not at
// the moment the row is refused.
inline QString ImportRolledBack(qint64 Row) { return QStringLiteral("Nothing was imported: row %1 was refused.").arg(Row); }
// Engine may be empty when it is not known, and the sentence must still read well: an empty one
// gives "this non-transactional table cannot", and "MyISAM" gives "this MyISAM table cannot". The
// check comes before the first row, since such a table could not give its rows back.
inline QString ImportStopNeedsTransactions(const QString &Engine) { return QStringLiteral("\"Stop at errors\" needs a table that can undo its rows; this %1 table cannot. Nothing was imported: import without stopping at errors, or into a transactional (InnoDB) table.").arg(Engine.isEmpty() ? QStringLiteral("non-transactional") : Engine); }
// Gives no cause, so it can follow a message that does. ImportNothingImported below adds that the
// import stops at the first refused row, and ImportRolledBack above names that row as well.
inline QString ImportNothingWasImported() { return QStringLiteral("Nothing was imported."); }
inline QString ImportEndedByError() { return QStringLiteral("An error ended the run."); }
inline QString ImportNothingImported() { return QStringLiteral("Nothing was imported: the import stops at the first refused row."); }
// Rows is the ready list of numbers and More how many did not fit into it. With Count 12, Rows "3,
// 8" and More 10 the result is "Refused rows: 3, 8 and 10 more"; with More 0 nothing is added. The
// brackets round the first choice are needed, because + binds tighter than ?: and the tail would
// otherwise belong to the plural branch alone.
inline QString ImportRefusedRows(qint64 Count, const QString &Rows, qint64 More) { return (Count == 1 ? QStringLiteral("Refused row: %1").arg(Rows) : QStringLiteral("Refused rows: %1").arg(Rows)) + (More > 0 ? QStringLiteral(" and %1 more").arg(More) : QString()); }
// The number goes in first and the message second. In this order a marker inside Message does no
// harm, since no further arg call follows; turned round, the row number could end up inside the
// server's text.
inline QString ImportRowError(qint64 Row, const QString &Message) { return QStringLiteral("Row %1: %2").arg(Row).arg(Message); }
// For a server that reports success and yet counts no inserted row, as can happen with a trigger
// or a rule that discards it. There is no server error to quote in that case, so the text is
// supplied here for ImportRowError.
inline QString ImportNoRowInserted() { return QStringLiteral("The server inserted no row"); }
inline QString ImportNothingToDo() { return QStringLiteral("There is no table or no field mapping to import into."); }

// Pop-up menus of the tree and the objects list, and the list's tool bar.
inline QString KindCommand(const QString &Verb, const QString &Kind) { return Verb + QLatin1Char(' ') + Kind; }
// These words are the verbs for KindCommand, with MenuKindNoun for the kind: DesignWord and kind 8
// give "Design Table", OpenWord and kind 7 "Open Tables". An empty kind leaves the blank at the
// end of the text, so unknown numbers should be sorted out first.
inline QString NewWord() { return QStringLiteral("New"); }
inline QString OpenWord() { return QStringLiteral("Open"); }
inline QString DesignWord() { return QStringLiteral("Design"); }
inline QString DuplicateWord() { return QStringLiteral("Duplicate"); }
inline QString DeleteWord() { return QStringLiteral("Delete"); }
inline QString RenameWord() { return QStringLiteral("Rename"); }
inline QString ExecuteWord() { return QStringLiteral("Execute"); }
inline QString CompileWord() { return QStringLiteral("Compile"); }
inline QString ImportWord() { return QStringLiteral("Import"); }
inline QString ExportWord() { return QStringLiteral("Export"); }
inline QString AttachWord() { return QStringLiteral("Attach"); }
inline QString DetachWord() { return QStringLiteral("Detach"); }
inline QString PurgeDBAWord() { return QStringLiteral("Purge DBA"); }
inline QString DesignExceptionCaption() { return QStringLiteral("Design Exception"); }
// Written out in full although KindCommand could join it from OpenWord and "Connection". Rewording
// OpenWord therefore does not change it.
inline QString OpenConnection() { return QStringLiteral("Open Connection"); }
inline QString CloseConnectionCaption() { return QStringLiteral("Close Connection"); }
inline QString AttachDatabase() { return QStringLiteral("Attach Database"); }
inline QString DetachDatabase() { return QStringLiteral("Detach Database"); }
inline QString EncryptDatabase() { return QStringLiteral("Encrypt Database"); }
inline QString DecryptDatabase() { return QStringLiteral("Decrypt Database"); }
inline QString SetPrivileges() { return QStringLiteral("Set Privileges"); }
inline QString BookmarkThis() { return QStringLiteral("Bookmark This"); }
inline QString ExecuteSQLFile() { return QStringLiteral("Execute SQL File ..."); }
inline QString ImportDataEntry() { return QStringLiteral("Import Data ..."); }
inline QString ExportDataEntry() { return QStringLiteral("Export Data ..."); }
inline QString EmptyTable() { return QStringLiteral("Empty Table"); }
// Emptying and truncating both leave a table without rows, but they are separate commands: on
// several servers TRUNCATE cannot be rolled back and needs other rights than DELETE. That is why
// each has its own entry and its own question.
inline QString TruncateTable() { return QStringLiteral("Truncate Table"); }
inline QString CopyWord() { return QStringLiteral("Copy"); }
inline QString PasteWord() { return QStringLiteral("Paste"); }
inline QString Flashback() { return QStringLiteral("Flashback"); }
inline QString Purge() { return QStringLiteral("Purge"); }
inline QString PurgeRecycleBin() { return QStringLiteral("Purge Recycle Bin"); }
inline QString PurgeDBARecycleBin() { return QStringLiteral("Purge DBA Recycle Bin"); }
inline QString Maintain() { return QStringLiteral("Maintain"); }
inline QString NormalWord() { return QStringLiteral("Normal"); }
inline QString WithDebug() { return QStringLiteral("With Debug"); }
inline QString AllWord() { return QStringLiteral("All"); }
// Specification and Body are the two halves of an Oracle package, and All above covers both. They
// can be compiled one by one; a changed specification makes the body and the objects that depend
// on it invalid until they are compiled again.
inline QString SpecificationWord() { return QStringLiteral("Specification"); }
inline QString BodyWord() { return QStringLiteral("Body"); }
inline QString DisableWord() { return QStringLiteral("Disable"); }
inline QString EnableWord() { return QStringLiteral("Enable"); }
inline QString DisableAllKeys() { return QStringLiteral("Disable All Keys"); }
inline QString EnableAllKeys() { return QStringLiteral("Enable All Keys"); }
inline QString DisableAllTriggers() { return QStringLiteral("Disable All Triggers"); }
inline QString EnableAllTriggers() { return QStringLiteral("Enable All Triggers"); }
inline QString AnalyzeTable() { return QStringLiteral("Analyze Table"); }
inline QString CheckTable() { return QStringLiteral("Check Table"); }
inline QString OptimizeTable() { return QStringLiteral("Optimize Table"); }
inline QString RepairTable() { return QStringLiteral("Repair Table"); }
inline QString ReindexTable() { return QStringLiteral("Reindex Table"); }
inline QString VacuumTable() { return QStringLiteral("Vacuum Table"); }
// For Upgrade, Quick, Fast, Medium, Extended and Changed are the options of MySQL's CHECK TABLE,
// written in title case for the menu. Quick and Extended are also options of REPAIR TABLE, so the
// words are not tied to one command.
inline QString ForUpgrade() { return QStringLiteral("For Upgrade"); }
inline QString QuickWord() { return QStringLiteral("Quick"); }
inline QString FastWord() { return QStringLiteral("Fast"); }
inline QString MediumWord() { return QStringLiteral("Medium"); }
inline QString ExtendedWord() { return QStringLiteral("Extended"); }
inline QString ChangedWord() { return QStringLiteral("Changed"); }
inline QString FullWord() { return QStringLiteral("Full"); }
// Full and Freeze are options of PostgreSQL's VACUUM, each offered with and without Analyze. The
// combined entries are texts of their own and not two words joined, so they need their own
// handling when the statement is built.
inline QString FullAnalyze() { return QStringLiteral("Full Analyze"); }
inline QString FreezeWord() { return QStringLiteral("Freeze"); }
inline QString FreezeAnalyze() { return QStringLiteral("Freeze Analyze"); }
inline QString TableLock() { return QStringLiteral("Table Lock"); }
inline QString AllTriggers() { return QStringLiteral("All Triggers"); }
inline QString AllConstraints() { return QStringLiteral("All Constraints"); }
inline QString AnalyzeDatabase() { return QStringLiteral("Analyze Database"); }
inline QString ReindexDatabase() { return QStringLiteral("Reindex Database"); }
inline QString VacuumDatabase() { return QStringLiteral("Vacuum Database"); }
// The object kind a menu entry names: the singular for objects, the plural for folders and
// containers ("Open Tables", "Open Databases").
inline QString MenuKindNoun(int ItemType)
{
    // Lists the folder numbers of FolderCaption except 78, which ends in the default branch and
    // gives an empty text. There is no server kind here, so Firebird's functions and generators
    // are called "Functions" and "Sequences" in these words.
    switch (ItemType) {
    case 3: return QStringLiteral("Databases");
    case 5: return QStringLiteral("Schemas");
    case 7: return QStringLiteral("Tables");
    case 9: return QStringLiteral("Views");
    case 11: return QStringLiteral("Functions");
    case 13: return QStringLiteral("Procedures");
    case 15: return QStringLiteral("Triggers");
    case 17: return QStringLiteral("Packages");
    case 19: return QStringLiteral("Tablespaces");
    case 21: return QStringLiteral("Sequences");
    case 23: return QStringLiteral("Events");
    case 25: return QStringLiteral("Security");
    case 26: return QStringLiteral("Users");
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
    // "Java" is part of the word here and in the next two, as a menu entry has no parent node that
    // would say it. FolderCaption leaves it out for the same numbers.
    case 47: return QStringLiteral("Java Sources");
    case 49: return QStringLiteral("Java Classes");
    case 51: return QStringLiteral("Java Resources");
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
    // Everything that is no folder is looked up as an object: MenuKindNoun(8) gives "Table"
    // through ConfirmKindCaption, and 2 gives "Connection". A number unknown to both comes back
    // empty.
    default: return ConfirmKindCaption(ItemType);
    }
}

// The view and trigger designers.
inline QString DefinitionTab() { return QStringLiteral("Definition"); }
inline QString ViewDataTab() { return QStringLiteral("Data"); }
inline QString PreviewView() { return QStringLiteral("Preview"); }
inline QString ExplainView() { return QStringLiteral("Explain"); }
inline QString ViewAlgorithmLabel() { return QStringLiteral("Algorithm:"); }
inline QString DefinerLabel() { return QStringLiteral("Definer:"); }
inline QString ViewSecurityLabel() { return QStringLiteral("Security:"); }
inline QString ViewCheckOptionLabel() { return QStringLiteral("Check Option:"); }
inline QString TriggerOnLabel() { return QStringLiteral("On"); }
// The lines of a new trigger's body: BEGIN, a comment, an empty line to write on, and END. The
// empty QString is that line and no mistake in the list. END has no semicolon here, whereas
// SQLiteTriggerBodyTemplate ends in "END;".
inline QStringList TriggerBodyTemplate() { return {QStringLiteral("BEGIN"), QStringLiteral("  -- Routine body goes here..."), QString(), QStringLiteral("END")}; }
// A trigger whose definition changes is dropped and created anew, and here the second step has
// failed: the table is now without it. The user has to learn this, because rows written from now
// on no longer pass through the trigger.
inline QString TriggerRestoreFailed(const QString &Message) { return QStringLiteral("The trigger was dropped and could not be created again: %1").arg(Message); }

// The SQLite trigger designer.
inline QString SQLiteTriggerTypeLabel() { return QStringLiteral("Trigger Type:"); }
inline QString SQLiteTargetObjectLabel() { return QStringLiteral("Target Object:"); }
inline QString SQLiteFireLabel() { return QStringLiteral("Fire:"); }
inline QString SQLiteWhenLabel() { return QStringLiteral("When:"); }
inline QString SQLiteEventLabel() { return QStringLiteral("Event:"); }
inline QString SQLiteUpdateOfFieldsLabel() { return QStringLiteral("Update Of Fields:"); }
// SQLite takes the semicolon after END as part of the statement's end, so it is in the template
// here, unlike in TriggerBodyTemplate. The empty third line is again the place for the first
// statement.
inline QStringList SQLiteTriggerBodyTemplate() { return {QStringLiteral("BEGIN"), QStringLiteral("  -- Routine body goes here...  "), QString(), QStringLiteral("END;")}; }

// The Firebird view, trigger, procedure and external function designers.
inline QString FbTriggerTypeHint() { return QStringLiteral("Trigger type"); }
inline QString FbTriggerInsert() { return QStringLiteral("Insert"); }
inline QString FbTriggerUpdate() { return QStringLiteral("Update"); }
inline QString FbTriggerDelete() { return QStringLiteral("Delete"); }
// Firebird runs several triggers for the same event in the order of this number, the lowest first.
// Triggers with equal numbers have no order to rely on, so a trigger that needs another's work has
// to have the higher number.
inline QString FbTriggerPositionLabel() { return QStringLiteral("Position:"); }
inline QString FbTriggerActive() { return QStringLiteral("Active"); }
inline QString FbRoutineParameterLabel() { return QStringLiteral("Parameter:"); }
inline QString FbRoutineReturnTypeLabel() { return QStringLiteral("Return Type:"); }
inline QString FbUdfLibraryLabel() { return QStringLiteral("Library Name:"); }
// The entry point is the name of the function inside the library given above. It is looked up by
// that exact name when the function is first used, so a wrong one may show itself only then and
// not when the declaration is saved.
inline QString FbUdfEntryPointLabel() { return QStringLiteral("Entry Point:"); }
inline QString FbUdfReturnMechanismLabel() { return QStringLiteral("Return Mechanism:"); }
// FREE_IT tells Firebird to release the memory that the external function allocated for its
// result. Left off for such a function, memory is lost at each call; set for one that returns
// other memory, it can bring the server down.
inline QString FbUdfFreeIt() { return QStringLiteral("Free It"); }
inline QString FbUdfBrowse() { return QStringLiteral("..."); }
inline QString FbUdfWord() { return QStringLiteral("UDF"); }
inline QString FbProcedureWord() { return QStringLiteral("Procedure"); }

// External tools dialogs.
inline QString ExternalToolsCaption() { return QStringLiteral("External Tools"); }
inline QString ToolsGroup() { return QStringLiteral("Tools"); }
inline QString ToolTitleColumn() { return QStringLiteral("Title"); }
inline QString ToolShortCutColumn() { return QStringLiteral("ShortCut"); }
inline QString UpButton() { return QStringLiteral("Up"); }
inline QString DownButton() { return QStringLiteral("Down"); }
inline QString EditButton() { return QStringLiteral("Edit"); }
inline QString ExternalToolPropertiesCaption() { return QStringLiteral("External Tool Properties"); }
inline QString ToolTitleLabel() { return QStringLiteral("Title:"); }
inline QString ToolProgramLabel() { return QStringLiteral("Program:"); }
inline QString ToolWorkingDirLabel() { return QStringLiteral("Working Dir:"); }
inline QString ToolParametersLabel() { return QStringLiteral("Parameters:"); }
// The heading of a list with the columns MacroNameColumn and MacroDescriptionColumn. The texts
// from MacroUser on are the descriptions; the macros themselves, which are replaced in the
// parameters, are not part of this table.
inline QString ToolMacrosLabel() { return QStringLiteral("Parameters' Macros:"); }
inline QString SelectDirectory() { return QStringLiteral("Select a directory:"); }
inline QString MacroNameColumn() { return QStringLiteral("Name"); }
inline QString MacroDescriptionColumn() { return QStringLiteral("Description"); }
inline QString InsertButton() { return QStringLiteral("Insert"); }
inline QString MacroUser() { return QStringLiteral("Current user"); }
inline QString MacroPassword() { return QStringLiteral("Current user password"); }
inline QString MacroDatabase() { return QStringLiteral("Current database name"); }
inline QString MacroSchema() { return QStringLiteral("Current schema name"); }
inline QString MacroObject() { return QStringLiteral("Current object name"); }

// About box and help.
inline QString AboutCaption() { return QStringLiteral("About ..."); }
inline QString ContactUs() { return QStringLiteral("Contact Us:"); }
inline QString HelpFileMissing(const QString &Path) { return QStringLiteral("The help file \"%1\" was not found.").arg(Path); }

// Bookmark dialogs.
inline QString AddBookmarkCaption() { return QStringLiteral("Add Bookmark"); }
inline QString BookmarksCaption() { return QStringLiteral("Bookmarks"); }
inline QString BookmarkNameLabel() { return QStringLiteral("Name:"); }
inline QString BookmarkLocationLabel() { return QStringLiteral("Location:"); }
inline QString BookmarkOperateLabel() { return QStringLiteral("Operate:"); }
inline QString BookmarkNameColumn() { return QStringLiteral("Name"); }
// Texts of the Operate codes 0 to 3.
inline QStringList BookmarkOperations() { return {QStringLiteral("Design"), QStringLiteral("Open"), QStringLiteral("Execute"), QStringLiteral("Select")}; }
// Only the bookmark goes, not the object it points to. The name stands in quotation marks because
// the user chose it freely and it may read like part of the sentence.
inline QString ConfirmDeleteBookmark(const QString &Name) { return QStringLiteral("Are you sure to delete bookmark \"%1\"?").arg(Name); }

// Copying objects between connections.
inline QString CopyObjectsCaption() { return QStringLiteral("Copy Objects"); }
inline QString CopyStop() { return QStringLiteral("Stop"); }
inline QString CopyClose() { return QStringLiteral("Close"); }
inline QString CopyConfirmStop() { return QStringLiteral("Are you sure to stop copying?"); }
// Position counts from 1 so that the last object shows equal numbers: CopyingObject("a", "a_copy",
// 2, 5) gives: Copying "a" to "a_copy" (2/5) ... The numbers are made into text first, since four
// values go in by one call and the names may contain markers.
inline QString CopyingObject(const QString &Name, const QString &NewName, int Position, int Total) { return QStringLiteral("Copying \"%1\" to \"%2\" (%3/%4) ...").arg(Name, NewName, QString::number(Position), QString::number(Total)); }
inline QString CopyingData(const QString &NewName) { return QStringLiteral("Copying data to \"%1\" ...").arg(NewName); }
// A failure to read the source, before anything was made in the target. CopyFailed below is for an
// error of the copy itself, after which the target may already hold something.
inline QString CopyLoadFailed(const QString &Name, const QString &Message) { return QStringLiteral("\"%1\" could not be read: %2").arg(Name, Message); }
inline QString CopyObjectNotFound(const QString &Name) { return QStringLiteral("\"%1\" could not be read: the object was not found.").arg(Name); }
// The copy is given up although the object exists, because the part that could not be read would
// be missing from it without notice. Reason goes inside the brackets, so it should have no full
// stop of its own.
inline QString CopyDefinitionUnread(const QString &Name, const QString &Reason) { return QStringLiteral("\"%1\" is not copied: its stored definition could not be read (%2), and a copy would lose part of it.").arg(Name, Reason); }
// A copied account has no password, as the stored one is not taken over. Created unlocked, it
// could be used by anyone who knows the name; if the server cannot create it locked, it is
// therefore not created at all.
inline QString CopyUserNeedsLock(const QString &Name) { return QStringLiteral("\"%1\" is not copied: a copied account gets no password, and this server cannot create an account locked.").arg(Name); }
inline QString CopyNotAvailable(const QString &Name) { return QStringLiteral("Copying \"%1\" is not available yet.").arg(Name); }
inline QString CopyFailed(const QString &Name, const QString &Message) { return QStringLiteral("Copying \"%1\" failed: %2").arg(Name, Message); }
// The second line says that the table is empty, which is true only when the rows already written
// were taken back. It belongs to an error; after a stop by the user CopyRowsStopped is used, where
// the rows are kept.
inline QString CopyRowsFailed(const QString &NewName, qint64 Row, const QString &Message) { return QStringLiteral("Copying the rows into \"%1\" stopped at row %2: %3\nNo row was kept: the table is empty.").arg(NewName, QString::number(Row), Message); }
// The opposite result to CopyRowsFailed: the rows copied so far stay. Rows and Total are both
// given so that the user sees how much is missing: with 500 and 2000 it reads "the table keeps the
// first 500 of 2000 rows."
inline QString CopyRowsStopped(const QString &NewName, qint64 Rows, qint64 Total) { return QStringLiteral("Stopped while copying the rows into \"%1\": the table keeps the first %2 of %3 rows.").arg(NewName, QString::number(Rows), QString::number(Total)); }
// Done counts finished objects, so the one that was under way is not included: stopped during the
// third of 7 it reads "Stopped: 2 of 7 objects copied." CopyEndedByError below has the same
// numbers after an error.
inline QString CopyStopped(int Done, int Total) { return QStringLiteral("Stopped: %1 of %2 objects copied.").arg(Done).arg(Total); }
inline QString CopyEndedByError(int Done, int Total) { return QStringLiteral("The copy ended at an error: %1 of %2 objects copied.").arg(Done).arg(Total); }
// Sybase and SQL Server designers, which build no statements.
inline QString DefinitionOnlyNotice() { return QStringLiteral("This designer shows definitions only: it builds no statements for this server kind, so nothing is saved."); }
// Shown when the user tries to save, whereas DefinitionOnlyNotice above can stand on the page from
// the start. The last sentence assures the user that nothing typed was thrown away, so the page
// must not be reloaded after this message.
inline QString DefinitionOnlySave() { return QStringLiteral("Nothing was saved: this designer shows definitions only and builds no statements for this server kind. Your edits are still on the page."); }
inline QString CheckOptionBox() { return QStringLiteral("Check Option"); }
// Encrypted, Schema Binding and View Metadata are the WITH options of a T-SQL view. The first
// hides the source text: once it is set, the server no longer gives the definition back, so a
// designer cannot show it again.
inline QString EncryptedBox() { return QStringLiteral("Encrypted"); }
inline QString SchemaBindingBox() { return QStringLiteral("Schema Binding"); }
inline QString ViewMetadataBox() { return QStringLiteral("View Metadata"); }
// For a routine marked so, the server makes a new plan at each run and does not keep one. It costs
// time at each call but suits routines whose best plan depends on the values passed.
inline QString RecompileBox() { return QStringLiteral("Recompile"); }
inline QString TSQLParameterLabel() { return QStringLiteral("Parameter:"); }
inline QString TSQLReturnTypeLabel() { return QStringLiteral("Return Type:"); }
inline QString TSQLMessageTab() { return QStringLiteral("Message"); }
inline QString TSQLOnLabel() { return QStringLiteral("On"); }
inline QString UniquesTab() { return QStringLiteral("Uniques"); }
inline QString ChecksTab() { return QStringLiteral("Checks"); }
inline QString StorageTab() { return QStringLiteral("Storage"); }
inline QString TSQLRunBtn() { return QStringLiteral("Run"); }
inline QString TSQLDebugPrivilege() { return QStringLiteral("Debug"); }
// Builds the same form of caption as EnterObjectNameCaption, with the word chosen by the flag:
// true gives "Enter Function Name" and false "Enter Procedure Name". One flag is enough, since the
// T-SQL routine page knows just these two.
inline QString EnterTSQLRoutineName(bool IsFunction) { return QStringLiteral("Enter %1 Name").arg(IsFunction ? QStringLiteral("Function") : QStringLiteral("Procedure")); }
// Firebird generator, domain, exception and role designers.
inline QString FbGeneralTab() { return QStringLiteral("General"); }
inline QString FbAdvanceTab() { return QStringLiteral("Advance"); }
inline QString FbCommentTab() { return QStringLiteral("Comment"); }
inline QString FbSQLPreviewTab() { return QStringLiteral("SQL Preview"); }
inline QString FbValueLabel() { return QStringLiteral("Value:"); }
// An empty value field means two different things: for an existing generator nothing is changed,
// and for a new one it starts at 0, as FbValueStartHint says. The hint has to be chosen by whether
// the generator is already on the server.
inline QString FbValueKeptHint() { return QStringLiteral("Empty: the generator keeps its current value"); }
inline QString FbValueStartHint() { return QStringLiteral("Empty: the generator starts at 0"); }
// The limits are those of a signed 64-bit integer, from -2^63 to 2^63 - 1. One more than the upper
// limit, 9223372036854775808, is refused, although it has the same number of digits. The text goes
// into the statement as a number, so anything else has to be caught here.
inline QString FbGeneratorValueInvalid(const QString &Value) { return QStringLiteral("\"%1\" is not a valid generator value: enter a whole number from -9223372036854775808 to 9223372036854775807.").arg(Value); }
inline QString FbExceptionTextLabel() { return QStringLiteral("Exception Text:"); }
inline QString FbRoleNameLabel() { return QStringLiteral("Role Name:"); }
// Firebird has no statement for it, so the text offers the long way: copy, then drop. Keys,
// triggers and views that name the old table do not move with the copy.
inline QString FbTableRenameRefused(const QString &Table) { return QStringLiteral("Table \"%1\" keeps its name: Firebird cannot rename a table. Copy it under the new name and drop the old one instead.").arg(Table); }
// Both names are given because the user sees the old one on the page and may not know the object
// that holds the new one. It reports a check made before the rename, so nothing has been changed
// yet.
inline QString RenameNameTaken(const QString &OldName, const QString &NewName) { return QStringLiteral("\"%1\" was not renamed: \"%2\" already exists.").arg(OldName, NewName); }
// A role is renamed by making a new one and granting it what the old one had. If one of the
// privileges cannot be passed on, the new role would be weaker, so the rename is refused and the
// privilege named that stands in the way.
inline QString FbRoleRenameRefused(const QString &Role, const QString &Privilege, const QString &Object) { return QStringLiteral("Role \"%1\" is not renamed: its privilege %2 on \"%3\" cannot be granted to the new name.").arg(Role, Privilege, Object); }
inline QString FbTypeLabel() { return QStringLiteral("Type:"); }
inline QString FbSizeLabel() { return QStringLiteral("Size:"); }
inline QString FbScaleLabel() { return QStringLiteral("Scale:"); }
inline QString FbSubtypeLabel() { return QStringLiteral("Subtype:"); }
inline QString FbCharsetLabel() { return QStringLiteral("Character Set:"); }
inline QString FbCollationLabel() { return QStringLiteral("Collation:"); }
inline QString FbDefaultValueLabel() { return QStringLiteral("Default Value:"); }
inline QString FbCheckLabel() { return QStringLiteral("Check:"); }
inline QString FbNotNull() { return QStringLiteral("Not Null"); }
inline QString FbArrayLabel() { return QStringLiteral("Array:"); }
inline QString FbLowerBoundColumn() { return QStringLiteral("Lower Bound"); }
inline QString FbUpperBoundColumn() { return QStringLiteral("Upper Bound"); }
inline QString FbAddButton() { return QStringLiteral("Add"); }
inline QString FbDeleteButton() { return QStringLiteral("Delete"); }
inline QString FbUpButton() { return QStringLiteral("Up"); }
inline QString FbDownButton() { return QStringLiteral("Down"); }
inline QString FbAddBoundMenu() { return QStringLiteral("Add Bound"); }
inline QString FbDeleteBoundMenu() { return QStringLiteral("Delete Bound"); }
inline QString FbMoveUpMenu() { return QStringLiteral("Move Up"); }
inline QString FbMoveDownMenu() { return QStringLiteral("Move Down"); }
inline QString FbResetBoundMenu() { return QStringLiteral("Reset Bound"); }
inline QString FbArrayBoundInvalid(const QString &Value) { return QStringLiteral("\"%1\" is not a valid array bound: enter a whole number.").arg(Value); }
// Only a number, NULL or a context variable such as CURRENT_DATE can stand without quotation marks
// in the statement. For a numeric type any other text would be taken as a name or break the
// statement, so it is refused.
inline QString FbDomainDefaultInvalid(const QString &Value, const QString &Type) { return QStringLiteral("\"%1\" is not a valid default for a %2 domain: enter a number, NULL or a context variable.").arg(Value, Type); }
// The markers are in the order %1, %3, %2: the arguments stay value, column, type, and the
// sentence puts the type before the column. ("abc", "QTY", "INTEGER") gives: "abc" is not a valid
// default for the INTEGER column "QTY", followed by the advice.
inline QString FbColumnDefaultInvalid(const QString &Value, const QString &Column, const QString &Type) { return QStringLiteral("\"%1\" is not a valid default for the %3 column \"%2\": enter a number, NULL or a context variable.").arg(Value, Column, Type); }
// One message for type, size and array bound, because all three are written together as the type
// of the column. Value holds the part that failed, which tells the user which of them is meant.
inline QString FbColumnTypeInvalid(const QString &Value, const QString &Column) { return QStringLiteral("\"%1\" is not a valid type, size or array bound for the column \"%2\".").arg(Value, Column); }
// The server allows neither change on a column that exists, so the designer has to notice the
// difference and stop. Otherwise the save would pass over it and the page would show something the
// table does not have.
inline QString FbColumnCharsetChange(const QString &Column) { return QStringLiteral("Firebird cannot change the character set or collation of the existing column \"%1\": add a new column and copy the data into it.").arg(Column); }
// The Firebird table designer.
inline QString FbComputedByLabel() { return QStringLiteral("Computed By:"); }
inline QString FbExternalFileLabel() { return QStringLiteral("External File:"); }
inline QString FbExpressionColumn() { return QStringLiteral("Expression"); }
inline QString FbSortingColumn() { return QStringLiteral("Sorting"); }
inline QString FbActiveColumn() { return QStringLiteral("Active"); }
// Applies both ways: a stored column cannot become a computed one, and a computed one cannot be
// made to store values. The new column has to be filled by the user in the second case.
inline QString FbColumnComputedChange(const QString &Column) { return QStringLiteral("Firebird cannot turn the existing column \"%1\" into a computed column or back: add a new column instead.").arg(Column); }
// Lists the valid choices, unlike the messages for the other servers, because there are only four.
// The action is written into the statement as keywords, so no other text may get through.
inline QString FbForeignKeyActionInvalid(const QString &Value) { return QStringLiteral("\"%1\" is not a referential action: choose CASCADE, SET NULL, SET DEFAULT or NO ACTION.").arg(Value); }

// Oracle user, role, view and sequence designers.
inline QString OraGeneralTab() { return QStringLiteral("General"); }
inline QString OraSecurityTab() { return QStringLiteral("Security"); }
inline QString OraSQLPreviewTab() { return QStringLiteral("SQL Preview"); }
inline QString OraPrivilegeSelect() { return QStringLiteral("Select"); }
inline QString OraPrivilegeAlter() { return QStringLiteral("Alter"); }
inline QString OraPrivilegeDelete() { return QStringLiteral("Delete"); }
inline QString OraPrivilegeInsert() { return QStringLiteral("Insert"); }
inline QString OraPrivilegeReferences() { return QStringLiteral("References"); }
inline QString OraPrivilegeUpdate() { return QStringLiteral("Update"); }
inline QString OraPrivilegeDebug() { return QStringLiteral("Debug"); }
inline QString OraPrivilegeUnder() { return QStringLiteral("Under"); }
inline QString OraPrivilegeFlashback() { return QStringLiteral("Flashback"); }
inline QString OraPrivilegeMergeView() { return QStringLiteral("Merge View"); }
inline QString OraViewRestrictionLabel() { return QStringLiteral("Restriction:"); }
inline QString OraViewConstraintNameLabel() { return QStringLiteral("Constraint Name:"); }
inline QString OraViewForce() { return QStringLiteral("Force On Create"); }
inline QString OraRoleNameLabel() { return QStringLiteral("Role Name:"); }
inline QString OraUserNameLabel() { return QStringLiteral("User Name:"); }
inline QString OraAuthenticationLabel() { return QStringLiteral("Authentication:"); }
inline QString OraPasswordLabel() { return QStringLiteral("Password:"); }
inline QString OraConfirmPasswordLabel() { return QStringLiteral("Confirm Password:"); }
inline QString OraAuthPassword() { return QStringLiteral("Password"); }
inline QString OraAuthExternal() { return QStringLiteral("External"); }
inline QString OraAuthGlobal() { return QStringLiteral("Global"); }
// Not Identified makes a role that is enabled without a password. It is an answer of its own and
// not a missing one; External and Global leave the check to the system or the directory, and
// Package to the package named beside it.
inline QString OraAuthNotIdentified() { return QStringLiteral("Not Identified"); }
inline QString OraAuthPackage() { return QStringLiteral("Package"); }
inline QString OraPackageLabel() { return QStringLiteral("Package:"); }
inline QString OraAdminOption() { return QStringLiteral("Admin Option"); }
// The password box of a loaded account shows a placeholder, since Oracle does not give the
// password back. Taking the placeholder for real input would create the copy with a password
// nobody chose, so the user has to type one.
inline QString OraPasswordRequiredForCopy() { return QStringLiteral("Type the password of the new account: the loaded password cannot be read back, and the placeholder is never used as a password."); }
inline QString OraPackageRequired() { return QStringLiteral("Enter the package that enables the role."); }
inline QString OraExpirePassword() { return QStringLiteral("Expire Password"); }
inline QString OraDNLabel() { return QStringLiteral("DN:"); }
inline QString OraCertificateLabel() { return QStringLiteral("Certificate:"); }
inline QString OraDirectoryLabel() { return QStringLiteral("Directory:"); }
inline QString OraDefaultTablespaceLabel() { return QStringLiteral("Default Tablespace:"); }
inline QString OraTempTablespaceLabel() { return QStringLiteral("Temp Tablespace:"); }
inline QString OraProfileLabel() { return QStringLiteral("Profile:"); }
inline QString OraLockAccount() { return QStringLiteral("Lock Account"); }
inline QString OraQuotasTab() { return QStringLiteral("Quotas"); }
inline QString OraAddQuota() { return QStringLiteral("Add Quota"); }
inline QString OraDeleteQuota() { return QStringLiteral("Delete Quota"); }
inline QString OraResetQuota() { return QStringLiteral("Reset Quota"); }
inline QString OraQuotaTablespaceColumn() { return QStringLiteral("Tablespace"); }
inline QString OraQuotaColumn() { return QStringLiteral("Quota"); }
inline QString OraQuotaUnlimited() { return QStringLiteral("Unlimited"); }
// A size is digits with at most one letter for the unit: "100M" and "2048" pass, "100 MB" does
// not. The letters go from K for kilobytes up to E for exabytes. Unlimited is the word from
// OraQuotaUnlimited and needs no number. In the sentence the size comes before the tablespace,
// hence %2 before %1.
inline QString OraQuotaInvalid(const QString &Tablespace, const QString &Size) { return QStringLiteral("The quota \"%2\" on \"%1\" is not a size: enter digits with an optional K, M, G, T, P or E, or Unlimited.").arg(Tablespace, Size); }
inline QString OraQuotaTablespaceMissing() { return QStringLiteral("A quota needs a tablespace."); }
// Once a password has expired, Oracle has no statement that only takes the expiry back; a new
// password does it. Clearing the tick alone would therefore change nothing on the server, and the
// user has to choose between the two ways.
inline QString OraExpiryCannotBeCleared() { return QStringLiteral("An expired password is renewed only by setting a new one: type the new password, or tick Expire Password again."); }
inline QString OraSeqIncrementByLabel() { return QStringLiteral("Increment By:"); }
inline QString OraSeqLastNumberLabel() { return QStringLiteral("Last Number:"); }
inline QString OraSeqStartWithLabel() { return QStringLiteral("Start With:"); }
inline QString OraSeqMinValueLabel() { return QStringLiteral("Minimum Value:"); }
inline QString OraSeqMaxValueLabel() { return QStringLiteral("Maximum Value:"); }
inline QString OraSeqCacheSize() { return QStringLiteral("Cache Size:"); }
inline QString OraSeqCycle() { return QStringLiteral("Cycle"); }
inline QString OraSeqOrder() { return QStringLiteral("Order"); }
// For a field whose label ends in a colon, which is taken out of a copy of the label: "Cache
// Size:" with "ten" gives: Cache Size "ten" is not a whole number. All colons of the label go, not
// only the last one.
inline QString OraInvalidWholeNumber(const QString &Label, const QString &Text) { return QStringLiteral("%1 \"%2\" is not a whole number.").arg(QString(Label).remove(u':'), Text); }
inline QString OraSeqIncrementRequired() { return QStringLiteral("Enter the increment: a sequence cannot be saved without one."); }
// The last number of an Oracle sequence cannot be set directly; it is moved by changing the
// increment for one step. That takes the difference between the old and the new value, and a
// number of at most 18 digits fits in a signed 64-bit integer, whose largest value has 19. "To or
// from" covers a current value that is too long as well.
inline QString OraSeqCannotMove(const QString &Text) { return QStringLiteral("The last number cannot be moved to or from \"%1\": enter a whole number of at most 18 digits.").arg(Text); }
// Belongs to moving the last number: the increment is changed for that step and has to be put back
// afterwards. If that fails, the sequence goes on with the wrong step, so the user must be told
// even though the save had already failed for another reason.
inline QString OraSeqIncrementRestoreFailed(const QString &Error) { return QStringLiteral("The sequence's increment could not be put back after the failed save: %1").arg(Error); }
// Oracle procedure, function, package and trigger designers and the routine run.
inline QString OraRoutineParameterLabel() { return QStringLiteral("Parameter:"); }
inline QString OraRoutineReturnTypeLabel() { return QStringLiteral("Return Type:"); }
inline QString OraRoutineBodyComment() { return QStringLiteral("  -- Routine body goes here..."); }
inline QString OraAuthorizationLabel() { return QStringLiteral("Authorization:"); }
inline QString OraFunctionTypeLabel() { return QStringLiteral("Function Type:"); }
inline QString OraDeterministic() { return QStringLiteral("Deterministic"); }
inline QString OraParallel() { return QStringLiteral("Parallel"); }
inline QString OraImplementationType() { return QStringLiteral("Implementation Type"); }
inline QString OraPrivilegeExecute() { return QStringLiteral("Execute"); }
inline QString OraPackageDefinitionTab() { return QStringLiteral("Definition"); }
inline QString OraPackageBodyTab() { return QStringLiteral("Body"); }
// Written as a block comment, so it can stand in the source without effect until the user replaces
// it. The body has its own text below, since specification and body are two separate units in
// Oracle.
inline QString OraPackageSpecTemplate() { return QStringLiteral("/* Enter package declarations (types, exceptions, methods etc) here */"); }
inline QString OraPackageBodyTemplate() { return QStringLiteral("/* Enter package implement here */"); }
inline QString OraTriggerTypeLabel() { return QStringLiteral("Trigger Type:"); }
inline QString OraTriggerSchemaLabel() { return QStringLiteral("Schema Of Object:"); }
inline QString OraTriggerTargetLabel() { return QStringLiteral("Target Object:"); }
inline QString OraTriggerFireLabel() { return QStringLiteral("Fire:"); }
inline QString OraTriggerEventsLabel() { return QStringLiteral("Events:"); }
inline QString OraTriggerForEachLabel() { return QStringLiteral("For Each:"); }
inline QString OraTriggerConditionLabel() { return QStringLiteral("Condition:"); }
inline QString OraTriggerNestedFieldLabel() { return QStringLiteral("Nested Field:"); }
inline QString OraTriggerUpdateOfLabel() { return QStringLiteral("Update Of Fields:"); }
// NEW and OLD are the names under which a trigger reads the row after and before the change;
// REFERENCING gives them other names, which is needed when a table is itself called NEW or OLD.
// PARENT is used for triggers on nested tables.
inline QString OraTriggerReferencingNewLabel() { return QStringLiteral("Referencing NEW:"); }
inline QString OraTriggerReferencingOldLabel() { return QStringLiteral("Referencing OLD:"); }
inline QString OraTriggerReferencingParentLabel() { return QStringLiteral("Referencing PARENT:"); }
inline QString OraTriggerEnable() { return QStringLiteral("Enable"); }
inline QString OraTriggerBodyComment() { return QStringLiteral("  -- Routine body goes here...  "); }
// The events stand between the time (BEFORE, AFTER) and the ON clause, and the statement cannot be
// written without one. The check comes before the save, so the existing trigger is left as it is.
inline QString OraTriggerNoEvent() { return QStringLiteral("Tick at least one event: a trigger cannot be saved without one."); }
// Oracle commits the open transaction at each CREATE or DROP. Run needs a work table and would
// thereby make changes permanent that the user might still want to roll back, so it asks for that
// decision first.
inline QString OraRunOpenTransaction() { return QStringLiteral("Run creates and drops a work table, which would commit the open transaction: commit or roll back first."); }
// The name of the work table is made from the session's id so that two sessions do not meet in the
// same table. Without the id no such name can be made, and a fixed one could hit the table of
// another run.
inline QString OraRunNoSession() { return QStringLiteral("The session id could not be read, so Run has no work table name."); }
// The run itself is over by then; only the clean-up failed. The table is named because it stays in
// the schema until someone drops it by hand.
inline QString OraRunCleanupFailed(const QString &Table, const QString &Error) { return QStringLiteral("The work table %1 could not be dropped: %2").arg(Table, Error); }
// Run passes the values through a PL/SQL block that declares a variable for each parameter. The
// type is written into that block as it stands, so a text that does not read as a type has to be
// refused, as the next message does for names.
inline QString OraRunInvalidType(const QString &Type) { return QStringLiteral("\"%1\" is not a type Run can declare a variable of.").arg(Type); }
inline QString OraRunInvalidName(const QString &Name) { return QStringLiteral("\"%1\" is not a parameter name Run can pass a value to.").arg(Name); }
inline QString OraRunInvalidNumber(const QString &Name, const QString &Value) { return QStringLiteral("The value \"%2\" of %1 is not a number.").arg(Name, Value); }
// PL/SQL knows three states of a BOOLEAN, so NULL is a valid entry beside TRUE and FALSE. The
// words are written into the block without quotation marks, which is why 1 and 0 or Yes and No do
// not pass.
inline QString OraRunInvalidBoolean(const QString &Name, const QString &Value) { return QStringLiteral("The value \"%2\" of %1 is not TRUE, FALSE or NULL.").arg(Name, Value); }
// Oracle tablespaces, maintenance, copies and renames.
inline QString OraTsGeneralTab() { return QStringLiteral("General"); }
inline QString OraTsStorageTab() { return QStringLiteral("Storage"); }
inline QString OraTsAdvanceTab() { return QStringLiteral("Advance"); }
inline QString OraTsTypeLabel() { return QStringLiteral("Tablespace Type:"); }
inline QString OraTsDataFileTypeLabel() { return QStringLiteral("Data File Type:"); }
inline QString OraTsAddFile() { return QStringLiteral("Add File"); }
inline QString OraTsDeleteFile() { return QStringLiteral("Delete File"); }
inline QString OraTsResetFile() { return QStringLiteral("Reset Data File"); }
inline QString OraTsFileNameColumn() { return QStringLiteral("Name"); }
inline QString OraTsFileSizeColumn() { return QStringLiteral("Size"); }
inline QString OraTsReuseColumn() { return QStringLiteral("Reuse"); }
inline QString OraTsFilePropertiesGroup() { return QStringLiteral("Data File Properties"); }
inline QString OraTsAutoExtendLabel() { return QStringLiteral("Auto Extend:"); }
inline QString OraTsNextSizeLabel() { return QStringLiteral("Next Size:"); }
inline QString OraTsMaxSizeLabel() { return QStringLiteral("Max Size:"); }
inline QString OraTsBlockSizeLabel() { return QStringLiteral("Block Size:"); }
// The unit is fixed and shown behind the field, so the user enters the number alone: 8 means a
// block of 8K. The other sizes of this designer carry their own letter, as OraTsInvalidSize
// explains.
inline QString OraTsBlockSizeUnit() { return QStringLiteral("K"); }
inline QString OraTsExtentManagementGroup() { return QStringLiteral("Extent Management:"); }
inline QString OraTsModeLabel() { return QStringLiteral("Mode:"); }
inline QString OraTsLocalExtentLabel() { return QStringLiteral("Local Extent:"); }
inline QString OraTsUniformSizeLabel() { return QStringLiteral("Uniform Size:"); }
inline QString OraTsSegmentManagementLabel() { return QStringLiteral("Segment Management:"); }
inline QString OraTsStorageGroup() { return QStringLiteral("Storage:"); }
inline QString OraTsTableCompressionLabel() { return QStringLiteral("Table Compression:"); }
inline QString OraTsInitialSizeLabel() { return QStringLiteral("Initial Size:"); }
inline QString OraTsStorageNextLabel() { return QStringLiteral("Next Size:"); }
inline QString OraTsMinExtentsLabel() { return QStringLiteral("Min Extents:"); }
inline QString OraTsMaxExtentsLabel() { return QStringLiteral("Max Extents:"); }
inline QString OraTsPctIncreaseLabel() { return QStringLiteral("% Increase:"); }
inline QString OraTsMinimumExtentLabel() { return QStringLiteral("Minimum Extent:"); }
inline QString OraTsFlashbackLabel() { return QStringLiteral("Flashback:"); }
inline QString OraTsLoggingLabel() { return QStringLiteral("Logging:"); }
inline QString OraTsForceLogging() { return QStringLiteral("Force Logging"); }
inline QString OraTsOffline() { return QStringLiteral("Offline"); }
inline QString OraTsRetentionLabel() { return QStringLiteral("Retention:"); }
inline QString OraTsGroupLabel() { return QStringLiteral("Tablespace Group:"); }
inline QString OraTsConfirmDeleteFile(const QString &Name) { return QStringLiteral("Are you sure to delete data file \"%1\"?").arg(Name); }
// The same rule for a size as in OraQuotaInvalid but without Unlimited, and with the label of the
// field in front: "Next Size:" with "5 MB" gives "Next Size "5 MB" is not a size", followed by
// what is expected. Several fields can share it thanks to the label.
inline QString OraTsInvalidSize(const QString &Label, const QString &Text) { return QStringLiteral("%1 \"%2\" is not a size: enter digits with an optional K, M, G, T, P or E.").arg(QString(Label).remove(u':'), Text); }
// Some properties are fixed when the tablespace is created. The text names the field so that the
// user can set it back; for a new tablespace the same field is free.
inline QString OraTsCannotChange(const QString &Label) { return QStringLiteral("%1 of an existing tablespace cannot be changed: the server has no statement for it.").arg(QString(Label).remove(u':')); }
inline QString OraRenameNotSupported(const QString &Kind, const QString &Name) { return QStringLiteral("Oracle cannot rename the %1 \"%2\": it keeps its name.").arg(Kind, Name); }
// Oracle does not reveal the password of a role. A copy without it would be open to everyone it is
// granted to, so the role is left out and the user is sent to the designer, where a password can
// be typed.
inline QString OraCopyRolePassword(const QString &Name) { return QStringLiteral("\"%1\" is not copied: the role is identified by a password, which cannot be read back; create the copy in the role designer.").arg(Name); }
inline QString OraCopyUserPassword(const QString &Name) { return QStringLiteral("\"%1\" is not copied: the user is identified by a password, which is never copied, and this server cannot create a user without authentication; create the copy in the user designer.").arg(Name); }
// A wrapped source is unreadable text that contains the name of the unit in a form that cannot be
// changed. It can be created again only under the name it was wrapped with, so a copy under
// another one is impossible.
inline QString OraCopyWrapped(const QString &Name) { return QStringLiteral("\"%1\" is not copied: its source is wrapped, and a wrapped unit cannot be created under another name.").arg(Name); }
inline QString OraCopyLinkPassword(const QString &Name) { return QStringLiteral("\"%1\" is not copied: the link connects with a password, which the server never gives back; create the copy in the database link designer and type the password there.").arg(Name); }
// The copy is refused because two properties are unknown, and a guess could make a link that logs
// in as somebody else. DBMS_METADATA is Oracle's package for reading definitions, and it needs
// rights that not each user has.
inline QString OraCopyLinkUnknown(const QString &Name) { return QStringLiteral("\"%1\" is not copied: the server did not say whether the link is shared or which user it authenticates with (DBMS_METADATA refused its definition), so a copy could connect differently.").arg(Name); }
// CREATE DATABASE LINK takes no schema in front of the name: a dot would count as part of the
// link's own name. A private link thus lands in the schema of the user who is connected, whatever
// target was picked.
inline QString OraCopyLinkOtherSchema(const QString &Name, const QString &Schema) { return QStringLiteral("\"%1\" is not copied into \"%2\": a private database link is created in the schema of the user who creates it; connect as that user to copy it there.").arg(Name, Schema); }
// Oracle materialized view, materialized view log and Java designers.
inline QString OraDefinitionTab() { return QStringLiteral("Definition"); }
inline QString OraAdvanceTab() { return QStringLiteral("Advance"); }
inline QString OraMViewRefreshTab() { return QStringLiteral("Refresh"); }
inline QString OraCommentTab() { return QStringLiteral("Comment"); }
inline QString OraMViewBuildModeLabel() { return QStringLiteral("Build Mode:"); }
inline QString OraMViewReducedLabel() { return QStringLiteral("Reduced:"); }
inline QString OraMViewForUpdate() { return QStringLiteral("For Update"); }
inline QString OraMViewQueryRewriteLabel() { return QStringLiteral("Query Rewrite:"); }
inline QString OraMViewTablespaceLabel() { return QStringLiteral("Tablespace:"); }
inline QString OraMViewLoggingLabel() { return QStringLiteral("Logging:"); }
inline QString OraMViewPhysicalGroup() { return QStringLiteral("Physical Attributes:"); }
inline QString OraMViewPCTFreeLabel() { return QStringLiteral("% Free:"); }
inline QString OraMViewPCTUsedLabel() { return QStringLiteral("% Used:"); }
inline QString OraMViewInitTransLabel() { return QStringLiteral("Init Trans:"); }
inline QString OraMViewCompressLabel() { return QStringLiteral("Compress:"); }
inline QString OraMViewCacheLabel() { return QStringLiteral("Cache:"); }
inline QString OraMViewParallelLabel() { return QStringLiteral("Parallel:"); }
inline QString OraMViewDegree() { return QStringLiteral("Degree:"); }
inline QString OraMViewIndexGroup() { return QStringLiteral("Index:"); }
inline QString OraMViewIndexUsingLabel() { return QStringLiteral("Using:"); }
inline QString OraMViewIndexTablespaceLabel() { return QStringLiteral("Index Tablespace:"); }
inline QString OraMViewIndexInitTransLabel() { return QStringLiteral("Index Init Trans:"); }
inline QString OraMViewRefreshModeLabel() { return QStringLiteral("Refresh Mode:"); }
inline QString OraMViewRefreshMethodLabel() { return QStringLiteral("Refresh Method:"); }
inline QString OraMViewStartWithLabel() { return QStringLiteral("Start With:"); }
inline QString OraMViewNextLabel() { return QStringLiteral("Next:"); }
inline QString OraMViewIntervalLabel() { return QStringLiteral("Interval:"); }
inline QString OraMViewRefreshWithLabel() { return QStringLiteral("With:"); }
inline QString OraMViewConstraintsLabel() { return QStringLiteral("Constraints:"); }
inline QString OraMViewRollbackSegmentGroup() { return QStringLiteral("Rollback Segment:"); }
inline QString OraMViewRollbackTypeLabel() { return QStringLiteral("Type:"); }
inline QString OraMViewRollbackNameLabel() { return QStringLiteral("Name:"); }
inline QString OraMViewUsingDefault() { return QStringLiteral("Using Default"); }
inline QString OraPrivilegeIndex() { return QStringLiteral("Index"); }
inline QString OraPrivilegeOnCommitRefresh() { return QStringLiteral("On Commit Refresh"); }
inline QString OraPrivilegeQueryRewrite() { return QStringLiteral("Query Rewrite"); }
// Options is a list of the settings that differ. Three ways are offered because the server can
// alter only some properties of a materialized view: undo the change, force a new creation through
// a changed query, or save under another name.
inline QString OraMViewCannotAlter(const QString &Options) { return QStringLiteral("This change cannot be made to the existing materialized view (%1). Change it back, or change the query so that the view is created anew, or save it as a copy.").arg(Options); }
inline QString OraMLogTableLabel() { return QStringLiteral("Table:"); }
inline QString OraMLogNewValuesLabel() { return QStringLiteral("New Values:"); }
inline QString OraMLogParallel() { return QStringLiteral("Parallel"); }
inline QString OraMLogWithGroup() { return QStringLiteral("With:"); }
inline QString OraMLogObjectID() { return QStringLiteral("Object ID"); }
inline QString OraMLogPrimaryKey() { return QStringLiteral("Primary Key"); }
inline QString OraMLogRowID() { return QStringLiteral("Row ID"); }
inline QString OraMLogSequence() { return QStringLiteral("Sequence"); }
inline QString OraMLogForceOnAlter() { return QStringLiteral("Force On Alter"); }
// Oracle derives the name of the log from the name of the table, so a long table name makes the
// log's name too long. Limit counts bytes and not characters: in a multi-byte character set a name
// with accented letters reaches it sooner. A shortened name would no longer be the one expected
// here.
inline QString OraMLogNameTooLong(const QString &Name, int Limit) { return QStringLiteral("The log of this table would be named \"%1\", longer than the %2 bytes the server allows for a name: the server would shorten it. Choose a table with a shorter name.").arg(Name, QString::number(Limit)); }
// A materialized view log can get further columns and options but cannot lose them. Options names
// those that were taken away or changed in another manner; dropping the log also drops the changes
// recorded in it and not yet used by a refresh.
inline QString OraMLogCannotAlter(const QString &Options) { return QStringLiteral("This change cannot be made to the existing materialized view log (%1): a log can only be extended. Change it back, or drop the log and create it anew.").arg(Options); }
inline QString OraJavaUsingLabel() { return QStringLiteral("Using:"); }
inline QString OraJavaBFile() { return QStringLiteral("BFile"); }
inline QString OraJavaLoadFromFile() { return QStringLiteral("Load From File"); }
inline QString OraJavaPlainText() { return QStringLiteral("Plain Text"); }
inline QString OraJavaLocalFileLabel() { return QStringLiteral("Local File Path:"); }
inline QString OraJavaBrowse() { return QStringLiteral("..."); }
inline QString OraJavaFileFilter() { return QStringLiteral("Java Files (*.java);;Text Files (*.txt);;All Files (*)"); }
inline QString OraJavaDirectoryLabel() { return QStringLiteral("Directory:"); }
inline QString OraJavaServerFileLabel() { return QStringLiteral("Server File Name:"); }
inline QString OraJavaInvokerRightsLabel() { return QStringLiteral("Invoker Rights:"); }
inline QString OraJavaResolverLabel() { return QStringLiteral("Resolver:"); }
inline QString OraJavaCompile() { return QStringLiteral("Compile"); }
inline QString OraJavaNoForce() { return QStringLiteral("No Force"); }
inline QString OraJavaFileUnreadable(const QString &File, const QString &Error) { return QStringLiteral("The file \"%1\" cannot be read: %2").arg(File, Error); }
// The object is in place, so this is a report and not a failed save: the page must not be treated
// as unsaved. What is left over is the work table, and it is named so that it can be dropped by
// hand.
inline QString OraJavaWorkTableNotDropped(const QString &Table, const QString &Error) { return QStringLiteral("The Java object was saved, but its work table %1 could not be dropped: %2").arg(Table, Error); }
// Oracle XML schema, directory, database link and synonym designers.
inline QString OraXMLGenerateGroup() { return QStringLiteral("Generate:"); }
inline QString OraXMLObjectTypes() { return QStringLiteral("Object Types"); }
inline QString OraXMLJavaBeans() { return QStringLiteral("Java Beans"); }
inline QString OraXMLDefaultTables() { return QStringLiteral("Default Tables"); }
inline QString OraXMLHierarchyLabel() { return QStringLiteral("Hierarchy:"); }
inline QString OraXMLOptionsGroup() { return QStringLiteral("Options:"); }
inline QString OraXMLRegisterNodocid() { return QStringLiteral("REGISTER_NODOCID"); }
inline QString OraXMLLocal() { return QStringLiteral("Local"); }
inline QString OraXMLForce() { return QStringLiteral("Force On Registration"); }
inline QString OraXMLFileFilter() { return QStringLiteral("XML Document (*.xml *.xsd *.xsl *.xslt *.dtd)"); }
inline QString OraXMLUnknownHierarchy(const QString &Name) { return QStringLiteral("\"%1\" is not a hierarchy option of DBMS_XMLSCHEMA.").arg(Name); }
// Asked before the save, since it cannot be done without deleting first and the delete takes
// objects with it. DELETE_CASCADE is the option of Oracle's DBMS_XMLSCHEMA that drops the
// generated types and tables. The last promise is kept by registering the loaded version again;
// OraXMLRestored and OraXMLGone report how that went.
inline QString OraXMLReregisterQuestion(const QString &URL) { return QStringLiteral("Saving deletes the XML schema \"%1\" with DELETE_CASCADE and registers it again. The delete drops the object types and default tables generated for the schema; the server refuses it while documents of the schema are stored or other XML schemas depend on it. If the new registration fails, the schema is registered again as it was loaded.\n\nSave now?").arg(URL); }
// The good end after a failed registration: the edit was not taken over, but the server holds the
// old schema again. It goes along with the error that made the new registration fail, as it does
// not mention that itself.
inline QString OraXMLRestored() { return QStringLiteral("The XML schema was registered again as it was loaded."); }
// The bad end: neither the new nor the old version is registered. The page still has the text,
// which is why the user is told to save again. The server's error goes on a line of its own behind
// the advice.
inline QString OraXMLGone(const QString &URL, const QString &Error) { return QStringLiteral("The XML schema \"%1\" was deleted and could not be registered again: it is no longer registered on the server. Save again to register it.\n%2").arg(URL, Error); }
inline QString OraDirectoryPathLabel() { return QStringLiteral("Directory Path:"); }
inline QString OraPrivilegeRead() { return QStringLiteral("Read"); }
inline QString OraPrivilegeWrite() { return QStringLiteral("Write"); }
inline QString OraLinkConnectStringLabel() { return QStringLiteral("Connect String:"); }
inline QString OraLinkCurrentUser() { return QStringLiteral("Current User"); }
inline QString OraLinkShared() { return QStringLiteral("Shared"); }
inline QString OraLinkAuthenticationGroup() { return QStringLiteral("Authentication:"); }
// Link definitions cannot be altered in full, so a save drops the link and creates it anew, and
// that takes the password. It has to be asked for before the drop; afterwards the old link could
// not be made again without it.
inline QString OraLinkPasswordRequired(const QString &User) { return QStringLiteral("Type the password of \"%1\" again: saving drops the link and creates it anew, and the server never gives a link's password back.").arg(User); }
// Without knowing these two properties the designer could only guess them when it creates the link
// again. The save is therefore refused before the drop, so the existing link keeps working.
// OraCopyLinkUnknown gives the same reason for a copy.
inline QString OraLinkSharedUnknown() { return QStringLiteral("The server did not say whether this link is shared or which user it authenticates with (DBMS_METADATA refused the link's definition): re-creating it could change it, so it is not saved."); }
inline QString OraLinkRestored() { return QStringLiteral("The old database link was created again as it was."); }
// The counterpart to OraLinkRestored, when the old link could not be brought back either. The page
// still holds the definition, so another save creates the link; views and synonyms that use it
// fail until then.
inline QString OraLinkGone(const QString &Name) { return QStringLiteral("The database link \"%1\" was dropped and could not be created again: it no longer exists on the server. Save again to create it.").arg(Name); }
inline QString OraSynDatabaseLinkLabel() { return QStringLiteral("Database Link:"); }
inline QString OraSynObjectSchemaLabel() { return QStringLiteral("Schema Of Object:"); }
inline QString OraSynObjectTypeLabel() { return QStringLiteral("Object Type:"); }
inline QString OraSynObjectLabel() { return QStringLiteral("Object Name:"); }
// Oracle type and operator designers.
inline QString OraTypeBodyTab() { return QStringLiteral("Body"); }
inline QString OraTypeAuthIDLabel() { return QStringLiteral("Authorization:"); }
inline QString OraTypeKindLabel() { return QStringLiteral("Type:"); }
// Ends in a colon like a label, while OraTypeSuperTypeRequired speaks of clearing "Super Type", so
// the field can be switched off. A type without a super type stands at the top of its own
// hierarchy.
inline QString OraTypeSuperType() { return QStringLiteral("Super Type:"); }
inline QString OraTypeSchemaLabel() { return QStringLiteral("Schema:"); }
inline QString OraTypeTypeNameLabel() { return QStringLiteral("Type Name:"); }
inline QString OraTypeJava() { return QStringLiteral("Java:"); }
inline QString OraTypeExternalNameLabel() { return QStringLiteral("External Name:"); }
inline QString OraTypeJavaUsingLabel() { return QStringLiteral("Using:"); }
inline QString OraTypeArraySizeLabel() { return QStringLiteral("Array Size:"); }
inline QString OraTypeDataTypeLabel() { return QStringLiteral("Data Type:"); }
inline QString OraTypeSizeLabel() { return QStringLiteral("Size:"); }
inline QString OraTypeUnitLabel() { return QStringLiteral("Unit:"); }
inline QString OraTypePrecisionLabel() { return QStringLiteral("Precision:"); }
inline QString OraTypeScaleLabel() { return QStringLiteral("Scale:"); }
inline QString OraTypeObjectSchemaLabel() { return QStringLiteral("Object Schema:"); }
inline QString OraTypeObjectNameLabel() { return QStringLiteral("Object Name:"); }
inline QString OraTypeFinal() { return QStringLiteral("Final"); }
inline QString OraTypeInstantiable() { return QStringLiteral("Instantiable"); }
// The attributes of an object type stand in brackets, so the template supplies the opening and
// closing one on lines of their own, with a comment and an empty line to write on. Attributes are
// separated by commas, and a type needs at least one.
inline QStringList OraTypeDefinitionTemplate() { return {QStringLiteral("("), QStringLiteral("  /* Enter type specification (attributes, method etc) here */"), QString(), QStringLiteral(")")}; }
// Ends in "END;" without a BEGIN, because a type body is opened by its heading, CREATE TYPE BODY
// name AS. The methods go where the comment and the empty line stand.
inline QStringList OraTypeBodyTemplate() { return {QStringLiteral("/* Enter type implement here */"), QString(), QStringLiteral("END;")}; }
inline QString OraTypeInvalidChoice(const QString &Label, const QString &Value) { return QStringLiteral("%1 \"%2\" is none of the offered choices.").arg(QString(Label).remove(u':'), Value); }
// The label is taken without its colon and in lower case, as it stands inside the sentence: "Array
// Size:" gives "Enter the array size of the element type." toLower works on the copy made here, so
// the label on the page is not touched.
inline QString OraTypeNumberRequired(const QString &Label) { return QStringLiteral("Enter the %1 of the element type.").arg(QString(Label).remove(u':').toLower()); }
inline QString OraTypeObjectRequired() { return QStringLiteral("Choose the object type of the elements."); }
inline QString OraTypeSuperTypeRequired() { return QStringLiteral("Choose the super type, or clear Super Type."); }
// This and the next two are pieces for the Drops list of OraTypeRecreateQuestion and follow the
// word "drops" there. That is why they start in lower case with "its" and have no full stop.
inline QString OraTypeDropsElement(const QString &Element) { return QStringLiteral("its element definition %1").arg(Element); }
inline QString OraTypeDropsObject() { return QStringLiteral("its object definition"); }
inline QString OraTypeDropsBody() { return QStringLiteral("its type body"); }
// The parts are joined by " and ": with the element definition NUMBER and the type body it reads
// "and drops its element definition NUMBER and its type body." An empty list would leave "drops ."
// in the sentence, so the question is to be asked only when there is something to drop.
inline QString OraTypeRecreateQuestion(const QString &Name, const QStringList &Drops) { return QStringLiteral("Saving re-creates the collection type %1 and drops %2. The server refuses the re-create while tables or other types use the type. Continue?").arg(Name, Drops.join(QStringLiteral(" and "))); }
inline QString OraOperatorBindingTab() { return QStringLiteral("Binding"); }
inline QString OraOperatorAddBinding() { return QStringLiteral("Add Binding"); }
inline QString OraOperatorDeleteBinding() { return QStringLiteral("Delete Binding"); }
inline QString OraOperatorResetBinding() { return QStringLiteral("Reset Binding"); }
inline QString OraOperatorSchemaColumn() { return QStringLiteral("Schema"); }
inline QString OraOperatorFunctionColumn() { return QStringLiteral("Function"); }
inline QString OraOperatorParameterTypesColumn() { return QStringLiteral("Parameter Types"); }
inline QString OraOperatorReturnTypesColumn() { return QStringLiteral("Return Types"); }
inline QString OraOperatorDeleteBindingQuestion(const QString &Name) { return QStringLiteral("Are you sure to delete binding '%1'?").arg(Name); }
// Row is shown as passed and so has to count from 1. The binding is named by its number because
// the function, which would serve as its name, is exactly what is missing.
inline QString OraOperatorFunctionRequired(int Row) { return QStringLiteral("Binding %1 has no function: choose its function, or delete the binding.").arg(Row); }
inline QString OraOperatorInvalidType(const QString &Text) { return QStringLiteral("\"%1\" is not a type name: enter a built-in type or a schema and a type joined with \".\".").arg(Text); }

// The Oracle table designer.
inline QString OraLoggingLabel() { return QStringLiteral("Logging:"); }
inline QString OraCompressLabel() { return QStringLiteral("Compress:"); }
inline QString OraCacheLabel() { return QStringLiteral("Cache:"); }
inline QString OraParallelDegree() { return QStringLiteral("Parallel Degree:"); }
inline QString OraRowMovement() { return QStringLiteral("Row Movement"); }
inline QString OraTemporary() { return QStringLiteral("Temporary"); }
inline QString OraUnitLabel() { return QStringLiteral("Unit:"); }
inline QString OraEnabledColumn() { return QStringLiteral("Enabled"); }
// Enable is an action and OraEnabledColumn above a state; Oracle's constraints and triggers have
// both words in use. The headings differ in one letter, so check which grid is meant before
// changing either.
inline QString OraEnableColumn() { return QStringLiteral("Enable"); }
inline QString OraInsertField() { return QStringLiteral("Insert Field"); }
inline QString OraMoveUp() { return QStringLiteral("Move Up"); }
inline QString OraMoveDown() { return QStringLiteral("Move Down"); }
inline QString OraIndexWithoutColumns(const QString &Index) { return QStringLiteral("Index \"%1\" has no fields: choose its fields, or delete the index.").arg(Index); }
// A foreign key is one clause made of three parts, and none of them can be left out. The text
// lists all three and does not say which is missing, so one message covers each incomplete key.
inline QString OraIncompleteForeignKey(const QString &Key) { return QStringLiteral("Foreign key \"%1\" needs its fields, the referenced table and the referenced fields.").arg(Key); }
// Index comes first among the arguments but second in the sentence: ("IX_A", "fast") gives: "fast"
// of index "IX_A" is not an index type. The type stands as a keyword in CREATE INDEX, so an
// unknown word must not reach the statement.
inline QString OraInvalidIndexType(const QString &Index, const QString &Text) { return QStringLiteral("\"%2\" of index \"%1\" is not an index type.").arg(Index, Text); }
} // namespace UIStrings
// clang-format on
