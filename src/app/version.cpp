/*
 * Defines the caption string, which stays empty until other code assigns it.
 */
#include "app/version.h"

std::string ZOLT_version;
