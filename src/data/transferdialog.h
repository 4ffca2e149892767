#pragma once

// What the export and import dialogs share: OK and Close at the bottom right, a status bar
// without a size grip, the 100 ms idle timer that keeps the buttons in step with a run, and
// the Enter and Escape keys.

#include <functional>

class QBoxLayout;
class QDialog;
class QKeyEvent;
class QPushButton;
class QStatusBar;
class QTimer;
class QWidget;

// Adds OK and Close (which rejects Dialog) to Row at the right, children of Parent; neither is
// an automatic default, so Enter reaches the dialog's own key handling.
void AddTransferButtons(QDialog *Dialog, QWidget *Parent, QBoxLayout *Row, QPushButton *&OK,
                        QPushButton *&Close);
QStatusBar *NewTransferStatusBar(QWidget *Parent, const char *Name);
// A started 100 ms timer that calls Tick.
QTimer *StartIdleTimer(QDialog *Dialog, std::function<void()> Tick);
// Enter clicks OK and Escape clicks Close, each only while that button is enabled; either key
// is consumed. False for other keys.
bool PressTransferKey(QKeyEvent *Event, QPushButton *OK, QPushButton *Close);
