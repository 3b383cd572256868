// Registers the embedded pictures with the resource system. The tool links the whole
// GUI library, which registers them at start-up; calling the resource initialiser as
// well keeps these tests working with any link mode (a second registration is ignored).
#pragma once

#include <QDir>

inline void registerPictures()
{
    Q_INIT_RESOURCE(0IconRes);
}
