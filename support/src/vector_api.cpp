// set_vector: the three doubles of a vector stored at once.
#include "dyx_api.h"

extern "C" {

DYX_API void set_vector(double vector[3], double x, double y, double z) {
  if (!vector) return;
  vector[0] = x;
  vector[1] = y;
  vector[2] = z;
}

}  // extern "C"
