/*
 * Cuts and loads the parameter page's pictures and wraps the general image widgets for it.
 */
#include "params/gui_list_pictures.h"

#include "ui/gui_ImageButton.h"
#include "ui/picture_pack.h"
#include "ui/pictures.h"

#include <QLabel>

std::array<QPixmap, 3> state_images()
{
    const QPixmap strip = stored_picture(expandStatesBytes);
    // The order must match ListItemView::stateImage, which data() uses as index into this array.
    return {strip.copy(0, 0, 16, 16), strip.copy(16, 0, 16, 16), strip.copy(32, 0, 16, 16)};
}

QPixmap side_panel_picture() { return stored_picture(sidebarBytes); }

QLabel* new_link_lamp(QWidget* parent) { return NewImage(parent); }

QWidget* new_page_button(QWidget* parent, const char* picture, const char*)
{
    return NewImageButton(parent, picture);
}
