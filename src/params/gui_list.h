// The parameter list page: grouped virtual list, side panel, transfers and files.
#pragma once

class QWidget;
class QLabel;

// Builds the page on the page panel p, with the file dialogs owned by mainForm; ends with a rebuild.
void Gui_list(QWidget* mainForm, QWidget* p);
// Rebuilds tempData from the active catalogue and resets the list view.
void Gui_list_update();

// The link lamp of the side panel (shown while the drive answers).
extern QLabel* img_Connect;
