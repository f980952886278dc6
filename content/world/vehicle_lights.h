// The vehicles' lights: a point light over each vehicle of the land, lighting that vehicle
// (the 3D card draws with the colours it gives its points).
#pragma once
#include "scene/scene.h"

namespace content {

// Adds a light for every vehicle the scene holds (the parked lorry, the convoy's truck, the
// helicopter), as the game lights its vehicles: white, ambient 1.5, diffuse 10, placed
// above and in front of the vehicle, applied before each render.
void add_vehicle_lights(Scene& scene);

}  // namespace content
