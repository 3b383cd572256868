// Temporary until the parameter page lands: minimal definitions of its entry points so the tool links.
#include "editor/gui_setValue.h"
#include "params/gui_list.h"

QLabel* img_Connect = nullptr;

void Gui_list(QWidget*, QWidget*) {}
void Gui_list_update() {}
void Gui_setValue() {}
void SetValue(ZOLT_code&, TTempItem&) {}
