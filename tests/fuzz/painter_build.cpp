// Compiled into each build of the painters, where the names below are that
// build's own (see portable_names.h).
#include "painter_build.h"

const PainterBuild painterBuild = {
#if defined(QUORVANE_PORTABLE_WIDE) && QUORVANE_PORTABLE_WIDE
    "Extended64",
#else
    "long double",
#endif
    &pixels, cubeVerts, paintFrame};
