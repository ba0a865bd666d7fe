// Menu entry adult_control: the screen is not built yet, so choosing it returns to the menu at
// once.
#include "shell/shell.hpp"

void adult_control() {}
