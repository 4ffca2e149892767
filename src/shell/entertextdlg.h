#pragma once

// A small modal dialog asking for one line of text: a name (trimmed by EnterText) or, in
// password mode, a password (taken as typed).

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TEnterTextDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TEnterTextDlg(QWidget *AParent = nullptr);

    QLabel *MessageLabel = nullptr;
    QLineEdit *TextEdit = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    void SetPrompt(const QString &Text);
    // Also updates the OK button.
    void SetText(const QString &Text);
    // As typed, not trimmed.
    QString GetText() const;
    // The edit shows "*" for each character; an empty text may be confirmed.
    void SetPasswordMode();
    bool IsPasswordMode() const;
    // Shows the dialog modally with the normal cursor, restoring a wait cursor afterwards.
    int ShowModal();

    void TextEditChange();
    // Enter presses OK and Escape presses Cancel, each only while that button is enabled.
    void FormKeyDown(QKeyEvent *Event);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
};

// Asks for a name: on OK, Text becomes the typed text without surrounding blanks and the
// result is true; otherwise Text stays as it was.
bool EnterText(const QString &Caption, const QString &Prompt, QString &Text);
