#pragma once

// Splits a script into statements at a delimiter the caller gives and runs them one by one.
// Delimiters inside quoted texts, quoted names and comments do not split; neither do those in
// PostgreSQL dollar-quoted bodies ($$ ... $$, $tag$ ... $tag$). With the set-term kind a
// "SET TERM <new> <old>" statement changes the delimiter for the rest of the script and is not
// run itself.

#include "platform/access/dbconnection.h"

#include <QStringList>

enum TDelimiterType {
    dtDelimiter, // split at the delimiter only
    dtSetTerm    // also follow SET TERM
};

// Lexical rules of the server kind that change where a statement ends.
enum class TScriptDialect {
    Generic,    // '...', "...", -- and /* */ comments, $$ bodies
    MySQL,      // also `names`, # comments and backslash escapes in texts; no $$
    PostgreSQL, // also E'...' backslash escapes and nested /* */ comments
    SQLServer,  // also [names]; no $$
    SQLite      // also [names] and `names`
};

TScriptDialect ScriptDialectOfProtocol(const QString &protocol);

// The statements of a script, each trimmed; empty ones and those holding only comments left out.
QStringList SplitSQLScript(const QString &script, const QString &delimiter,
                           TScriptDialect dialect = TScriptDialect::Generic, bool setTerm = true);

// The same split over a script read piece by piece: each piece gives the statements it
// completes, so a large script file is never held whole. Line breaks become "\n".
class TScriptSplitter
{
public:
    TScriptSplitter(const QString &delimiter, TScriptDialect dialect, bool setTerm = true);
    QStringList Add(const QString &text);
    // The statements left at the end of the script.
    QStringList Finish();

private:
    QString m_pending; // from the start of the statement not yet complete
    QString m_delimiter;
    TScriptDialect m_dialect;
    bool m_setTerm;
};

class TDBScriptProcessor
{
public:
    explicit TDBScriptProcessor(TDBConnection *connection = nullptr) : m_connection(connection) {}

    TDBConnection *Connection() const { return m_connection; }
    void SetConnection(TDBConnection *connection) { m_connection = connection; }
    QStringList &Script() { return m_script; }
    const QStringList &Script() const { return m_script; }
    void SetScript(const QString &text);
    QString ScriptText() const { return m_script.join(u'\n'); }
    const QString &Delimiter() const { return m_delimiter; }
    void SetDelimiter(const QString &value) { m_delimiter = value; }
    TDelimiterType DelimiterType = dtSetTerm;

    // Splits the script (the dialect follows the connection's protocol).
    void Parse();
    // Both parse first when the script or delimiter changed since the last parse.
    int StatementCount();
    QString Statements(int index);
    // Runs the statements in order; the first that fails raises its error, the ones before it
    // stay run.
    void Execute();
    // Statements the last Execute ran to the end (those before the failing one).
    int ExecutedCount() const { return m_executed; }

private:
    void parseIfChanged();

    TDBConnection *m_connection = nullptr;
    QStringList m_script;
    QString m_delimiter = QStringLiteral(";");
    QStringList m_statements;
    QStringList m_parsedScript;
    QString m_parsedDelimiter;
    TDelimiterType m_parsedType = dtSetTerm;
    bool m_parsed = false;
    int m_executed = 0;
};
