// Menu entry say_alphabet: the activity is not built yet, so choosing it returns to the menu at
// once.
#include "activities/activities.hpp"

void say_alphabet() {}
