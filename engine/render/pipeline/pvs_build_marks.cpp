// The bit string the frame pipeline marks while a speed database is being built.
#include "render/pipeline/pvs_build_marks.h"

namespace {
PvsMarks* g_marks = nullptr;
}

PvsMarks* pvs_build_marks() { return g_marks; }
void pvs_build_set_marks(PvsMarks* marks) { g_marks = marks; }
