#pragma once

#include <Qsci/qsciscintilla.h>

class TMSynEdit : public QsciScintilla
{
    Q_OBJECT
public:
    using QsciScintilla::QsciScintilla;
};
