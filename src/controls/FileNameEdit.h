#pragma once

// A line edit with a button that picks a file. The chosen name goes through OnAcceptFileName
// (which may change it) before it becomes the edit's text; AcceptFileName does the same for
// a name given in code.

#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

class TFileNameEdit : public QWidget
{
    Q_OBJECT
public:
    enum TDialogKind { dkOpen, dkSave };

    explicit TFileNameEdit(QWidget *AParent = nullptr);

    QLineEdit *Edit() const { return FEdit; }
    QToolButton *Button() const { return FButton; }

    QString FileName() const;
    void SetFileName(const QString &Value);
    QString Text() const { return FileName(); }
    void SetText(const QString &Value) { SetFileName(Value); }

    // Qt filter text ("Text (*.txt);;All Files (*)").
    QString Filter;
    QString DefaultExt;
    TDialogKind DialogKind = dkOpen;
    // The open dialog only offers existing files.
    bool FileMustExist = false;
    // Only the button chooses a file; the edit cannot be typed into.
    void SetTypingAllowed(bool Value);

    std::function<void(QString &FileName)> OnAcceptFileName;
    // Runs OnAcceptFileName on Name and sets the result as the text.
    void AcceptFileName(QString Name);
    // Shows the file dialog; a chosen file goes through AcceptFileName.
    void ButtonClick();

signals:
    void Changed(const QString &Text);

private:
    QLineEdit *FEdit = nullptr;
    QToolButton *FButton = nullptr;
};
