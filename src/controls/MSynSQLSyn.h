#pragma once

// The SQL highlighter of the editor frames: QScintilla's SQL lexer with one set of words per
// SQL dialect, and the kind of word (statement, data type, function ...) its styles stand for.

#include <Qsci/qscilexersql.h>

#include <QByteArray>
#include <array>

class TMSynSQLSyn : public QsciLexerSQL
{
    Q_OBJECT
public:
    // The dialects, numbered as the editor frames and designers pass them.
    enum TSQLDialect {
        sqlStandard = 0,
        sqlInterbase6 = 1,
        sqlMSSQL7 = 2,
        sqlMySQL = 3,
        sqlOracle = 4,
        sqlSybase = 5,
        sqlIngres = 6,
        sqlMSSQL2K = 7,
        sqlPostgres = 8,
        sqlSQLite = 9,
    };
    // What a highlighted word is, for the keyword help.
    enum class TTokenKind { Other, Statement, DataType, Function, Exception, PLSQL, SQLPlus };
    // Style of the data type words (the lexer's second word set).
    static constexpr int DataTypeStyle = 16;

    explicit TMSynSQLSyn(QObject *AParent = nullptr);

    int SQLDialect() const { return FDialect; }
    // Values outside 0..9 are taken as standard SQL. An editor using the lexer reloads the
    // word sets itself (SCI_SETKEYWORDS) to see the change.
    void SetSQLDialect(int Value);
    static TTokenKind TokenKindOfStyle(int Style);

    const char *keywords(int Set) const override;
    QString description(int Style) const override;
    QColor defaultColor(int Style) const override;

private:
    int FDialect = sqlStandard;
    // Word sets 1..8 of the current dialect, lower case, blank-separated.
    std::array<QByteArray, 8> FKeywords;
};
