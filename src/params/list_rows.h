// The parameter list's row texts, one TTempItem per catalogue row (same index).
#pragma once

#include <string>
#include <vector>

struct TTempItem {
    bool FirstMenu = false;
    bool Checked = false;  // header rows: the group is expanded
    std::string Code;
    std::string CurrentString;
    std::string MinString;
    std::string MaxString;
    std::string Unit;
};

// Row texts of the active catalogue; rebuilt by Gui_list_update. Window thread only.
extern std::vector<TTempItem> tempData;
