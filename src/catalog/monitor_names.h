// The names under which the monitor items of a model are offered (control page selectors, trend
// page, its CSV columns): the catalogue's name, and where another item of the same list has the
// same name, the register after it ("Output torque (0x101D)"), so that every item can be told
// apart. Position i is item i of the list.
#pragma once

#include "catalog/ZOLT_data.h"

#include <span>
#include <string>
#include <vector>

std::vector<std::string> monitor_choice_names(std::span<const ZOLT_display> list);
