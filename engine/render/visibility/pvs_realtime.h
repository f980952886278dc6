// The speed database in the frames: the render step hands each frame's camera location
// over ("pvs realtime calculations"); when the sample point nearest to it in its BSP leaf side
// changes, every polygon of the main tree is hidden or shown by that sample's bits and every
// node whose polygons and both subtrees are hidden is hidden too, so the walk skips it. Where
// the database has no points the PVS is off until the camera reaches points again.
#pragma once
#include <cstdint>

struct BspNode;

// The leaf side of a tree that holds a point, as a node-side key: the node id, with
// SPEED_DATABASE_BACK_SIDE set for its back side. A point on a plane is on its front side,
// as in the walk.
uint32_t pvs_leaf_side_key(const BspNode* root, const double point[3]);

// The render step's part for one camera location: recording visited points, or applying the
// database. Nothing while a database is being built.
void pvs_frame_step(const double camera_location[3]);

// Applies the database for this location.
void pvs_realtime_calculations(const double camera_location[3]);

// Shows every polygon and node of the main tree again.
void pvs_clear_hidden_flags();
