// The windows of the tool put together: the main window with its pages, the port dialog and the
// apply step it hands its settings to, the value editor that the list opens, the poller's display.
#pragma once

// Builds the windows and runs the message loop; returns the loop's exit status.
int Gui();

// When the port dialog's port list is filled: at once, or once the main window has been
// painted (start-up: listing the system's ports then does not hold up the first window).
enum class PortListing { Now, AfterFirstPaint };

// The part of Gui before the message loop, for an existing application object: font
// mapping, icon, then the main window and the port dialog (the value editor is built on first
// use).
void Gui_forms(PortListing listing = PortListing::Now);

// A double-click on a value of the parameter list opens the value editor on its row, a rebuilt
// list first takes the row back from the editor, and a value stored by the editor redraws the list.
void connect_value_editor_to_list();
