#pragma once

#include <Qsci/qscilexersql.h>

class TMSynSQLSyn : public QsciLexerSQL
{
    Q_OBJECT
public:
    using QsciLexerSQL::QsciLexerSQL;
};
