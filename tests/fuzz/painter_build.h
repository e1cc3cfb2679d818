// One build of the painters, as the frames target sees it: the frame pointer
// they write through, the cube they turn, and the whole frame's painting.
#pragma once

#include <cstdint>

#include "cube.h"
#include "main.h"

// The fields are named apart from the painters' names, which the second build
// renames.
struct PainterBuild {
    const char *name;
    uint32_t **frame;
    Vec3 *cube;
    void (*paint)();
};

// Built twice: as the program ships (x87's long double) and with Extended64.
extern const PainterBuild painterBuild, portable_painterBuild;
