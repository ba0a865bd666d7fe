// SPDX-License-Identifier: GPL-3.0-or-later
// Setting up graphics: the linked-in drivers and font, detection, and opening the screen.
#include <cstdio>
#include <string>

#include "platform/catalogue.hpp"
#include "platform/graph_state.hpp"
#include "platform/graphics.hpp"
#include "platform/message_log.hpp"
#include "platform/trace.hpp"

// The components carry no code here; registering one only tells initgraph it is present.
const unsigned char CGA_driver_far[] = "CGA";
const unsigned char EGAVGA_driver_far[] = "EGAVGA";
const unsigned char Herc_driver_far[] = "HERC";
const unsigned char triplex_font_far[] = "TRIP";

namespace plat {
namespace {

// Set by registerfarbgidriver and not cleared by closegraph, so a driver registered once serves
// every later initgraph.
bool g_cga_registered = false;
bool g_egavga_registered = false;
bool g_herc_registered = false;

// One adapter that the display setting can name, with the driver and mode detectgraph gives for
// it.
struct DisplayKind {
    const char* name;
    int driver, mode;  // what detection reports
};
const DisplayKind kDisplays[] = {
    {"vga", VGA, VGAHI},        {"ega", EGA, EGAHI},    {"ega64", EGA64, EGA64HI},
    {"cga", CGA, CGAHI},        {"mcga", MCGA, MCGAHI}, {"herc", HERCMONO, HERCMONOHI},
    {"none", grNotDetected, 0},
};

// Null for a name that is not in the table; detectgraph and initgraph then act as they do for
// "none".
const DisplayKind* display_kind() {
    for (const DisplayKind& d : kDisplays)
        if (platform_config().display == d.name) return &d;
    return nullptr;
}

// Which drivers an adapter can run: a VGA runs everything up to VGA, an EGA the CGA modes, ...
bool adapter_runs(int adapter, int driver) {
    // The adapter is the detected hardware and the driver is what the caller asks for. The
    // relation is not symmetric: a VGA runs the EGA driver, but an EGA does not run the VGA one.
    switch (adapter) {
        case VGA:
            return driver == VGA || driver == EGA || driver == EGA64 || driver == MCGA ||
                   driver == CGA;
        case EGA:
            return driver == EGA || driver == EGA64 || driver == CGA;
        case EGA64:
            return driver == EGA64 || driver == CGA;
        case MCGA:
            return driver == MCGA || driver == CGA;
        case CGA:
            return driver == CGA;
        case HERCMONO:
            return driver == HERCMONO;
        default:
            return false;
    }
}

// One component can serve several drivers, so registering EGAVGA_driver_far makes EGA, EGA64 and
// VGA usable together.
bool driver_registered(int driver) {
    switch (driver) {
        case CGA:
        case MCGA:
            return g_cga_registered;
        case EGA:
        case EGA64:
        case VGA:
            return g_egavga_registered;
        case HERCMONO:
            return g_herc_registered;
        default:
            return false;
    }
}

// Screen size and colours of a driver's mode; false for a mode this platform does not show.
bool mode_geometry(int driver, int mode, int& w, int& h, bool& two_colour) {
    // These defaults are written even when the answer is false, while h is then left alone, so the
    // sizes count only after true. For example, EGA in mode 1 gives 640 by 350, not two-colour.
    two_colour = false;
    w = 640;
    switch (driver) {
        case CGA:
            if (mode != CGAHI) return false;
            h = 200, two_colour = true;
            return true;
        case MCGA:
            if (mode != CGAHI && mode != MCGAHI) return false;
            h = mode == CGAHI ? 200 : 480;
            two_colour = true;
            return true;
        case EGA:
        case EGA64:
            if (mode != 0 && mode != 1) return false;
            h = mode == 0 ? 200 : 350;
            return true;
        case VGA:
            if (mode < 0 || mode > 2) return false;
            h = mode == 0 ? 200 : mode == 1 ? 350 : 480;
            return true;
        case HERCMONO:
            if (mode != HERCMONOHI) return false;
            w = 720, h = 348, two_colour = true;
            return true;
        default:
            return false;
    }
}

}  // namespace
}  // namespace plat

using namespace plat;

// The component is known by its address, not its contents, so the caller must pass the array
// itself; a copy of the same bytes is refused. A refusal is both returned and left for
// graphresult.
int registerfarbgidriver(const void* driver) {
    if (driver == CGA_driver_far) {
        g_cga_registered = true;
        return CGA;
    }
    if (driver == EGAVGA_driver_far) {
        g_egavga_registered = true;
        return EGA;
    }
    if (driver == Herc_driver_far) {
        g_herc_registered = true;
        return HERCMONO;
    }
    g_gs.result = grInvalidDriver;
    return grInvalidDriver;
}

// Nothing is recorded here: settextstyle accepts the triplex font without asking whether it was
// registered.
int registerfarbgifont(const void* font) {
    if (font == triplex_font_far) return TRIPLEX_FONT;
    g_gs.result = grInvalidFont;
    return grInvalidFont;
}

// Either pointer may be null and is then passed over. With no adapter the driver becomes
// grNotDetected, the mode 0, and the error waits in g_gs.result.
void detectgraph(int* graphdriver, int* graphmode) {
    const DisplayKind* d = display_kind();
    int driver = d ? d->driver : grNotDetected;
    if (graphdriver) *graphdriver = driver;
    if (graphmode) *graphmode = d ? d->mode : 0;
    if (driver < 0) g_gs.result = grNotDetected;
}

void initgraph(int* graphdriver, int* graphmode, const char* /*pathtodriver*/) {
    if (!graphdriver || !graphmode) {
        g_gs.result = grError;
        return;
    }
    // Detection writes into the caller's variables, so the checks below treat a detected driver
    // just like one asked for by number.
    if (*graphdriver == DETECT) detectgraph(graphdriver, graphmode);
    const DisplayKind* kind = display_kind();
    int adapter = kind ? kind->driver : grNotDetected;
    int w = 0, h = 0;
    bool two = false;
    // The order of the checks decides which error is reported: first the adapter, then the
    // registration, then the mode. Only the first, and a display that fails to open, overwrite the
    // caller's driver; the other two leave it as it was.
    if (*graphdriver < 0 || adapter < 0 || !adapter_runs(adapter, *graphdriver)) {
        *graphdriver = grNotDetected;
        g_gs.result = grNotDetected;
    } else if (!driver_registered(*graphdriver)) {
        // Nothing to load from disk: every component is linked into the program.
        g_gs.result = grFileNotFound;
    } else if (!mode_geometry(*graphdriver, *graphmode, w, h, two)) {
        g_gs.result = grInvalidMode;
    } else {
        std::string error;
        // The size must be in g_screen before graph_reset_state, which takes the viewport from it.
        // The pixels start as w * h zero bytes.
        g_screen.w = w;
        g_screen.h = h;
        g_screen.two_colour = two;
        g_screen.bk = 0;
        g_screen.px.assign(static_cast<size_t>(w) * h, 0);
        ++g_screen.version;
        if (!g_backend->open_display(w, h, error)) {
            const std::string told =
                tr_format(tr_utf8("letravox: cannot open the display: %s"), error.c_str());
            std::fprintf(stderr, "%s\n", told.c_str());
            message_log(told);
            *graphdriver = grNotDetected;
            g_gs.result = grNotDetected;
        } else {
            // Set only once the backend has opened the display, because the drawing calls take
            // this flag as leave to write.
            g_screen.open = true;
            // Replaces all of g_gs, so the driver, mode, aspect and result have to be filled in
            // afterwards.
            graph_reset_state();
            g_gs.driver = *graphdriver;
            g_gs.mode = *graphmode;
            // How much shorter than wide a circle is drawn, so that it looks round on the
            // 4:3 monitor: the old library's figure on the 350-line EGA, the shape elsewhere.
            g_gs.aspect = h == 350 ? 0.775 : (4.0 * h) / (3.0 * w);
            g_gs.result = grOk;
        }
    }
    // Recorded for failures as well as successes, with -1 for the largest coordinates when no
    // screen is open. It reads g_gs.result directly, since graphresult would clear it.
    trace_event("start", {{"display", platform_config().display},
                          {"driver", *graphdriver},
                          {"mode", *graphmode},
                          {"max_x", g_screen.open ? w - 1 : -1},
                          {"max_y", g_screen.open ? h - 1 : -1},
                          {"result", g_gs.result}});
}

// Reading clears the error, so a second call gives grOk; a caller that needs the code twice must
// keep it. A later failure replaces one not yet read.
int graphresult() {
    int r = g_gs.result;
    g_gs.result = grOk;
    return r;
}

// Returns string literals, which the caller must not free or change, and leaves g_gs.result alone.
// An unknown code gets the same text as grError.
const char* grapherrormsg(int errorcode) {
    switch (errorcode) {
        case grOk:
            return "No error";
        case grNoInitGraph:
            return "(BGI) graphics not installed";
        case grNotDetected:
            return "Graphics hardware not detected";
        case grFileNotFound:
            return "Device driver file not found";
        case grInvalidDriver:
            return "Invalid device driver file";
        case grNoLoadMem:
            return "Not enough memory to load driver";
        case grNoScanMem:
            return "Out of memory in scan fill";
        case grNoFloodMem:
            return "Out of memory in flood fill";
        case grFontNotFound:
            return "Font file not found";
        case grNoFontMem:
            return "Not enough memory to load font";
        case grInvalidMode:
            return "Invalid graphics mode for selected driver";
        case grError:
            return "Graphics error";
        case grIOerror:
            return "Graphics I/O error";
        case grInvalidFont:
            return "Invalid font file";
        case grInvalidFontNum:
            return "Invalid font number";
        case grInvalidVersion:
            return "Invalid File Version Number";
        default:
            return "Graphics error";
    }
}

void closegraph() {
    // A second call, or one before any initgraph, returns here, so the backend is closed only
    // after it was opened.
    if (!g_screen.open) return;
    g_backend->close_display();
    g_screen.open = false;
}

// The last column, not the width: 639 on a screen 640 wide. The open flag is not consulted here or
// in getmaxy, and closegraph itself does not reset the size.
int getmaxx() {
    return g_screen.w - 1;
}
int getmaxy() {
    return g_screen.h - 1;
}
