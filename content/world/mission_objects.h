// The mission's dynamic objects in their own space: the convoy's vehicles and their wrecks,
// the carrier's turret, the helicopter with its rotors, the barrier's pieces, and the
// templates the game copies for its effects and hand-held weapons. Every object faces
// along its own -x; vehicles have their origin at the middle of their height, because the
// game rides them half their height above their track.
#pragma once
#include <vector>

#include "scene/scene.h"
#include "scene/structures.h"

namespace content {

// Box parts of an object (see BoxPlan) and their polygons.
BoxPlan part(double x, double y, double length, double depth, double bottom, double top, int r, int g, int b);
std::vector<Face> box_faces(const std::vector<BoxPlan>& boxes);
// Rows of an object that faces along `d` (its x axis is -d), level.
void face_along(DynamicObject& o, Vec3 d);

// A coloured polygon through `points`, turned to be seen from `toward`.
Face colour_face(std::vector<Vec3> points, int r, int g, int b, const Vec3& toward);
// The polygon and a copy seen from the other side.
void add_two_sided(std::vector<Face>& faces, const Face& face);
// Moves the faces so that their box's z middle is 0; returns the box's height.
double centre_height(std::vector<Face>& faces);
// The z extent of faces.
double faces_height(const std::vector<Face>& faces);

// Vehicles: polygons with their bottom at -height/2. `wreck` burns and flattens them.
std::vector<Face> carrier_faces(bool wreck);
std::vector<Face> turret_faces();  // holds the muzzle polygon
std::vector<Face> truck_faces(bool wreck);
std::vector<Face> jeep_faces(bool wreck);
std::vector<Face> helicopter_faces(bool wreck);  // with the four rotor polygons unless wrecked

// A barrier piece: half of the striped beam, `length` long along its own y.
std::vector<Face> barrier_piece_faces(double length);
// An explosion: crossed upright pictures showing `animation`, `size` across.
std::vector<Face> explosion_faces(const std::string& animation, double size);
// The small effects and weapons by their game names (content_names.h); empty for others.
std::vector<Face> effect_faces(const std::string& name);
std::vector<Face> weapon_faces(const std::string& name);

}  // namespace content
