/*
 * Builds the controls that transfer dialogs have in common and maps their keys to button clicks.
 * The widgets and the timer are owned by the parents passed in, and only Close is wired here, so
 * the dialog connects OK itself.
 */
#include "data/transferdialog.h"

#include "resources/uistrings.h"

#include <QBoxLayout>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

void AddTransferButtons(QDialog *Dialog, QWidget *Parent, QBoxLayout *Row, QPushButton *&OK,
                        QPushButton *&Close)
{
    OK = new QPushButton(UIStrings::OK(), Parent);
    OK->setObjectName(QStringLiteral("OKBtn"));
    OK->setAutoDefault(false);
    Close = new QPushButton(UIStrings::Close(), Parent);
    Close->setObjectName(QStringLiteral("CancelBtn"));
    Close->setAutoDefault(false);
    // The stretch comes first and takes the spare width, which pushes both buttons to the right.
    Row->addStretch(1);
    Row->addWidget(OK);
    Row->addWidget(Close);
    QObject::connect(Close, &QPushButton::clicked, Dialog, &QDialog::reject);
}

QStatusBar *NewTransferStatusBar(QWidget *Parent, const char *Name)
{
    auto *bar = new QStatusBar(Parent);
    bar->setObjectName(QString::fromLatin1(Name));
    bar->setSizeGripEnabled(false);
    return bar;
}

QTimer *StartIdleTimer(QDialog *Dialog, std::function<void()> Tick)
{
    auto *timer = new QTimer(Dialog);
    timer->setObjectName(QStringLiteral("IdleTimer"));
    timer->setInterval(100);
    // With Dialog as the context, Tick is no longer called once the dialog is destroyed.
    QObject::connect(timer, &QTimer::timeout, Dialog, std::move(Tick));
    timer->start();
    return timer;
}

bool PressTransferKey(QKeyEvent *Event, QPushButton *OK, QPushButton *Close)
{
    const int key = Event->key();
    QPushButton *button = key == Qt::Key_Return || key == Qt::Key_Enter ? OK
                          : key == Qt::Key_Escape                       ? Close
                                                                        : nullptr;
    if (!button)
        return false;
    // With the button disabled the key is still consumed, so Escape cannot fall through to QDialog
    // and close it.
    if (button->isEnabled())
        button->click();
    Event->accept();
    return true;
}
