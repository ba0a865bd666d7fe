// Menu entry keyboard_banger: the activity is not built yet, so choosing it returns to the menu at
// once.
#include "activities/activities.hpp"

void keyboard_banger() {}
