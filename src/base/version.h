// The version caption; start-up sets it before any window is built. The version number is
// the one place it is written: the build reads it from here for the package version.
#pragma once

#include <string>

#define ZOLT_VERSION_NUMBER "2.24"

extern std::string ZOLT_version;
inline constexpr const char* kZoltVersionNumber = ZOLT_VERSION_NUMBER;
inline constexpr const char* kZoltVersionText = "ZOLT V" ZOLT_VERSION_NUMBER;
