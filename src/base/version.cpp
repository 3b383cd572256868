/*
 * Gives the extern caption its storage; it starts out empty.
 */
#include "base/version.h"

std::string ZOLT_version;
