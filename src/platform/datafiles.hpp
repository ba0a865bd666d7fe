// Where the program's data files are found, by name and without regard to case: the current
// folder first (a parent's own files win), then the user's data folder, then the defaults that
// the build or the installation put beside the program. --data-dir looks in that folder alone.
#pragma once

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
// --data-dir folder alone.
std::vector<std::string> data_default_dirs();
// The file in `dir` called `name` without regard to case (that spelling first), or "".
std::string data_find_in(const std::string& dir, const std::string& name);
