// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_x11.hpp"

#include <SDL_syswm.h>

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/internal.hpp"

namespace plat {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using IOErrorHandler = int (*)(Display*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);
using Sync = int (*)(Display*, Bool);
using QueryExtension = Bool (*)(Display*, const char*, int*, int*, int*);

// Xlib's calls are taken from the library SDL loaded, so the program does not link it.
void* g_xlib = nullptr;
SetErrorHandler g_set_error = nullptr;
SetIOErrorHandler g_set_io_error = nullptr;
Sync g_sync = nullptr;
Display* g_display = nullptr;
ErrorHandler g_old_error = nullptr;
IOErrorHandler g_old_io_error = nullptr;
Window g_window = 0;
std::atomic<bool> g_gone{false};
bool g_watching = false;

int on_error(Display* d, XErrorEvent* e) {
    // Errors about the window, or about any window or drawable once it is known to be gone
    // (what the renderer still had in hand), are the window's end, not the program's.
    const bool drawable =
        e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == BadMatch;
    if (e->resourceid == g_window || (g_gone && drawable)) {
        g_gone = true;
        return 0;
    }
    return g_old_error ? g_old_error(d, e) : 0;
}

int on_io_error(Display*) {
    end_run_now(0, "window closed");
}

// A render node (or NVIDIA's control device) that this user may open: the card is here, not
// only on the far side of a remote display.
bool local_gpu_device() {
    if (::access("/dev/nvidiactl", R_OK | W_OK) == 0) return true;
    DIR* dir = ::opendir("/dev/dri");
    if (!dir) return false;
    bool found = false;
    while (dirent* e = ::readdir(dir)) {
        if (std::strncmp(e->d_name, "renderD", 7) != 0) continue;
        const std::string path = std::string("/dev/dri/") + e->d_name;
        if (::access(path.c_str(), R_OK | W_OK) == 0) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

GpuProbe x11_gpu_probe(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return GpuProbe::unknown;
    if (!g_xlib) g_xlib = SDL_LoadObject("libX11.so.6");
    auto query = g_xlib
                     ? reinterpret_cast<QueryExtension>(SDL_LoadFunction(g_xlib, "XQueryExtension"))
                     : nullptr;
    if (!query) return GpuProbe::unknown;
    // A server that draws in memory (Xvfb, most remote desktops) offers none of these; Mesa
    // would then rasterise in this process.
    bool direct = false;
    for (const char* ext : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (query(info.info.x11.display, ext, &opcode, &event, &error)) direct = true;
    }
    return direct && local_gpu_device() ? GpuProbe::yes : GpuProbe::no;
}

void x11_watch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    if (!g_xlib) g_xlib = SDL_LoadObject("libX11.so.6");
    if (!g_xlib) return;
    g_set_error = reinterpret_cast<SetErrorHandler>(SDL_LoadFunction(g_xlib, "XSetErrorHandler"));
    g_set_io_error =
        reinterpret_cast<SetIOErrorHandler>(SDL_LoadFunction(g_xlib, "XSetIOErrorHandler"));
    g_sync = reinterpret_cast<Sync>(SDL_LoadFunction(g_xlib, "XSync"));
    if (!g_set_error || !g_set_io_error || !g_sync) return;
    g_display = info.info.x11.display;
    g_window = info.info.x11.window;
    g_gone = false;
    g_old_error = g_set_error(on_error);
    g_old_io_error = g_set_io_error(on_io_error);
    g_watching = true;
    // The window's own events, its destruction among them.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void x11_unwatch() {
    if (!g_watching) return;
    // The errors of the window's last requests (its destruction, when it was gone already)
    // come in now, while they are still taken as the window's.
    g_sync(g_display, False);
    // Put back what was there, unless SDL has put its own since.
    if (ErrorHandler h = g_set_error(g_old_error); h != on_error) g_set_error(h);
    if (IOErrorHandler h = g_set_io_error(g_old_io_error); h != on_io_error) g_set_io_error(h);
    g_watching = false;
    g_window = 0;
    g_display = nullptr;
}

bool x11_window_gone(const SDL_Event* e) {
    if (e && e->type == SDL_SYSWMEVENT && e->syswm.msg &&
        e->syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = e->syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == g_window && g_window)
            g_gone = true;
    }
    return g_watching && g_gone;
}

#else

GpuProbe x11_gpu_probe(SDL_Window*) {
    return GpuProbe::unknown;
}
void x11_watch(SDL_Window*) {}
void x11_unwatch() {}
bool x11_window_gone(const SDL_Event*) {
    return false;
}

#endif

}  // namespace plat
