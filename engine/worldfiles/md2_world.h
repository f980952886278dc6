// An MD2 model read as a world: its frame 0 is the main module's polygon list.
#pragma once

// The reader table's entry: a main module "MAIN" (made unique) filled by the model load.
// 0, or -1 after a report (the module does not stay behind).
int engine_load_md2_file(const char* path);
