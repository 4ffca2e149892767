#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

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
