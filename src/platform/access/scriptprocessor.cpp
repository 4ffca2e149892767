/*
 * Cuts SQL text into statements in one forward scan and runs them through a connection. Splitter
 * does the scanning for both entry routes: SplitSQLScript gives it a whole script, while
 * TScriptSplitter gives it the unfinished tail plus each new piece and carries the delimiter from
 * call to call. TDBScriptProcessor keeps the script as lines, picks the dialect from its
 * connection's protocol and caches the split until text, delimiter or delimiter kind differ.
 * Execute then sends the cached statements in order. Finish has to follow the last Add, or a
 * statement without a closing delimiter is not returned.
 */
#include "platform/access/scriptprocessor.h"

TScriptDialect ScriptDialectOfProtocol(const QString &protocol)
{
    // Matches by substring in any letter case, so "MariaDB-10" gives MySQL. A name that matches
    // nothing falls through to Generic.
    const QString p = protocol.toLower();
    if (p.contains(QLatin1String("mysql")) || p.contains(QLatin1String("mariadb")))
        return TScriptDialect::MySQL;
    if (p.contains(QLatin1String("postgresql")))
        return TScriptDialect::PostgreSQL;
    if (p.contains(QLatin1String("mssql")) || p.contains(QLatin1String("sybase")))
        return TScriptDialect::SQLServer;
    if (p.contains(QLatin1String("sqlite")))
        return TScriptDialect::SQLite;
    return TScriptDialect::Generic;
}

namespace
{

// A single-use scanner: m_i is the reading position and m_start the beginning of the current
// statement. Text before m_start is finished with, either returned, dropped as empty or taken as
// SET TERM. It holds the script by reference, so the string must outlive it and stay unchanged
// during run().
class Splitter
{
public:
    // Without `final` the text is a script's beginning: the statement the text ends in is
    // left for a later call with more text (Consumed() tells where it starts).
    Splitter(const QString &script, const QString &delimiter, TScriptDialect dialect, bool setTerm,
             bool final = true)
        : m_text(script), m_n(script.size()), m_delimiter(delimiter), m_dialect(dialect),
          m_setTerm(setTerm), m_final(final)
    {
    }

    qsizetype Consumed() const { return m_start; }
    const QString &Delimiter() const { return m_delimiter; }

    QStringList run()
    {
        // The order of the tests matters. Comments go first so that a delimiter inside one does
        // not split. The delimiter goes before quotes, so with "$$" as delimiter those two
        // characters end a statement instead of opening a dollar-quoted body. An empty delimiter
        // matches nowhere, which leaves the whole text as one statement.
        while (m_i < m_n && !m_needMore) {
            const QChar c = at(m_i);
            if (skipComment())
                continue;
            if (c.isSpace()) {
                ++m_i;
                continue;
            }
            // Tried only before the statement's first code, so SET TERM in the middle of a
            // statement is ordinary text.
            if (!m_hasCode && m_setTerm && setTerm())
                continue;
            if (!m_delimiter.isEmpty() &&
                QStringView(m_text).mid(m_i, m_delimiter.size()) == m_delimiter) {
                flush(m_i);
                m_i += m_delimiter.size();
                // Moves past the delimiter even when flush() added nothing, so empty statements
                // count as consumed too.
                m_start = m_i;
                continue;
            }
            // Set before skipQuoted() moves on, so a statement that is just a quoted text still
            // counts as code.
            m_hasCode = true;
            if (skipQuoted())
                continue;
            ++m_i;
        }
        if (m_final)
            flush(m_n);
        return m_out;
    }

private:
    // Past the end this gives a null QChar, which equals none of the characters tested for, so
    // looking one or two places ahead needs no bounds check. A negative index is not caught:
    // callers that look back check m_i first.
    QChar at(qsizetype i) const { return i < m_n ? m_text[i] : QChar(); }
    static bool isIdent(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

    void flush(qsizetype end)
    {
        // Comments alone leave m_hasCode false and are dropped. Comments before or within code
        // stay in the statement, as the cut starts at m_start.
        if (m_hasCode) {
            const QString statement = m_text.mid(m_start, end - m_start).trimmed();
            if (!statement.isEmpty())
                m_out.append(statement);
        }
        m_hasCode = false;
    }

    void skipToLineEnd()
    {
        // Stops on the line feed itself, which run() then skips as a blank.
        while (m_i < m_n && at(m_i) != u'\n')
            ++m_i;
    }

    // Moves past a comment starting at m_i and returns true, or returns false without moving. A
    // block comment left open runs to the end of the text.
    bool skipComment()
    {
        const QChar c = at(m_i), next = at(m_i + 1);
        if (c == u'-' && next == u'-') {
            // MySQL wants a blank after "--": "5--1" is arithmetic there.
            if (m_dialect == TScriptDialect::MySQL && m_i + 2 < m_n && !at(m_i + 2).isSpace())
                return false;
            skipToLineEnd();
            return true;
        }
        if (c == u'#' && m_dialect == TScriptDialect::MySQL) {
            skipToLineEnd();
            return true;
        }
        if (c == u'/' && next == u'*') {
            // MySQL runs the text of /*! ... */ comments.
            if (m_dialect == TScriptDialect::MySQL && at(m_i + 2) == u'!')
                m_hasCode = true;
            const bool nested = m_dialect == TScriptDialect::PostgreSQL;
            int depth = 0;
            while (m_i < m_n) {
                if (at(m_i) == u'/' && at(m_i + 1) == u'*' && (nested || depth == 0)) {
                    ++depth;
                    m_i += 2;
                } else if (at(m_i) == u'*' && at(m_i + 1) == u'/') {
                    m_i += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++m_i;
                }
            }
            return true;
        }
        return false;
    }

    // Starts on the opening quote and stops just after the closing one, or at the end of the text
    // when there is none. The backslash is tested before the quote, so \' does not close the text
    // where escapes apply.
    void skipTo(QChar close, bool backslash)
    {
        ++m_i;
        while (m_i < m_n) {
            const QChar c = at(m_i);
            if (backslash && c == u'\\') {
                m_i += 2;
            } else if (c == close) {
                if (at(m_i + 1) == close && close != u']') {
                    m_i += 2; // doubled quote
                } else if (close == u']' && at(m_i + 1) == u']') {
                    m_i += 2;
                } else {
                    ++m_i;
                    return;
                }
            } else {
                ++m_i;
            }
        }
    }

    bool skipQuoted()
    {
        const QChar c = at(m_i);
        const bool mysql = m_dialect == TScriptDialect::MySQL;
        if (c == u'\'') {
            bool backslash = mysql;
            // The E counts only as a word of its own: in E'a\'b' the backslash escapes, but in
            // TYPE'...' the E ends a longer word and backslashes stay plain.
            if (m_dialect == TScriptDialect::PostgreSQL && m_i > 0 &&
                (at(m_i - 1) == u'E' || at(m_i - 1) == u'e') && (m_i < 2 || !isIdent(at(m_i - 2))))
                backslash = true;
            skipTo(c, backslash);
            return true;
        }
        if (c == u'"') {
            skipTo(c, mysql);
            return true;
        }
        if (c == u'`' && (mysql || m_dialect == TScriptDialect::SQLite)) {
            skipTo(c, false);
            return true;
        }
        if (c == u'[' &&
            (m_dialect == TScriptDialect::SQLServer || m_dialect == TScriptDialect::SQLite)) {
            skipTo(u']', false);
            return true;
        }
        // A "$" right after an identifier character belongs to that name, so a$b$ opens no body.
        if (c == u'$' &&
            (m_dialect == TScriptDialect::Generic || m_dialect == TScriptDialect::PostgreSQL ||
             m_dialect == TScriptDialect::SQLite) &&
            (m_i == 0 || !isIdent(at(m_i - 1)))) {
            qsizetype j = m_i + 1;
            if (j < m_n && (at(j).isLetter() || at(j) == u'_')) {
                while (j < m_n && (at(j).isLetterOrNumber() || at(j) == u'_'))
                    ++j;
            }
            // Not a tag, as in the parameter $1: the "$" is then passed as an ordinary character.
            if (at(j) != u'$')
                return false;
            // For "$a$x$a$" at 0, j is 2 and the tag is "$a$". The search from 3 finds it at 4, so
            // scanning goes on at 7. Without a closing tag the body takes the rest of the text.
            const QString tag = m_text.mid(m_i, j - m_i + 1);
            const qsizetype close = m_text.indexOf(tag, j + 1);
            m_i = close < 0 ? m_n : close + tag.size();
            return true;
        }
        return false;
    }

    static bool isBlank(QChar c)
    {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
    }

    // The word at i, in any case, followed by at least one blank: the position after the
    // blanks, else -1. Looks only at the text it needs, so trying it at every statement stays
    // linear in the script.
    qsizetype wordAndBlanks(qsizetype i, QLatin1String word) const
    {
        if (QStringView(m_text).mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return -1;
        qsizetype j = i + word.size();
        if (j >= m_n || !isBlank(at(j)))
            return -1;
        while (j < m_n && isBlank(at(j)))
            ++j;
        return j;
    }

    // "SET TERM <new> <old>" at the start of a statement; true when one was taken.
    bool setTerm()
    {
        // With ";" as delimiter, "SET TERM ^ ;" puts j at 4 after SET and at 9 after TERM. The
        // token is "^", the old delimiter is found one place after it, and m_i becomes 10 + 1 + 1
        // = 12.
        qsizetype j = wordAndBlanks(m_i, QLatin1String("SET"));
        if (j >= 0)
            j = wordAndBlanks(j, QLatin1String("TERM"));
        if (j < 0)
            return false;
        const qsizetype tokenStart = j;
        // Stops at the old delimiter as well as at a blank, so "SET TERM ^;" gives "^" and not
        // "^;". The first character is exempt, so the token can begin with the old delimiter.
        while (j < m_n && !at(j).isSpace() &&
               (m_delimiter.isEmpty() || j == tokenStart ||
                QStringView(m_text).mid(j, m_delimiter.size()) != m_delimiter))
            ++j;
        const QString token = m_text.mid(tokenStart, j - tokenStart);
        if (token.isEmpty())
            return false;
        // The rest of the statement: up to the old delimiter on this line, else the line's end.
        const qsizetype lineEnd = [&] {
            const qsizetype e = m_text.indexOf(u'\n', j);
            return e < 0 ? m_n : e;
        }();
        const qsizetype old = m_delimiter.isEmpty()
                                  ? -1
                                  : QStringView(m_text).mid(j, lineEnd - j).indexOf(m_delimiter);
        // Switching now would leave the old delimiter, arriving with the next piece, to be read as
        // code under the new one. m_start stays put, so the whole SET TERM is scanned again.
        if (!m_final && old < 0 && lineEnd == m_n) {
            m_needMore = true; // its line goes on in the text still to come
            return true;
        }
        m_i = old >= 0 ? j + old + m_delimiter.size() : lineEnd;
        m_delimiter = token;
        m_start = m_i;
        m_hasCode = false;
        return true;
    }

    const QString &m_text;
    const qsizetype m_n;
    QString m_delimiter;
    TScriptDialect m_dialect;
    bool m_setTerm;
    bool m_final;
    bool m_needMore = false;
    qsizetype m_i = 0;
    qsizetype m_start = 0;
    bool m_hasCode = false;
    QStringList m_out;
};

} // namespace

QStringList SplitSQLScript(const QString &script, const QString &delimiter, TScriptDialect dialect,
                           bool setTerm)
{
    return Splitter(script, delimiter, dialect, setTerm).run();
}

TScriptSplitter::TScriptSplitter(const QString &delimiter, TScriptDialect dialect, bool setTerm)
    : m_delimiter(delimiter), m_dialect(dialect), m_setTerm(setTerm)
{
}

// Each call scans the pending text again from its statement's start, so a quote, comment or
// delimiter cut between two pieces is recognised once the rest arrives.
QStringList TScriptSplitter::Add(const QString &text)
{
    m_pending += text;
    Splitter splitter(m_pending, m_delimiter, m_dialect, m_setTerm, false);
    QStringList statements = splitter.run();
    // Carried over because the SET TERM that changed it is removed from m_pending along with the
    // consumed text.
    m_delimiter = splitter.Delimiter();
    m_pending.remove(0, splitter.Consumed());
    return statements;
}

QStringList TScriptSplitter::Finish()
{
    // The final scan also returns a last statement that has no delimiter after it.
    QStringList statements = Splitter(m_pending, m_delimiter, m_dialect, m_setTerm).run();
    m_pending.clear();
    return statements;
}

void TDBScriptProcessor::SetScript(const QString &text)
{
    // Split at LF only: a CR stays at its line's end, so the joined text is the one given.
    m_script = text.split(u'\n');
}

void TDBScriptProcessor::Parse()
{
    const QString text = ScriptText();
    const TScriptDialect dialect =
        m_connection ? ScriptDialectOfProtocol(m_connection->Protocol()) : TScriptDialect::Generic;
    m_statements = SplitSQLScript(text, m_delimiter, dialect, DelimiterType == dtSetTerm);
    // These copies record what m_statements was made from, and parseIfChanged() compares against
    // them.
    m_parsedScript = m_script;
    m_parsedDelimiter = m_delimiter;
    m_parsedType = DelimiterType;
    m_parsed = true;
}

// Called for every statement a run takes: the script is compared as the list it is, which
// costs nothing while it still shares its data with the parsed copy, instead of joining and
// comparing the whole text each time.
void TDBScriptProcessor::parseIfChanged()
{
    // Script() hands out a modifiable list, so edits can bypass SetScript() and only a comparison
    // finds them.
    if (!m_parsed || m_parsedDelimiter != m_delimiter || m_parsedType != DelimiterType ||
        m_parsedScript != m_script) {
        Parse();
        return;
    }
    m_parsedScript = m_script; // equal: share again, so the next check is quick
}

int TDBScriptProcessor::StatementCount()
{
    parseIfChanged();
    return int(m_statements.size());
}

QString TDBScriptProcessor::Statements(int index)
{
    parseIfChanged();
    // An index out of range gives a null string, not an error.
    return index >= 0 && index < m_statements.size() ? m_statements[index] : QString();
}

void TDBScriptProcessor::Execute()
{
    if (!m_connection)
        throw EDatabaseError(QStringLiteral("The script processor has no connection"));
    parseIfChanged();
    // The run works on its own copy, so a parse during it cannot change the list being walked.
    const QStringList statements = m_statements;
    m_executed = 0;
    for (const QString &statement : statements) {
        m_connection->ExecuteDirect(statement);
        // Counted after the call returns: if the third statement throws, the count stays at 2.
        ++m_executed;
    }
}
