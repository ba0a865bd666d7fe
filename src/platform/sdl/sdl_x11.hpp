// SPDX-License-Identifier: GPL-3.0-or-later
// The window's X11 side, where SDL runs on X11. Another client may destroy the window or cut
// the display's connection (xkill); Xlib then ends the process with a fatal error of its
// own. Watched here, the first ends the run as a closed window does, and the second writes
// the run's end and leaves at once (the connection is gone, nothing can be drawn or closed).
#pragma once

#include <SDL.h>

namespace plat {

void x11_watch(SDL_Window* window);
// After the window is destroyed, before SDL's video is shut down.
void x11_unwatch();
// The window was destroyed under the program (a DestroyNotify, or errors about it).
bool x11_window_gone(const SDL_Event* e = nullptr);

// Whether the window's display could draw with a graphics card, asked without loading any
// OpenGL library: the X server offers direct rendering to a card (DRI3, DRI2, or NVIDIA's own)
// and this machine has the card's device. Yes, no, or unknown (not X11).
enum class GpuProbe { yes, no, unknown };
GpuProbe x11_gpu_probe(SDL_Window* window);

}  // namespace plat
