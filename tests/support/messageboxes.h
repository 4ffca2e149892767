#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// Answers every message box shown while it lives: with the button Answer where the box has
// it, else with its default button. Keeps what each box said.
class MessageBoxes
{
public:
    explicit MessageBoxes(QMessageBox::StandardButton Answer = QMessageBox::Yes) : m_answer(Answer)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            Titles.append(box->windowTitle());
            Texts.append(box->text());
            Icons.append(box->icon());
            QAbstractButton *button = box->button(m_answer);
            if (!button)
                button = box->defaultButton();
            if (!button && !box->buttons().isEmpty())
                button = box->buttons().first();
            if (button)
                button->click();
        });
        m_timer.start(5);
    }
    QStringList Titles;
    QStringList Texts;
    QList<QMessageBox::Icon> Icons;

private:
    QMessageBox::StandardButton m_answer;
    QTimer m_timer;
};
