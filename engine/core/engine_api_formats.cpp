// The Kavrel_engine_ exports of the supported world formats: their names and extensions,
// in the order of the format numbers.
#include "core/engine_state.h"
#include "kavrel_api.h"

namespace {

const char* kFormatNames[6] = {
    "Kavrel's 3D worlds file format", "Kavrel's 3D worlds file format", "Microsoft DirectX 3D worlds file format",
    "Raw world file format",          "MD2 Quake2 models format",       "Kavrel binary file format",
};
const char* kFormatExtensions[6] = {"wld", "kvw", "x", "raw", "md2", "kavrel"};

}  // namespace

extern "C" {

KAVREL_API const char** Kavrel_engine_get_supported_formats_names_array(int* count) {
  engine_lazy_start();
  if (count) *count = 6;
  return kFormatNames;
}

KAVREL_API const char** Kavrel_engine_get_supported_formats_extensions_array(int* count) {
  engine_lazy_start();
  if (count) *count = 6;
  return kFormatExtensions;
}

}  // extern "C"
