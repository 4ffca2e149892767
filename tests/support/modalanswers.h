#pragma once

// Driving modal dialogs from a test: while one of these lives, every modal window of the
// given class that opens is handed to the test's action (which sets fields and presses a
// button), and every message box is answered with the next button of a list.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>

// Runs Action on each modal dialog of class T when it shows. Shown counts them. An answer acts
// on every later dialog of its class while it lives: give each its own scope.
template <typename T> class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(T *)> Action) : m_action(std::move(Action))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!dialog || dialog == m_last)
                return;
            m_last = dialog;
            ++Shown;
            m_action(dialog);
        });
        m_timer.start(5);
    }
    int Shown = 0;

private:
    std::function<void(T *)> m_action;
    QPointer<T> m_last;
    QTimer m_timer;
};

// Answers message boxes in turn with the buttons of Answers (the last one repeats; none:
// the box's default button), keeping their texts.
class MessageAnswers
{
public:
    explicit MessageAnswers(QList<QMessageBox::StandardButton> Answers = {})
        : m_answers(std::move(Answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box == m_last)
                return;
            m_last = box;
            Texts.append(box->text());
            Titles.append(box->windowTitle());
            const int n = int(Texts.size()) - 1;
            if (m_answers.isEmpty()) {
                box->accept();
                return;
            }
            QAbstractButton *button = box->button(m_answers.value(n, m_answers.last()));
            if (button)
                button->click();
            else
                box->reject();
        });
        m_timer.start(5);
    }
    QStringList Texts;
    QStringList Titles;

private:
    QList<QMessageBox::StandardButton> m_answers;
    QPointer<QMessageBox> m_last;
    QTimer m_timer;
};
