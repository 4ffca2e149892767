#pragma once

// Answers the modal dialogs a test provokes while it lives: message boxes (questions with the
// queued buttons in order, Cancel when none is left; any other box with OK) and the name
// prompt (the queued texts in order; a null text cancels). Records what each showed.

#include "shell/entertextdlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QQueue>
#include <QTimer>

class DialogAnswers
{
public:
    struct Box {
        QMessageBox::Icon Icon;
        QString Title;
        QString Text;
    };
    struct Prompt {
        QString Caption;
        QString Label;
        QString Proposed;
    };

    DialogAnswers()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
        m_timer.start(5);
    }

    QQueue<QMessageBox::StandardButton> Buttons;
    QQueue<QString> Names;
    QList<Box> Boxes;
    QList<Prompt> Prompts;

    QStringList Errors() const { return TextsOf(QMessageBox::Critical); }
    QStringList Questions() const { return TextsOf(QMessageBox::Question); }

private:
    QStringList TextsOf(QMessageBox::Icon Icon) const
    {
        QStringList texts;
        for (const Box &box : Boxes)
            if (box.Icon == Icon)
                texts << box.Text;
        return texts;
    }

    void Answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            Boxes.append({box->icon(), box->windowTitle(), box->text()});
            if (box->icon() == QMessageBox::Question) {
                const QMessageBox::StandardButton answer =
                    Buttons.isEmpty() ? QMessageBox::Cancel : Buttons.dequeue();
                if (QAbstractButton *button = box->button(answer))
                    button->click();
                else
                    box->reject();
            } else {
                box->accept();
            }
        } else if (auto *dialog = qobject_cast<TEnterTextDlg *>(modal)) {
            Prompts.append(
                {dialog->windowTitle(), dialog->MessageLabel->text(), dialog->TextEdit->text()});
            const QString name = Names.isEmpty() ? QString() : Names.dequeue();
            if (name.isNull()) {
                dialog->reject();
            } else {
                dialog->TextEdit->setText(name);
                dialog->accept();
            }
        }
    }

    QTimer m_timer;
};
