/*
 * Defines the single shared icon object, null until one is assigned.
 */
#include "widgets/app_icon.h"

QIcon icon;
