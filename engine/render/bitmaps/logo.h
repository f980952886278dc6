// The engine logo: a picture the engine draws itself, keeps as "Kavrel_logo.jpg" in the
// Windows directory, and shows in its log window.
#pragma once

// Frees the kept logo picture (engine shutdown).
void logo_free();
