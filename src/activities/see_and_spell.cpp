// Menu entry see_and_spell: the activity is not built yet, so choosing it returns to the menu at
// once.
#include "activities/activities.hpp"

void see_and_spell() {}
