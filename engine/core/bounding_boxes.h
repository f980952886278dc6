// Bounding boxes of the world and of every group, recomputed after loading, adding and
// editing: each polygon widens the world box and the integer boxes of its group and of
// every ancestor of that group.
#pragma once

void world_compute_bounding_boxes();
