#pragma once
// Which SDL renderer draws a window.
//
// A GPU draws a frame for next to no CPU. A software rasteriser behind OpenGL (Mesa's
// llvmpipe, softpipe or swrast: a virtual machine, a remote desktop, a machine without
// its GPU driver) fills every pixel on the CPU through a whole 3D pipeline, where SDL's
// own software renderer copies the same pixels straight onto the window's surface. So
// where the OpenGL driver names itself a software rasteriser (its GL_RENDERER string),
// the Display times one probe frame with each renderer and keeps the cheaper one
// (display.h). Both draw the same pictures: the software renderer is the one headless
// pictures are drawn with, and GL draws them within filtering.
//
// The probe frame is what a game frame's cost is made of: an opaque copy over the whole
// target (the backdrop) and a half-transparent one blended over half of it (the art
// over it), then the present. Its cost is CPU time of the whole process, so the
// rasteriser's worker threads count.

#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Renderer;

namespace platform {

enum class RendererChoice : uint8_t {
  kAuto,      // the GPU's, unless a software rasteriser costs more than SDL's software one
  kGl,        // the GPU's (OpenGL or the platform's own); software where there is none
  kSoftware,  // SDL's software renderer on the window's surface
};

// Whether an OpenGL GL_RENDERER string names a rasteriser that runs on the CPU
// (llvmpipe, softpipe, swrast; any case).
bool IsSoftwareRasteriser(std::string_view glRenderer);

// The GL_RENDERER string of an OpenGL renderer's context; empty for other renderers
// (software, Direct3D, Metal) and where it cannot be read.
std::string GlRendererName(SDL_Renderer* renderer);

// CPU seconds one probe frame (above) costs `renderer` at its output size: the mean of
// `frames` frames drawn and presented after one that is not counted. Presents do not
// wait for vsync meanwhile. Negative when the probe's textures cannot be made.
double ProbeFrameCost(SDL_Renderer* renderer, int frames);

}  // namespace platform
