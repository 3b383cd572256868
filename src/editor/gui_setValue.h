// The value editor dialog: edits one parameter row of the active catalogue.
#pragma once

struct ZOLT_code;
struct TTempItem;

// Builds the (hidden) dialog once at start-up.
void Gui_setValue();
// Arranges the dialog for the row and its list item and shows it; returns at once.
void SetValue(ZOLT_code& row, TTempItem& item);
