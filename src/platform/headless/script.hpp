// SPDX-License-Identifier: GPL-3.0-or-later
// The input script of a headless run.
#pragma once

#include <string>
#include <vector>

#include "platform/internal.hpp"

namespace plat {

struct ScriptStep {
    enum Kind {
        KeyPress,
        Wait,
        Idle,
        Shot,
        Move,
        Down,
        Up,
        Close,
        Window,  // the window's size in output pixels, for touches
        WindowShot,
        TouchDown,
        TouchMove,
        TouchUp,
    } kind = KeyPress;
    Key key;
    long long ms = 0;  // Wait
    std::string name;  // Shot, WindowShot
    int x = 0, y = 0;  // Move, Window (its width and height), the touches (window pixels)
    int button = 0;    // Down, Up: the driver's button bit
    int finger = 0;    // the touches
};

struct Script {
    std::vector<ScriptStep> steps;
    bool no_mouse = false;
};

// Parses a script; on a mistake returns false with a message that says where.
bool parse_script(const std::string& text, Script& out, std::string& error);

}  // namespace plat
