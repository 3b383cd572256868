// The version caption; start-up sets it before any window is built.
#pragma once

#include <string>

extern std::string ZOLT_version;
inline constexpr const char* kZoltVersionText = "ZOLT V2.24";
