// The main window: fixed-size form with header, menu and two pages; start-up of the windows.
#pragma once

#include "widgets/app_icon.h"

class QMainWindow;
class QTextEdit;
class QWidget;
struct Session;

extern QMainWindow* mainForm;
extern QWidget* pnlControl;   // control page, visible at start
extern QWidget* pnlList;      // parameter list page, hidden at start
extern QTextEdit* RichEdit2_t; // model caption in the header

// The main window's pages beyond the control and the parameter list page; each null until
// Gui_page2 has built it.
struct WindowPages {
    QWidget* trend = nullptr;  // the trend page's panel, hidden at start
};
WindowPages& window_pages();

// Builds the main window (the first form) with both pages, header, close query and menu, for the
// session its pages and close query work on.
void GUi_mainform(Session& session);
// Builds the pages on the root panel.
void Gui_page2(Session& session, QWidget* root);
// 1 shows the control page, 2 the parameter list page, 3 the trend page; other numbers change nothing.
void Gui_page_SetVisitble(int page);

// The main window's caption: the version followed by five spaces and "测试版".
QString main_caption();
