// The application icon: start-up loads it from the embedded picture, and every window of the
// tool shows it in its title bar.
#pragma once

#include <QIcon>

extern QIcon icon;
