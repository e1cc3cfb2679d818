// The safety net under the cube's accumulated turn (cube_shape.cpp).
#pragma once

#include "cube.h"

// Puts the cube back in shape if float rounding has let it grow or shear past
// 1 % of the true cube; returns whether it had to.
bool restoreCubeShape(Vec3 verts[8]);
