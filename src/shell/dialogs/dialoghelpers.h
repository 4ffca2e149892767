#pragma once

// Small pieces the program's dialogs share: naming a new widget, the OK and Cancel row, the
// Enter and Escape keys, and the warning and information boxes.

#include <QString>

class QDialog;
class QHBoxLayout;
class QKeyEvent;
class QPushButton;
class QWidget;

// Gives a new widget its object name.
template <typename T> T *Named(T *Widget, const char *Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

// Makes a dialog's OK (its default button) and Cancel (which rejects) and returns the row that
// holds them at the right.
QHBoxLayout *NewOKCancelRow(QDialog *Dialog, QPushButton *&OK, QPushButton *&Cancel,
                            const char *OKName = "OKBtn", const char *CancelName = "CancelBtn");
// Enter presses OK and Escape presses Cancel, each only while that button is enabled; the
// event is accepted when a button was pressed, else ignored.
void PressButtonForKey(QKeyEvent *Event, QPushButton *OK, QPushButton *Cancel);

// Message boxes of the dialogs.
void ShowWarningBox(QWidget *Parent, const QString &Text, const QString &Caption = QString());
void ShowInformationBox(QWidget *Parent, const QString &Text);
