#pragma once

// Answering the modal windows a test provokes: while one of these lives, a timer looks at the
// active modal window every few milliseconds and answers it.
//   ModalAnswer<T>  hands each dialog of class T to the test's action (fields, a button);
//   WhenShown<T>    does that once, for the first such dialog;
//   MessageAnswers  answers message boxes with the buttons of a list in turn;
//   MessageBoxes    answers every message box with one button (or the box's default);
//   DialogAnswers   answers questions from a queue and the name prompt with queued names.
// Each keeps what the boxes said.

#include "shell/entertextdlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QQueue>
#include <QTimer>
#include <functional>

// Hands the active modal window to Handle every 5 ms while it lives. Handle tells whether it
// took the window; with OncePerWindow the window taken last is not handed again.
class ModalWatch
{
public:
    ModalWatch(bool OncePerWindow, std::function<bool(QWidget *)> Handle)
        : m_once(OncePerWindow), m_handle(std::move(Handle))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || (m_once && modal == m_last))
                return;
            // Marked before it is handed: the answer may run a nested event loop.
            const QPointer<QWidget> previous = m_last;
            m_last = modal;
            if (!m_handle(modal) && m_last == modal)
                m_last = previous;
        });
        m_timer.start(5);
    }

private:
    bool m_once;
    std::function<bool(QWidget *)> m_handle;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

// Runs Action on each modal dialog of class T when it shows. Shown counts them. An answer acts
// on every later dialog of its class while it lives: give each its own scope.
template <typename T> class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(T *)> Action)
        : m_watch(true, [this, Action = std::move(Action)](QWidget *Modal) {
              auto *dialog = qobject_cast<T *>(Modal);
              if (!dialog)
                  return false;
              ++Shown;
              Action(dialog);
              return true;
          })
    {
    }
    int Shown = 0;

private:
    ModalWatch m_watch;
};

// Runs Action on the first dialog of that class shown modally from now on.
template <typename Dialog> void WhenShown(const std::function<void(Dialog *)> &Action)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, Action] {
        if (auto *dlg = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            Action(dlg);
        }
    });
    timer->start(5);
}

// Answers message boxes in turn with the buttons of Answers (the last one repeats; none:
// the box's default button), keeping their texts.
class MessageAnswers
{
public:
    explicit MessageAnswers(QList<QMessageBox::StandardButton> Answers = {})
        : m_answers(std::move(Answers)),
          m_watch(true, [this](QWidget *Modal) {
              auto *box = qobject_cast<QMessageBox *>(Modal);
              if (!box)
                  return false;
              Texts.append(box->text());
              Titles.append(box->windowTitle());
              const int n = int(Texts.size()) - 1;
              if (m_answers.isEmpty()) {
                  box->accept();
                  return true;
              }
              QAbstractButton *button = box->button(m_answers.value(n, m_answers.last()));
              if (button)
                  button->click();
              else
                  box->reject();
              return true;
          })
    {
    }
    QStringList Texts;
    QStringList Titles;

private:
    QList<QMessageBox::StandardButton> m_answers;
    ModalWatch m_watch;
};

// Answers every message box shown while it lives: with the button Answer where the box has
// it, else with its default button. Keeps what each box said.
class MessageBoxes
{
public:
    explicit MessageBoxes(QMessageBox::StandardButton Answer = QMessageBox::Yes)
        : m_watch(false, [this, Answer](QWidget *Modal) {
              auto *box = qobject_cast<QMessageBox *>(Modal);
              if (!box)
                  return false;
              Titles.append(box->windowTitle());
              Texts.append(box->text());
              Icons.append(box->icon());
              if (OnShown)
                  OnShown();
              QAbstractButton *button = box->button(Answer);
              if (!button)
                  button = box->defaultButton();
              if (!button && !box->buttons().isEmpty())
                  button = box->buttons().first();
              if (button)
                  button->click();
              return true;
          })
    {
    }
    QStringList Titles;
    QStringList Texts;
    QList<QMessageBox::Icon> Icons;
    // Runs while a box is up, before it is answered: what the user would see meanwhile.
    std::function<void()> OnShown;

private:
    ModalWatch m_watch;
};

// Answers message boxes (questions with the queued buttons in order, Cancel when none is left;
// any other box with OK) and the name prompt (the queued texts in order; a null text cancels).
// Records what each showed.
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

    DialogAnswers() : m_watch(false, [this](QWidget *Modal) { return Answer(Modal); }) {}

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

    bool Answer(QWidget *Modal)
    {
        if (auto *box = qobject_cast<QMessageBox *>(Modal)) {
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
            return true;
        }
        if (auto *dialog = qobject_cast<TEnterTextDlg *>(Modal)) {
            Prompts.append(
                {dialog->windowTitle(), dialog->MessageLabel->text(), dialog->TextEdit->text()});
            const QString name = Names.isEmpty() ? QString() : Names.dequeue();
            if (name.isNull()) {
                dialog->reject();
            } else {
                dialog->TextEdit->setText(name);
                dialog->accept();
            }
            return true;
        }
        return false;
    }

    ModalWatch m_watch;
};
