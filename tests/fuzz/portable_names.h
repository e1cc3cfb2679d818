// Forced ahead of each painter unit (-include) in the second build of the painters
// that the frames target links beside the first: that build evaluates with
// Extended64, and every name it gives the linker gets the prefix portable_, so the
// same source, built twice, lives in one process. SDL's and the standard headers
// are read first, untouched, so that only the painters' own tokens are renamed;
// the frame pointer, whose name SDL's surfaces use too, is renamed for the linker
// alone. Functions inline in headers (Extended64's) come out the same in both
// builds and are shared. A name missed here would be defined twice: the link fails.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

extern uint32_t *pixels __asm__("portable_pixels");

#define cubeVerts portable_cubeVerts
#define cubeTris portable_cubeTris
#define rotateVec3 portable_rotateVec3
#define projectVec3 portable_projectVec3
#define initZBuffer portable_initZBuffer
#define drawFilledTriangle portable_drawFilledTriangle
#define restoreCubeShape portable_restoreCubeShape
#define renderCube portable_renderCube
#define turnCube portable_turnCube
#define clearFrame portable_clearFrame
#define paintFrame portable_paintFrame
#define presentFrame portable_presentFrame
#define setUp portable_setUp
#define tearDown portable_tearDown
#define overlayTexture portable_overlayTexture
#define loadOverlay portable_loadOverlay
#define SDL_main portable_SDL_main
#define setPixel portable_setPixel
#define drawRoad portable_drawRoad
#define painterBuild portable_painterBuild
