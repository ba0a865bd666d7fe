// SPDX-License-Identifier: GPL-3.0-or-later
// The messages log: what the program tells on the standard output or error (a library it cannot
// use, a word left out, a bad settings line) is also appended to a file, for a parent who
// started it from the desktop's menu and saw no terminal. Each run that tells something starts
// with a line of its own; every line carries the time. The file is kept small: past
// MESSAGE_LOG_MAX_BYTES it becomes letravox.log.1 and a new one begins.
#pragma once

#include <string>

inline constexpr long MESSAGE_LOG_MAX_BYTES = 256 * 1024;

// $XDG_STATE_HOME/letravox/letravox.log (by default ~/.local/state/letravox/letravox.log), or ""
// when neither variable says where.
std::string message_log_path();
// The same as a parent would write it: the home folder as "~".
std::string message_log_shown_path();

// Whether this run writes the log: the shell decides once it has read the command line (runs in
// a window do, headless runs only when asked). Off until then.
void message_log_enable(bool on);

// Appends the message's lines, each with the time; empty lines are left out. Safe from any
// thread. A log that cannot be written is given up on quietly: the message has been told on the
// terminal in any case.
void message_log(const std::string& text);

// Whether this run has written anything to the log.
bool message_log_written();
