#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

// Closes every error box shown while it lives, keeping the texts.
class ErrorBoxes
{
public:
    ErrorBoxes()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                Texts.append(box->text());
                box->accept();
            }
        });
        m_timer.start(5);
    }
    QStringList Texts;

private:
    QTimer m_timer;
};
