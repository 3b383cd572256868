// Closes every message box that a command opens while this object lives, and keeps what each
// said, so that widget tests neither hang on a modal box nor miss one.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

class MessageBoxCatcher {
public:
    MessageBoxCatcher()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { close_open_boxes(); });
        timer_.start();
    }

    // "title: text" of every box closed so far, in order.
    const QStringList& shown() const { return shown_; }
    void clear() { shown_.clear(); }

private:
    void close_open_boxes()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible() || box->property("caught").toBool())
                continue;
            box->setProperty("caught", true);
            shown_ << box->windowTitle() + ": " + box->text();
            box->done(QMessageBox::Ok);
        }
    }

    QTimer timer_;
    QStringList shown_;
};
