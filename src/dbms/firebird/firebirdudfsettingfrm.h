#pragma once

// The settings of a Firebird external function in its designer: library, entry point, return
// mechanism and whether the server frees the returned value.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

class TFirebirdUDFSettingFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TFirebirdUDFSettingFrame(QWidget *AOwner = nullptr);

    QLabel *LibaryNameLabel = nullptr;
    QLineEdit *LibaryNameEdit = nullptr;
    QToolButton *LibaryNameButton = nullptr;
    QLabel *EntryPointLabel = nullptr;
    QLineEdit *EntryPointEdit = nullptr;
    QLabel *ReturnMechanismLabel = nullptr;
    QComboBox *ReturnMechanismComboBox = nullptr;
    QCheckBox *FreeItCheckBox = nullptr;

    // The trimmed texts.
    QString GetLibraryName() const;
    QString GetEntryPoint() const;
    QString GetReturnMechanism() const;
    bool GetFreeIt() const;
    void SetLibraryName(const QString &Value);
    void SetEntryPoint(const QString &Value);
    void SetReturnMechanism(const QString &Value);
    void SetFreeIt(bool Value);

signals:
    // Any of the four settings changed.
    void Changed();

private:
    void BrowseLibrary();
};
