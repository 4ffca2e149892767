#pragma once

// The procedure page of Sybase connections: the routine designer's layout only. It connects
// when it opens and loads, saves, previews and runs nothing; text typed into it still makes a
// close ask before it is dropped.

#include "shell/designer/designobjectfrm.h"
#include "shell/designer/tsqlroutinelayout.h"
#include "shell/pages/pageframes.h"

class TPrivilegesFrame;
class TSQLPreviewFrame;

class TSybaseDesignProcedureFrame : public TDesignObjectFrame, public TRunnableFrame
{
    Q_OBJECT
public:
    explicit TSybaseDesignProcedureFrame(QWidget *AOwner = nullptr);

    TTSQLRoutineLayout Layout;
    QWidget *AdvanceTab = nullptr;
    QWidget *CommentTab = nullptr;
    QPlainTextEdit *CommentEdit = nullptr;
    QWidget *SecurityTab = nullptr;
    TPrivilegesFrame *ProcPrivilegesFrame = nullptr;
    QWidget *PreviewTab = nullptr;
    TSQLPreviewFrame *PreviewFrame = nullptr;

    // Does nothing.
    void Run() override {}
    bool SaveObject(bool IsNew, bool SaveAs) override;
    void UpdateCommandStates() override;
};
