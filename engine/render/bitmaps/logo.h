// The engine logo: a picture the engine draws itself, keeps as "Kavrel_logo.jpg" in the
// Windows directory, and shows in its log window.
#pragma once
#include "kavrel_api.h"

// The logo picture, drawn, written and loaded on first use and kept from then on (the
// engine's, not the caller's); NULL after a report when it cannot be made.
KAVREL_PICTURE logo_picture();

// Frees the kept logo picture (engine shutdown).
void logo_free();
