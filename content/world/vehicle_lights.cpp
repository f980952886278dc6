// The vehicles' lights of the land.
#include "world/vehicle_lights.h"

#include "content_names.h"

namespace content {

namespace names = content_names;

void add_vehicle_lights(Scene& scene) {
  struct Plan {
    const char* object;
    const char* light;
    Vec3 offset;  // from the vehicle's place: above it and ahead of it (vehicles face -x)
  };
  const Plan plans[] = {
      {names::kObjectParkedLorry, "my_light_lorry", {-400, 150, 350}},
      {names::kObjectConvoyTruck, "my_light_gruz", {-400, -150, 350}},
      {names::kObjectHelicopter, "my_light_hind", {-300, 0, -250}},
  };
  for (const Plan& p : plans)
    for (const DynamicObject& o : scene.objects()) {
      if (o.name != p.object) continue;
      Light l;
      l.name = p.light;
      l.object = o.name;
      l.location = o.location + p.offset;
      l.ambient = 1.5;
      l.diffuse = 10;
      l.distance = 2500;
      scene.add_light(l);
    }
}

}  // namespace content
