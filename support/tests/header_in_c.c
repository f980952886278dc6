/* dyx_api.h as a C program sees it: plain C11, the two group switches in dyx's own form. */
#include "dyx_api.h"

int dyx_switch_from_c(KAVREL_HANDLE group) {
  double v[3];
  set_vector(v, 1, 2, 3);
  Kavrel_group_disable(group);
  Kavrel_group_enable(group);
  return v[0] == 1 && v[1] == 2 && v[2] == 3 && DYX_CENTRED == 6;
}
