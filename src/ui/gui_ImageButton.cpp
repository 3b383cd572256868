/*
 * Draws push buttons from picture strips and builds the lamps and one-line text boxes of the
 * pages. A button stores no frame number: each paint derives it from the base class's down state
 * and the button's own hover flag, so a state change needs only a repaint. Output boxes first get
 * their display settings and then their text, which goes through the document because the box is
 * read-only to the user.
 */
#include "ui/gui_ImageButton.h"

#include "ui/picture_pack.h"
#include "ui/pictures.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <array>
#include <utility>

ImageButton::ImageButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
}

void ImageButton::setStrip(const char* resource, int frames)
{
    strip_ = StoredPicture(resource);
    // Never below 1, because sizeHint and paintEvent divide by it.
    frames_ = frames > 0 ? frames : 1;
    resize(sizeHint());
    update();
}

QSize ImageButton::sizeHint() const
{
    // Integer division: a strip 302 wide with 3 frames gives 100 per frame, and the last 2 columns
    // are not drawn.
    return QSize(strip_.size().width() / frames_, strip_.size().height());
}

int ImageButton::currentFrame() const
{
    // Down is tested before hover, as a pressed button usually has the mouse over it too. The
    // limit keeps short strips in range: with 2 frames a pressed button shows frame 1, with 1
    // frame it shows frame 0.
    if (isDown())
        return std::min(2, frames_ - 1);
    if (hovered_)
        return std::min(1, frames_ - 1);
    return 0;
}

void ImageButton::paintEvent(QPaintEvent*)
{
    if (strip_.isNull())
        return;
    const int w = strip_.size().width() / frames_;
    QPainter painter(this);
    strip_.draw(painter, QPoint(0, 0), QRect(currentFrame() * w, 0, w, strip_.size().height()));
    if (hasFocus()) {
        // Dark and light dots, so that the frame shows on light and dark pictures alike.
        painter.setBrush(Qt::NoBrush);
        // A 1-pixel pen draws the right and bottom edges one pixel beyond the rectangle. On a
        // button 100 wide the edges fall at x = 2 and x = 97, leaving 2 pixels free on either
        // side.
        const QRect frame = rect().adjusted(2, 2, -3, -3);
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.drawRect(frame);
    }
}

void ImageButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier
        && !event->isAutoRepeat()) {
        // Emits pressed now, and released and clicked about 100 ms later without waiting for the
        // key to come up. Handlers tied to pressed and released, like those of the jog buttons,
        // therefore get both.
        animateClick();
        return;
    }
    // Space must reach the base class, which turns it into press and release.
    QAbstractButton::keyPressEvent(event);
}

void ImageButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

const char* image_button_picture(const QString& name)
{
    // The size must match the rows: a larger number would leave null pairs at the end, which the
    // loop below would still compare.
    static const std::array<std::pair<const char*, const char*>, 11> pictures {{
        {"btn_RUN_FWD", btn_RUN_FWDBytes},
        {"btn_RUN_REV", btn_RUN_REVBytes},
        {"btn_JOG_FWD", btn_JOG_FWDBytes},
        {"btn_JOG_REV", btn_JOG_REVBytes},
        {"btn_STOP", btn_STOPBytes},
        {"btn_COAST_STOP", btn_COAST_STOPBytes},
        {"btn_RESET", btn_RESETBytes},
        {"btn_Reset2", btn_Reset2Bytes},
        {"btn_Upload", btn_UploadBytes},
        {"btn_Download", btn_DownloadBytes},
        {"btn_Save", btn_SaveBytes},
    }};
    for (const auto& [button, picture] : pictures)
        if (name == QLatin1String(button))
            return picture;
    return btn_NULLBytes;
}

ImageButton* NewImageButton(QWidget* panel, const QString& name)
{
    auto* button = new ImageButton(panel);
    button->setStrip(image_button_picture(name), 3);
    button->show();
    return button;
}

QLabel* NewImage(QWidget* panel)
{
    auto* lamp = new QLabel(panel);
    lamp->setGeometry(30, 30, 1232, 576);
    const QPixmap picture = stored_picture(lampBytes);
    lamp->setPixmap(picture);
    // Replaces the size set above, so only the position (30, 30) remains of it. Without a picture
    // the lamp still keeps an area.
    lamp->resize(picture.isNull() ? QSize(37, 36) : picture.size());
    lamp->setAttribute(Qt::WA_TranslucentBackground);
    lamp->show();
    return lamp;
}

namespace {

// Display boxes show one line that never scrolls: the wheel must not move it out of place.
class IgnoreWheel : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Consumed: the box keeps its text in place.
        return event->type() == QEvent::Wheel;
    }
};

} // namespace

void make_display_box(QTextEdit* box)
{
    // The filter sits on the viewport because a scroll area receives its wheel events there; the
    // box owns it.
    box->viewport()->installEventFilter(new IgnoreWheel(box));
    box->setLineWrapMode(QTextEdit::NoWrap);
    box->setWordWrapMode(QTextOption::NoWrap);
    box->setReadOnly(true);
    // A click selects in it; Tab passes it by, to the controls.
    box->setFocusPolicy(Qt::ClickFocus);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keep the selection drawn as when focused.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    box->setPalette(palette);
}

QTextEdit* NewRichEdit(QWidget* panel)
{
    auto* box = new QTextEdit(panel);
    // Taken from the panel once, so the panel needs its final size before this call: a 200 x 40
    // panel gives a box of 196 x 36.
    box->setGeometry(2, 2, panel->width() - 4, panel->height() - 4);
    make_display_box(box);
    // Copied after make_display_box, so that its selection colours are kept.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QColor(22, 160, 160));
    box->setPalette(palette);
    set_styled_text(box, QStringLiteral("0"), 20);
    box->show();
    return box;
}

void set_styled_text(QTextEdit* box, const QString& text, int point_size)
{
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("黑体")});
    format.setFontPointSize(point_size);
    // One edit: the box lays its text out once, in its final font. The boxes only display, so
    // they keep no undo history.
    QTextDocument* document = box->document();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    // Keeps the font and size on the paragraph even when the text is empty, as when the output
    // boxes are blanked.
    cursor.setBlockCharFormat(format);
    cursor.insertText(text, format);
    cursor.endEditBlock();
    cursor.movePosition(QTextCursor::Start);
    box->setTextCursor(cursor);
}
