/*
 * Defines the screen-size and debug globals.
 */
#include "myapp.h"

float jscrw = 640.0f, jscrh = 480.0f;
float rawscrw = 640.0f, rawscrh = 480.0f;
int DebugMode = 1;

void ResetGlobals() {
    // Repeats the initialisers above, so change both together.
    jscrw = 640.0f;
    jscrh = 480.0f;
    rawscrw = 640.0f;
    rawscrh = 480.0f;
    DebugMode = 1;
    Seed = 1234;
}
