// Closes every message box that a command opens while this object lives, and keeps what each
// said, so that widget tests neither hang on a modal box nor miss one.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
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
    // Boxes that have this button are answered by clicking it (the others are closed as before).
    void answer_with(QMessageBox::StandardButton button) { answer_ = button; }
    // Boxes are answered by this key pressed on the box's focused widget, as a user at the
    // keyboard would (Enter takes the default answer, Escape the escape answer).
    void answer_with_key(Qt::Key key) { key_ = key; }

private:
    void close_open_boxes()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible() || box->property("caught").toBool())
                continue;
            box->setProperty("caught", true);
            shown_ << box->windowTitle() + ": " + box->text();
            if (key_ != Qt::Key_unknown) {
                QWidget* focused = box->focusWidget();
                QTest::keyClick(focused ? focused : box, key_);
                if (box->isVisible()) {  // the key answered nothing: say so, and close it all the same
                    shown_ << "(the key answered nothing) " + box->windowTitle();
                    box->done(QMessageBox::Ok);
                }
            } else if (QAbstractButton* button = answer_ != QMessageBox::NoButton ? box->button(answer_) : nullptr)
                button->click();
            else
                box->done(QMessageBox::Ok);
        }
    }

    QTimer timer_;
    QStringList shown_;
    QMessageBox::StandardButton answer_ = QMessageBox::NoButton;
    Qt::Key key_ = Qt::Key_unknown;
};
