// Menu entry easy_draw: the activity is not built yet, so choosing it returns to the menu at once.
#include "draw/easy_draw.hpp"

void easy_draw() {}
