// One function per CIRRO/EVRO parameter group from PA onwards; ce_high_groups() lists them
// in catalogue order. Groups whose tables differ between the two models take the model.
#pragma once

#include "catalog/family_CE.h"

#include <string>
#include <utility>
#include <vector>

GroupDef ce_group_pa();
GroupDef ce_group_pb();
GroupDef ce_group_pc();
GroupDef ce_group_pd();
GroupDef ce_group_pe();
GroupDef ce_group_a0();
GroupDef ce_group_a1();
GroupDef ce_group_a2();
GroupDef ce_group_a3();
GroupDef ce_group_b0(CEModel model);
GroupDef ce_group_b1();
GroupDef ce_group_b2();
GroupDef ce_group_b3();
GroupDef ce_group_b4();
GroupDef ce_group_b5(CEModel model);
GroupDef ce_group_b6(CEModel model);
GroupDef ce_group_c1();

// Register address of the maximum frequency P0.14, the usual upper bound of frequencies.
inline constexpr uint16_t kCeMaxFrequency = 0xF00E;
