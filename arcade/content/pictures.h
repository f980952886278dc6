// Drawing the catalogue's pictures and the loading pictures.
#pragma once
#include "catalogue/catalogue.h"
#include "data/picture.h"

namespace tarvesk::content {

// A catalogue picture, every frame, in the palette of the scenes it is used in.
Picture draw_picture(const PictureInfo& info);

// The picture shown while scene 1..9 loads (800 x 600, drawn in the scene's palette).
Picture loading_picture(int scene);

}  // namespace tarvesk::content
