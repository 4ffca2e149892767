/*
 * Supplies the dialogs with a ready OK and Cancel row, one shared handling of Enter and Escape,
 * and message boxes that fall back on the application name as caption.
 */
#include "shell/dialogs/dialoghelpers.h"

#include "resources/uistrings.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

// Both buttons belong to Dialog and are handed back through the references. OK gets no connection
// here, so the caller must add one.
QHBoxLayout *NewOKCancelRow(QDialog *Dialog, QPushButton *&OK, QPushButton *&Cancel,
                            const char *OKName, const char *CancelName)
{
    OK = Named(new QPushButton(UIStrings::OK(), Dialog), OKName);
    OK->setDefault(true);
    Cancel = Named(new QPushButton(UIStrings::Cancel(), Dialog), CancelName);
    // Keeps Enter on OK even while Cancel has the focus.
    Cancel->setAutoDefault(false);
    QObject::connect(Cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(OK);
    row->addWidget(Cancel);
    return row;
}

void PressButtonForKey(QKeyEvent *Event, QPushButton *OK, QPushButton *Cancel)
{
    QPushButton *button = nullptr;
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
        button = OK;
    else if (Event->key() == Qt::Key_Escape)
        button = Cancel;
    // Any other key leaves button null. An ignored event goes on to the parent widget.
    if (button && button->isEnabled()) {
        button->click();
        Event->accept();
    } else {
        Event->ignore();
    }
}

void ShowWarningBox(QWidget *Parent, const QString &Text, const QString &Caption)
{
    QMessageBox::warning(Parent, Caption.isEmpty() ? QApplication::applicationName() : Caption,
                         Text, QMessageBox::Ok);
}

void ShowInformationBox(QWidget *Parent, const QString &Text)
{
    QMessageBox::information(Parent, QApplication::applicationName(), Text, QMessageBox::Ok);
}
