// Groups 0xF0 to 0xF9 of the CIRRO/EVRO family, one function per group.
#pragma once

#include "catalog/family_CE.h"

GroupDef ce_group_p0(CEModel model);  // basic functions
GroupDef ce_group_p1(CEModel model);  // start/stop control
GroupDef ce_group_p2(CEModel model);  // V/F control
GroupDef ce_group_p3(CEModel model);  // vector control
GroupDef ce_group_p4(CEModel model);  // first motor
GroupDef ce_group_p5(CEModel model);  // input terminals
GroupDef ce_group_p6(CEModel model);  // output terminals
GroupDef ce_group_p7(CEModel model);  // auxiliary functions and keypad display
GroupDef ce_group_p8(CEModel model);  // communication
GroupDef ce_group_p9(CEModel model);  // fault and protection
