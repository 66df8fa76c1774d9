#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `look` on the modal dialog once it is up, while the caller waits in it.
inline void whenModal(std::function<void(QWidget*)> look)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, look] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            look(modal);
        }
    });
    poll->start(20);
}
