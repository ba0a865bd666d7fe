// Menu entry talking_keyboard: the activity is not built yet, so choosing it returns to the menu at
// once.
#include "activities/activities.hpp"

void talking_keyboard() {}
