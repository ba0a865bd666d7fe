// Menu entry abc_song: the activity is not built yet, so choosing it returns to the menu at once.
#include "activities/activities.hpp"

void abc_song() {}
