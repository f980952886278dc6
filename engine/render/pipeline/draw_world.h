// The frame pipeline: draws the loaded world as one camera sees it into the picture.
// The static world is walked front to back through its BSP tree into the coverage mask, so
// every pixel is written once; node boxes, the fully-inside flag and the fog far plane keep
// whole subtrees out of the frame. Dynamic objects are drawn at their places in the tree
// while the depth buffer is off, and afterwards with a depth test while it is on.
#pragma once
#include "core/world_state.h"
#include "render/pipeline/render_manager_draw_buffer.h"

struct Camera;

// The picture (2 bytes a cell, its picture box the camera picture) and the frame's own
// buffers, which draw_world sizes to the camera picture and clears.
struct FrameBuffers {
  DrawBuffer* picture;
  DrawBuffer* mask;   // 1 byte a cell: the coverage bits
  DrawBuffer* depth;  // 4 bytes a cell
};

// Draws one frame. 0, or -1 after a report when the frame cannot be drawn (no picture,
// the camera picture does not fit, the frame's buffers cannot be had).
int draw_world(FrameBuffers* buffers, BspNode* root, Camera* camera, DynamicObject* first_object);

// The same walk for the 3D card: node culling, the fog far plane, the speed database, the
// time limit and the dynamic objects (after the walk, the card keeping depth), each polygon
// handed to the sink. 0, or -1 without a camera.
class CardSink;
int draw_world_card(BspNode* root, Camera* camera, DynamicObject* first_object, CardSink* sink);

