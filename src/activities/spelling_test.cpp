// Menu entry spelling_test: the activity is not built yet, so choosing it returns to the menu at
// once.
#include "activities/activities.hpp"

void spelling_test() {}
