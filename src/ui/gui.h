// The main window: fixed-size form with header, menu and two pages; start-up of the windows.
#pragma once

#include "widgets/app_icon.h"

class QMainWindow;
class QTextEdit;
class QWidget;

extern QMainWindow* mainForm;
extern QWidget* pnlControl;   // control page, visible at start
extern QWidget* pnlList;      // parameter list page, hidden at start
extern QTextEdit* RichEdit2_t; // model caption in the header

// Builds the windows and runs the message loop; returns the loop's exit status.
int Gui();
// When the port dialog's port list is filled: at once, or once the main window has been
// painted (start-up: listing the system's ports then does not hold up the first window).
enum class PortListing { Now, AfterFirstPaint };
// The part of Gui before the message loop, for an existing application object: font
// mapping, icon, then the main window and the port dialog (the value editor is built on first
// use).
void Gui_forms(PortListing listing = PortListing::Now);
// Builds the main window (the first form) with both pages, header, close query and menu.
void GUi_mainform();
// Builds the pages on the root panel.
void Gui_page2(QWidget* root);
// 1 shows the control page, 2 the parameter list page, 3 the trend page; other numbers change nothing.
void Gui_page_SetVisitble(int page);

// The main window's caption: the version followed by five spaces and "测试版".
QString main_caption();
