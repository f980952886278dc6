// Kavrel_engine_get_logo: the engine logo picture (render/bitmaps/logo.h).
#include "kavrel_api.h"
#include "render/bitmaps/logo.h"

extern "C" KAVREL_API KAVREL_PICTURE Kavrel_engine_get_logo(void) { return logo_picture(); }
