// Factories for the widgets that recur on the pages: image buttons, status lamps and
// monitor output boxes, and the one way every rich text box of the main window gets its text.
#pragma once

#include "ui/stored_picture.h"

#include <QAbstractButton>

class QLabel;
class QString;
class QTextEdit;
class QWidget;

// A button drawn from a strip of three equal frames side by side:
// frame 0 normal, frame 1 mouse over, frame 2 pressed. Tab reaches it; Space, Enter and Return
// press it, and a dotted frame shows while it has the keyboard.
class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ImageButton(QWidget* parent);
    // Takes the stored picture strip (a resource path) and sizes the button to one frame.
    void setStrip(const char* resource, int frames = 3);
    QSize sizeHint() const override;
    // The frame shown for the current state (0, 1 or 2).
    int currentFrame() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    StoredPicture strip_;
    int frames_ = 3;
    bool hovered_ = false;
};

// The picture resource of a button name (exact, case-sensitive); unknown names get the blank button.
const char* image_button_picture(const QString& name);

// A new image button on the panel showing the named picture; the caller places it and connects it.
ImageButton* NewImageButton(QWidget* panel, const QString& name);
// A new, visible lamp (37x36) on the panel at (30, 30); the caller moves and usually hides it.
QLabel* NewImage(QWidget* panel);
// A new read-only output box filling the panel less 2 pixels on each side, showing "0".
QTextEdit* NewRichEdit(QWidget* panel);

// Replaces the whole text of the box and sets all of it in font "黑体" at the given point
// size, leaving the caret at the start with nothing selected.
void set_styled_text(QTextEdit* box, const QString& text, int point_size);

// Settings shared by the header boxes and the output boxes: no wrap, read-only,
// selection kept visible without focus, left out of the Tab order.
void make_display_box(QTextEdit* box);
