#pragma once

// Asks for the line to go to in a SQL editor.

#include "shell/entertextdlg.h"

class TGotoLineDialog : public TEnterTextDlg
{
    Q_OBJECT
public:
    explicit TGotoLineDialog(QWidget *AParent = nullptr);

    // The name prompt's edit, which takes only digits and ".".
    QLineEdit *GotoLineEdit = nullptr;

    // The typed number on OK (0 when it is not a whole number), -1 on Cancel.
    int LineNumber(int ModalResult) const;
    static int Execute();
};
