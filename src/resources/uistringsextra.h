/*
 * Builds the user's texts for saving connections, for changing, copying, importing and exporting
 * data, and for stopping work under way. The functions only put values into fixed sentences and
 * hold no state; the caller picks the case and answers for what the text claims, such as that
 * nothing was changed. Some return whole messages, others short phrases for use in further ones: a
 * part named by CopyForeignKeyPart fits CopyPartOf, and a list of such results fits
 * CopyPartsLeftOut. Texts with several strings are filled by one arg call, so percent signs inside
 * names or server messages are not filled again.
 */
#pragma once

// More entries of the UIStrings table, apart from uistrings.h so that a new text does not
// rebuild every file that shows one.

#include <QString>
#include <QStringList>

// clang-format off
namespace UIStrings
{
inline QString SavedPasswordUnreadable(const QString &Why) { return QStringLiteral("The saved password cannot be read in this session. %1\nIt stays saved as it is unless you type a new one or untick Save Password.").arg(Why); }
// Fits only a failure to store the password: unlike ProfileNotSaved it offers saving without it,
// which would mislead when the connection itself could not be written.
inline QString ProfileNotSavedPassword(const QString &Why) { return QStringLiteral("The connection was not saved: %1\nUntick Save Password to save it without its password, or start or unlock the desktop's keyring (its Secret Service) and press OK again.").arg(Why); }
inline QString ProfileNotSaved(const QString &Why) { return QStringLiteral("The connection was not saved: %1\nWhat you entered is kept: press OK again once this is put right, or Cancel to leave the saved connections as they are.").arg(Why); }
inline QString ViewColumnsLabel() { return QStringLiteral("&Columns:"); }
inline QString ViewColumnsHint() { return QStringLiteral("The names of the view's columns, separated by commas; empty: the query's names"); }
// The join puts quote, comma, quote between the names, and the quotes added around it close the
// ends: tr1 and tr2 become "tr1", "tr2". An empty list would still show one pair of quotes, so
// pass at least one trigger.
inline QString SQLiteRenameWithRebuild(const QString &Table, const QStringList &Triggers) { return QStringLiteral("The column renames of table \"%1\" cannot be saved together with changes that rebuild it: the rebuild creates %2 again as they are stored, naming the old column names. Save the renames first, then the other changes.").arg(Table, u'"' + Triggers.join(QStringLiteral("\", \"")) + u'"'); }
inline QString SQLiteDependentsBroken(const QString &Table, const QStringList &Dependents) { return QStringLiteral("The change to \"%1\" was undone: it would leave these naming a column or table that no longer exists:\n%2").arg(Table, Dependents.join(u'\n')); }
inline QString SQLiteViewTriggersUnread(const QString &View, const QStringList &Triggers) { return QStringLiteral("View \"%1\" is not renamed: the stored text of its triggers %2 could not be read, and dropping the view would drop them.").arg(View, u'"' + Triggers.join(QStringLiteral("\", \"")) + u'"'); }
inline QString ExportArrayNeedsAnotherFormat(const QString &Column) { return QStringLiteral("The column %1 is an array, which Firebird's INSERT statements cannot write. Nothing was exported: leave the column out, or export it as delimited text or XML, which the import reads back.").arg(Column); }
inline QString ImportArrayNeedsBoundValues(const QString &Column) { return QStringLiteral("The column %1 is an array, which only the bulk insert writes. Nothing was imported: import with the bulk insert on.").arg(Column); }
// Row is turned into text first so that one arg call takes all three values as strings. Message
// may hold a %1 of its own; filled in the same pass, it is shown untouched.
inline QString CopyRowsFailedAt(const QString &NewName, qint64 Row, const QString &Message) { return QStringLiteral("Copying the rows into \"%1\" stopped at row %2: %3").arg(NewName, QString::number(Row), Message); }
inline QString CopyRowsFailedInRows(const QString &NewName, qint64 First, qint64 Last, const QString &Message) { return QStringLiteral("Copying the rows into \"%1\" stopped at one of the rows %2 to %3: %4").arg(NewName, QString::number(First), QString::number(Last), Message); }
// Sets the rows read against the rows that arrived: Read 10 and Held 8 give "10 rows were read and
// the table holds 8". CopyRowsReadShort is for a shortfall before that, between the source and the
// reading.
inline QString CopyRowsMissing(const QString &NewName, qint64 Read, qint64 Held) { return QStringLiteral("The copy of the rows into \"%1\" does not add up: %2 rows were read and the table holds %3.").arg(NewName, QString::number(Read), QString::number(Held)); }
// The places stand out of order in the sentence: Total, as %3, comes before Read, as %2. Read 8
// and Total 10 give "the source holds 10 rows and 8 were read".
inline QString CopyRowsReadShort(const QString &NewName, qint64 Read, qint64 Total) { return QStringLiteral("The copy of the rows into \"%1\" does not add up: the source holds %3 rows and %2 were read.").arg(NewName, QString::number(Read), QString::number(Total)); }
inline QString CopyRowsNoneKept() { return QStringLiteral("No row was kept: the table is empty."); }
inline QString CopyRowsKept(qint64 Held) { return QStringLiteral("The table keeps the first %1 rows: its storage engine cannot take back rows once written.").arg(Held); }
inline QString CopyRowsHeldUnknown() { return QStringLiteral("What the table holds now could not be read."); }
inline QString CopyTargetInvalid() { return QStringLiteral("Nothing was copied: objects cannot be copied into this folder."); }
inline QString CopyTableDropped(const QString &NewName) { return QStringLiteral("The table \"%1\" made by the failed copy was dropped: nothing of it is left in the target.").arg(NewName); }
inline QString CopyTableLeft(const QString &NewName, const QString &Message) { return QStringLiteral("The table \"%1\" made by the failed copy is left in the target without all its rows, keys and triggers: dropping it failed: %2").arg(NewName, Message); }
// Has no article and no capital because CopyPartOf, CopyPartFailed and CopyPartLeftOut put their
// own before it. CopyRoutineBodyOf brings its article along and so does not fit into those.
inline QString CopyForeignKeyPart(const QString &Name) { return QStringLiteral("foreign key \"%1\"").arg(Name); }
inline QString CopyRulePart(const QString &Name) { return QStringLiteral("rule \"%1\"").arg(Name); }
inline QString CopyRoutineBodyOf(const QString &Name) { return QStringLiteral("the body of procedure \"%1\"").arg(Name); }
inline QString CopyRoutineBodyFailed(const QString &Name, const QString &Message) { return QStringLiteral("Giving the procedure \"%1\" its body failed: %2\nThe procedure is in the target with an empty body.").arg(Name, Message); }
inline QString CopyCheckPart(const QString &Name) { return QStringLiteral("check \"%1\"").arg(Name); }
// With the check ck1 and the table T2 this gives: the check "ck1" of table "T2". It ends without a
// full stop, ready to be an entry of CopyPartsLeftOut.
inline QString CopyPartOf(const QString &Part, const QString &NewName) { return QStringLiteral("the %1 of table \"%2\"").arg(Part, NewName); }
inline QString CopyPartFailed(const QString &Part, const QString &NewName, const QString &Message) { return QStringLiteral("Making the %1 of table \"%2\" failed: %3\nThe table is in the target with its rows, without it.").arg(Part, NewName, Message); }
inline QString CopyPartLeftOut(const QString &Part, const QString &NewName, const QString &Missing) { return QStringLiteral("The %1 of table \"%2\" is left out: it names the table \"%3\", which the copy did not make.").arg(Part, NewName, Missing); }
// Semicolons keep the entries apart even when a name in them holds a comma. The full stop is added
// here, so the parts come without one; an empty list would leave a sentence that names nothing.
inline QString CopyPartsLeftOut(const QStringList &Parts) { return QStringLiteral("Left out: %1.").arg(Parts.join(QStringLiteral("; "))); }
inline QString FbExternalFileChange(const QString &Table) { return QStringLiteral("Firebird cannot change the external file of the existing table \"%1\": create a new table on the other file (Save As) and copy the rows into it.").arg(Table); }
inline QString PgTablespaceLocationNotAbsolute(const QString &Location) { return QStringLiteral("The location \"%1\" is not an absolute path on the server. Nothing was changed.").arg(Location); }
inline QString PgTablespaceLocationInUse(const QString &Location, const QString &Other) { return QStringLiteral("The folder \"%1\" already holds the tablespace \"%2\". Nothing was changed.").arg(Location, Other); }
inline QString PgTablespaceFolderMissing(const QString &Location) { return QStringLiteral("The folder \"%1\" does not exist on the server. Nothing was changed.").arg(Location); }
inline QString PgTablespaceNotAFolder(const QString &Location) { return QStringLiteral("\"%1\" on the server is not a folder. Nothing was changed.").arg(Location); }
inline QString PgTablespaceRestored() { return QStringLiteral("The tablespace was created again at its old location, with its owner, comment and grants."); }
inline QString PgTablespaceGone(const QString &Name, const QString &Error) { return QStringLiteral("The tablespace \"%1\" was dropped and could not be created again at its old location: %2").arg(Name, Error); }
inline QString OraRenameOtherSchema(const QString &Kind, const QString &Name, const QString &Owner) { return QStringLiteral("Oracle renames a %1 only in your own schema: \"%2\" of %3 keeps its name. Connect as %3 to rename it.").arg(Kind, Name, Owner); }
inline QString OraRenamePublicSynonym(const QString &Name) { return QStringLiteral("Oracle cannot rename the public synonym \"%1\": it keeps its name. Create one under the new name and drop this one instead.").arg(Name); }
inline QString CopySQLiteSequenceNote(const QString &Name) { return QStringLiteral("\"%1\" is SQLite's own table and is not copied: each copied AUTOINCREMENT table takes its counter into the target's under its new name.").arg(Name); }
inline QString CopySQLiteStatisticsNote(const QString &Name) { return QStringLiteral("\"%1\" is SQLite's own table and is not copied: ANALYZE on the target gathers its statistics again.").arg(Name); }
inline QString CopySQLiteOwnTableNote(const QString &Name) { return QStringLiteral("\"%1\" is SQLite's own table and is not copied.").arg(Name); }
// Two arg calls do here because both values are numbers: each call fills the lowest place left,
// Done into %1 and then Total into %2, and digits cannot bring in a new place. The calls must keep
// this order.
inline QString CopyDoneOwnLeftOut(int Done, int Total) { return QStringLiteral("Done: %1 of %2 objects copied; the others are the database's own tables, which a copy does not make (see the list).").arg(Done).arg(Total); }
inline QString CopiedWithOther(const QString &Name) { return QStringLiteral("\"%1\" is copied with the object it belongs to.").arg(Name); }
// One column takes the singular sentence, any other count the plural: id and total give "Columns
// id, total are computed". An empty list would take the plural too, with no name in it, so call
// this with at least one column.
inline QString ImportComputedLeftOut(const QStringList &Columns) { return (Columns.size() == 1 ? QStringLiteral("Column %1 is computed by the server and was not written.") : QStringLiteral("Columns %1 are computed by the server and were not written.")).arg(Columns.join(QStringLiteral(", "))); }
// A negative Count stands for a number that is not known: -1 reads "several rows", 3 reads "3
// rows". Zero is shown as a number, so it cannot stand for unknown.
inline QString DataRowsNotToldApart(qint64 Count) { return QStringLiteral("The row was not changed: %1 rows hold the same values, and the table has no key that tells them apart, so the change would reach all of them. A primary key on the table lets one of them be changed.").arg(Count < 0 ? QStringLiteral("several") : QString::number(Count)); }
inline QString DataRowNotToldFromEqual() { return QStringLiteral("The row was stored, but the table has no key, and the server did not tell it apart from rows holding the same values, so it cannot be changed safely. Refresh the page (F5) first."); }
// Says that the row itself was stored, but not where. DataRowStoredAsAnother is for a row stored
// in the table with other values, DataRowWrittenElsewhere for one dropped while other tables were
// written. Those two also say that the row is taken off the page, which the caller must see to;
// this one does not.
inline QString DataRowStoredElsewhere() { return QStringLiteral("The server counted no row for the insert, but a trigger of the table stored the row elsewhere (in another table, or as another row), so the page cannot show it as stored. It is not stored again by a second Post: refresh the page (F5) to see what the table holds."); }
inline QString DataRowStoredAsAnother() { return QStringLiteral("The server counted no row for the insert, but a trigger of the table stored one in the table (or a table under it) with other values than those typed, or alike to a row held before, so the page cannot tell it and cannot show it as the server holds it. The row is taken off the page and is not stored again by a second Post: refresh the page (F5) to see what the table holds."); }
// Here the storing is certain and only the stored values are unread, so the row stays on the page
// as typed. In DataRowCheckStopped it is open where a trigger put the row, so that text takes it
// off.
inline QString DataRowReadBackStopped() { return QStringLiteral("The row was stored. Stop ended the reading back of it, so the page shows it as typed, not as the server holds it (defaults, numbered keys and a trigger's changes are not shown). It is not stored again by a second Post: refresh the page (F5) before changing it."); }
inline QString DataRowCheckStopped() { return QStringLiteral("The insert was sent and the server holds what it stored, but Stop ended the reading of where a trigger of the table put the row. The row is taken off the page and is not posted again; refresh the page (F5) to see what the table holds."); }
inline QString DataRowWrittenElsewhere() { return QStringLiteral("The server stored no row in the table for the insert: a trigger of the table dropped the row and wrote to other tables instead. The row is taken off the page and is not posted again, so that the trigger's writes are not repeated; refresh the page (F5) to see what the table holds."); }
inline QString ExportWholeObjectsNote() { return QStringLiteral("Every row of each checked table or view is written: a data page's filter and sort do not apply. To write some rows only, export the result of a query that selects them."); }
inline QString RowIdentifierExplained() { return QStringLiteral("It is the XML element that holds one row each time it occurs, with the row's fields as its attributes (Field As Attributes) or as its child elements. The list offers the elements of the file that look like rows; when it is empty, the file has none in that form."); }
inline QString DataWriteStopped() { return QStringLiteral("Stopped: the row was not written."); }
// The quotes here close only the outer ends: the question asked on quitting joins several captions
// with quote, comma, quote before it passes them as Pages, so Load and Save read "Load", "Save". A
// change to the quotes has to be made in that join as well.
inline QString StopWaitingWorkAndQuit(const QString &Pages) { return QStringLiteral("\"%1\" is still waiting for the server. Stop it and quit once it has stopped?").arg(Pages); }
inline QString StopWriteHint() { return QStringLiteral("Stop writing the row (Esc)"); }
// A negative Count reads as several, as in DataRowsNotToldApart. These rows do have keys, which
// only look equal as text, so the advice to add a primary key is absent here.
inline QString DataKeysShownAlike(qint64 Count) { return QStringLiteral("The row was not changed: the change would have reached %1 rows, whose keys show the same approximate number; the server's text of the number cannot tell them apart.").arg(Count < 0 ? QStringLiteral("several") : QString::number(Count)); }
} // namespace UIStrings
// clang-format on
