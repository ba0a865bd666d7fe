// Menu entry find_the_letter: the activity is not built yet, so choosing it returns to the menu at
// once.
#include "activities/activities.hpp"

void find_the_letter() {}
