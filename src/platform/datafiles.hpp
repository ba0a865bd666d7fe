// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's data files are found, by name and without regard to case: the current
// folder first (a parent's own files win), then the user's data folder, then the defaults that
// the build or the installation put beside the program. --data-dir looks in that folder in
// place of the first two: what it lacks is taken from the defaults, and that is said once.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The path of the file, or "" when no folder holds it. A name with a '/' is taken as a path.
std::string data_find(const std::string& name);

// The folders searched, in order.
std::vector<std::string> data_search_dirs();

// The user's data folder, $XDG_DATA_HOME/letravox (by default ~/.local/share/letravox), where a
// parent's own files go; "" when neither variable says where it is.
std::string data_user_dir();
// The folders that hold the defaults: those searched after the user's data folder, or the
// --data-dir folder and then those.
std::vector<std::string> data_default_dirs();
// The folders of the defaults that the build or the installation put beside the program, or
// the one that LETRAVOX_DEFAULT_DATA names (empty: none, which is how a test shows what a
// missing file does).
std::vector<std::string> data_installed_dirs();
// The file in `dir` called `name` without regard to case (that spelling first), or "".
std::string data_find_in(const std::string& dir, const std::string& name);
// Opens a data file for reading and checks what was opened: a regular file only. The open does
// not wait (a FIFO or a device swapped in under the name is refused, not waited on). Returns
// the descriptor, or -1 with errno set (EINVAL for what is not a regular file).
int data_open(const std::string& path);
// The same as a stream for reading; nullptr with errno set.
FILE* data_fopen(const std::string& path);
