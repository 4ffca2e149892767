/*
 * Runs the scripts that recreate copied database objects and adjusts names inside them. A scope
 * object publishes a copy run in a per-thread pointer, so code further down the call chain can
 * fetch it through CurrentCopyRun and look up which objects belong to the run. The run is only
 * pointed to here, so it has to outlive its scope. RetargetQualifiedNames scans SQL text left to
 * right and offers each name qualified with a given container to a callback, using the small lexer
 * in the unnamed namespace. RunCopyScript hands the finished statements to the target connection.
 */
#include "core/copysupport.h"

#include "core/mconnection.h"

#include <algorithm>

void RunCopyScript(TMConnection *Target, const QStringList &Script, const QString &Delimiter,
                   const QString &Name, bool AsUnit)
{
    // An empty script means there was nothing to copy under this name, so it raises before the
    // target is touched.
    if (Script.isEmpty())
        throw Exception(UIStrings::CopyObjectNotFound(Name));
    if (AsUnit)
        Target->ExecuteScriptAsUnit(Script.join(u'\n'), Delimiter);
    else
        Target->ExecuteScript(Script.join(u'\n'), Delimiter);
}

namespace
{

// Null while no scope is active on this thread; a run set on one thread is not visible on another.
thread_local TCopyRun *CurrentRun = nullptr;

// The name without a routine's argument list.
QString WithoutArguments(const QString &Name)
{
    const qsizetype open = Name.indexOf(u'(');
    // "calc(integer)" gives "calc"; a name that itself starts with "(" is returned whole.
    return open > 0 ? Name.left(open) : Name;
}

bool IdentifierStart(QChar C)
{
    return C.isLetter() || C == u'_' || C.unicode() >= 0x80;
}

bool IdentifierPart(QChar C, TDatabaseKind Kind)
{
    Q_UNUSED(Kind);
    return IdentifierStart(C) || C.isDigit() || C == u'$';
}

// The end of the quoted text that starts at From (its opening quote Quote): past the closing
// quote. A doubled quote stands for itself; Backslash escapes the next character.
qsizetype QuotedEnd(const QString &Sql, qsizetype From, QChar Quote, bool Backslash)
{
    qsizetype i = From + 1;
    while (i < Sql.size()) {
        const QChar c = Sql.at(i);
        if (Backslash && c == u'\\') {
            // May step past the end when the text stops on a backslash; the loop then ends and the
            // text size is returned.
            i += 2;
            continue;
        }
        if (c == Quote) {
            if (i + 1 < Sql.size() && Sql.at(i + 1) == Quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // An unclosed quote extends to the end of the text.
    return Sql.size();
}

// One name at From: its end and its value (unquoted; a bare PostgreSQL name folds to lower
// case). False when no name starts there.
bool ReadName(const QString &Sql, qsizetype From, TDatabaseKind Kind, qsizetype &End,
              QString &Value)
{
    if (From >= Sql.size())
        return false;
    const QChar quote = Kind == DatabaseKind::MySQL ? u'`' : u'"';
    const QChar c = Sql.at(From);
    if (c == quote) {
        End = QuotedEnd(Sql, From, quote, false);
        // For "a""b" the end is 6, so the four characters between the outer quotes are taken and
        // the doubled quote collapses, giving a"b.
        Value = Sql.mid(From + 1, End - From - 2).replace(QString(2, quote), QString(quote));
        return true;
    }
    if (!IdentifierStart(c) && !(Kind == DatabaseKind::MySQL && c.isDigit()))
        return false;
    End = From + 1;
    while (End < Sql.size() && IdentifierPart(Sql.at(End), Kind))
        ++End;
    Value = Sql.mid(From, End - From);
    if (Kind != DatabaseKind::MySQL)
        Value = Value.toLower();
    return true;
}

} // namespace

// Kinds left empty accepts objects of any kind. A Name without arguments also finds a routine
// stored with them, and among overloads the first in Objects wins. The pointer refers into
// Objects, so it must not be kept across changes to that list.
const TCopyRunObject *TCopyRun::CopyOf(const QString &Container, const QString &Name,
                                       std::initializer_list<TItemType> Kinds) const
{
    for (const TCopyRunObject &object : Objects) {
        if (object.Container != Container)
            continue;
        if (Kinds.size() > 0 && std::find(Kinds.begin(), Kinds.end(), object.Kind) == Kinds.end())
            continue;
        if (object.Name == Name || WithoutArguments(object.Name) == Name)
            return &object;
    }
    return nullptr;
}

const TCopyRunObject *TCopyRun::TableMadeAs(const QString &TargetContainer,
                                            const QString &NewName) const
{
    for (const TCopyRunObject &object : Objects)
        if (object.Kind == ItemType::Table && object.TargetContainer == TargetContainer &&
            object.NewName == NewName)
            return &object;
    return nullptr;
}

TCopyRun *CurrentCopyRun()
{
    return CurrentRun;
}

// The previous run is saved before being replaced, so scopes can nest; they must end in reverse
// order and on the thread that opened them.
TCopyRunScope::TCopyRunScope(TCopyRun *Run) : m_previous(CurrentRun)
{
    CurrentRun = Run;
}

TCopyRunScope::~TCopyRunScope()
{
    CurrentRun = m_previous;
}

QString RenamedWithTable(const QString &PartName, const QString &OldTable, const QString &NewTable)
{
    if (OldTable.isEmpty() || OldTable == NewTable || !PartName.startsWith(OldTable))
        return PartName;
    const QString rest = PartName.mid(OldTable.size());
    // Only a whole table name or one followed by "_" counts as the prefix. With orders renamed to
    // orders2, orders_pkey becomes orders2_pkey, while ordersheet_idx stays as it is.
    if (!rest.isEmpty() && !rest.startsWith(u'_'))
        return PartName;
    return NewTable + rest;
}

// Retarget receives the part after the dot, unquoted and case-folded as ReadName does. Its result
// replaces container, dot and part together and is inserted verbatim, so it must bring its own
// qualifier and quoting. An empty result keeps the original text.
QString RetargetQualifiedNames(const QString &Sql, TDatabaseKind Kind, const QString &Container,
                               const std::function<QString(const QString &Name)> &Retarget)
{
    const bool mysql = Kind == DatabaseKind::MySQL;
    QString result;
    result.reserve(Sql.size());
    qsizetype i = 0;
    // The last character written that is not blank: a name after "." is a part, not a start.
    QChar before;
    while (i < Sql.size()) {
        const QChar c = Sql.at(i);
        const QChar next = i + 1 < Sql.size() ? Sql.at(i + 1) : QChar();
        qsizetype end = i + 1;
        if (c == u'\'' || (mysql && c == u'"')) {
            // PostgreSQL's E'...' takes backslash escapes; MySQL's strings always do.
            const bool escapes =
                mysql || (i > 0 && (Sql.at(i - 1) == u'E' || Sql.at(i - 1) == u'e'));
            end = QuotedEnd(Sql, i, c, escapes);
        } else if (c == u'-' && next == u'-') {
            end = Sql.indexOf(u'\n', i);
            end = end < 0 ? Sql.size() : end;
        } else if (c == u'/' && next == u'*') {
            end = Sql.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? Sql.size() : end + 2;
        } else if (!mysql && c == u'$' && (before.isNull() || !IdentifierPart(before, Kind))) {
            // A dollar-quoted text: $tag$ ... $tag$.
            const qsizetype close = Sql.indexOf(u'$', i + 1);
            const QString tag = close > i ? Sql.mid(i, close - i + 1) : QString();
            bool plainTag = !tag.isEmpty();
            // The tag must consist of identifier characters: in "$1 + $2" the candidate "$1 + $"
            // contains blanks, so only the first "$" is copied and scanning goes on. "$$" passes
            // with an empty tag.
            for (qsizetype k = 1; plainTag && k + 1 < tag.size(); ++k)
                plainTag = IdentifierPart(tag.at(k), Kind) && tag.at(k) != u'$';
            if (plainTag) {
                const qsizetype last = Sql.indexOf(tag, close + 1);
                end = last < 0 ? Sql.size() : last + tag.size();
            }
        } else {
            qsizetype nameEnd = 0;
            QString value;
            // A name is consumed whole even when it does not match, so "mypublic.t" is not taken
            // for "public.t".
            if (ReadName(Sql, i, Kind, nameEnd, value)) {
                end = nameEnd;
                qsizetype partEnd = 0;
                QString part;
                // The dot must follow the container directly, and a container name that itself
                // follows a dot is skipped, as in "db.public.t".
                if (before != u'.' && value == Container && nameEnd < Sql.size() &&
                    Sql.at(nameEnd) == u'.' && ReadName(Sql, nameEnd + 1, Kind, partEnd, part)) {
                    const QString replacement = Retarget(part);
                    if (!replacement.isEmpty()) {
                        result += replacement;
                        before = replacement.back();
                        i = partEnd;
                        continue;
                    }
                }
            }
        }
        result += Sql.mid(i, end - i);
        // A piece made only of blanks leaves the remembered character alone, so a dot still counts
        // when spaces separate it from the next name.
        for (qsizetype k = end - 1; k >= i; --k) {
            if (!Sql.at(k).isSpace()) {
                before = Sql.at(k);
                break;
            }
        }
        i = end;
    }
    return result;
}
