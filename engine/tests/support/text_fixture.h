// Fixture of the text world tests: the frame fixture's private folder, a design holding every
// record kind, and helpers that write designs and load them.
#pragma once
#include <array>
#include <filesystem>
#include <string>

#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/bmp.h"
#include "media/sound_record.h"
#include "render/bitmaps/bitmap.h"
#include "support/frame_fixture.h"

// Every record kind. Numbers are exact in 32-bit floats, so a binary file holds them as they
// are; every polygon's smallest bitmap coordinate already lies in [0, 1), and its vertex
// normals are the ones every save computes.
inline const char* kEveryRecordDesign = R"WLD(// sample world
/* the notes of
   the author */
BEGIN_DESIGN:

ATMOSPHERE: 100 110 120 FOG: 0.25  LIGHT: 3
DEFAULT_COLOR: 10 20 30

CAMERA: cam
	LOCATION: 1 2 3
	AXIS_X: 0 -1 0
	AXIS_Y: 1 0 0
	AXIS_Z: 0 0 1
	VIEW_FIELD: 60
	CULLING_DEPTH: 500
	EYE_DISTANCE: 2.5
	TRACK: path 0.5 0.25 1
	CHASE: car 1 2 3
	CHASE_TYPE: CHASE_LOCATION 0.5
	CHASE_DISTANCE: 12
	PHYSICS: SPEED: 1 2 3 FORCE: 0 0 -1 MAX_SPEED: 40 FRICTION: 0.25 ELASTICITY: 0.5
	ROTATION: OBJECT_SPACE 0 0 90
END_CAMERA: cam

BACKGROUND: sky
	NUMBER_OF_FRAMES: 1
	REPLACE_RATE: 1
	PICTURES_EXTENSION: jbm
	PICTURES: sky.jbm
	DISTANCE: 5000
	BOTTOM: -10
	BOTTOM_INTENSITY: 80
	INTENSITY_STEP: 0.5
END_BACKGROUND: sky

LIGHT: lamp
	LOCATION: 10 20 30
	DIRECTION: 0 0 -1
	COLOR: 255 128 64
	AMBIENT: 1.5 10 0.5 2
	RAYTRACING: YES
	DISTANCE: 100
	TARGET: GROUP house
	AUTO: YES LIGHT_ADD
	TYPE: LIGHT_DIRECTIONAL LIGHT_DIFFUSE
END_LIGHT: lamp

LIGHT: spot
	LOCATION: 0 0 50
	DIRECTION: 1 0 0
	COLOR: 1 2 3
	AMBIENT: 1 1 1 1
	RAYTRACING: NO
	DISTANCE: -1
	TARGET: POLYGON roof
	AUTO: NO LIGHT_SET
	TYPE: LIGHT_DEFAULT
END_LIGHT: spot

TRACK: path
	CYCLIC: YES
	0 0 0
	10 0 0
	10 10 0.5
END_TRACK: path

SOUND: bell 
	OBJECT_TYPE: group 
	OBJECT_NAME: house 
	FILE_NAME: bell.wav 
END_SOUND: bell 

ANIMATION: fire
	NUMBER_OF_FRAMES: 2
	TIMES: 10 20
	BACK: fire_back1 fire_back2
	FRONT: fire1 fire2
END_ANIMATION: fire

BEGIN_MODULE: main
	OBJECT:
		MODULE_NAME: house
		MATRIX: 1 0 0 0  0 1 0 0  0 0 1 0  100 0 0 1
	END_OBJECT:
	DYNAMIC: car
		MODULE_NAME: car
		FATHER: NONE
		TYPE: CAR
		CONTROL: COMPUTER
		TRACK: path 0 0 1
		CHASE: NO_CHASE 0 0 0
		CHASE_TYPE: CHASE_TRACK 0.5
		CHASE_DISTANCE: 3
		PHYSICS: SPEED: 0 0 0 FORCE: 0 0 0 MAX_SPEED: 20 FRICTION: 0.5 ELASTICITY: 0.25
		ROTATION: WORLD_SPACE 0 0 0
		MATRIX: 0 1 0  -1 0 0  0 0 1
		LOCATION: 50 60 0
		SCALE: 1 1 1
	END_OBJECT: car
END_MODULE: main

BEGIN_MODULE: house
	POLYGON: ground
		COLOR: 100 150 100
		BITMAP: grass.bmp SECOND lm
		TRANSPARENT: -1  DISABLE_BLENDING
		ROTATED: NO
		LIGHT_DIMINUTION: 40
		NUM_OF_POINTS: 4
			0 0 0   0 1  100  RGB: 250 251 252  N: 0 0 127  UV2: 0 0.5
			0 8 0   0 0  100  RGB: 10 20 30     N: 0 0 127  UV2: 0 0
			8 8 0   1 0  100  RGB: 1 2 3        N: 0 0 127  UV2: 0.5 0
			8 0 0   1 1  100  RGB: 4 5 6        N: 0 0 127  UV2: 0.5 0.5
	POLYGON: roof
		ORIENTATION: TOP
		COLOR: 200 10 10
		BITMAP: ANIMATION fire
		TRANSPARENT: 0  NORMAL_GLASS
		ROTATED: YES
		LIGHT_DIMINUTION: 20
		NUM_OF_POINTS: 3
			0 0 10   0.25 0.5 100  RGB: 7 8 9   N: 0 0 127
			0 4 10   0.25 0   100  RGB: 7 8 9   N: 0 0 127
			4 4 10   0.75 0   100  RGB: 7 8 9   N: 0 0 127
END_MODULE: house

BEGIN_MODULE: car
	POLYGON: body
		ORIENTATION: FRONT
		COLOR: 1 2 3
		BITMAP: NO_BITMAP
		TRANSPARENT: 5  DARK_FILTER_GLASS
		ROTATED: NO
		LIGHT_DIMINUTION: 10
		NUM_OF_POINTS: 3
			0 0 0   0 0 100  RGB: 255 255 255  N: 0 0 127
			0 2 0   0 1 100  RGB: 255 255 255  N: 0 0 127
			2 2 0   1 1 100  RGB: 255 255 255  N: 0 0 127
END_MODULE: car

END_DESIGN:
)WLD";

class TextWorldTest : public FrameTest {
 public:
  // A design of records in a plain main module around `module_records`.
  static std::string design(const std::string& top_records, const std::string& module_records = "") {
    return "BEGIN_DESIGN:\n" + top_records + "\nBEGIN_MODULE: main\n" + module_records + "\nEND_MODULE: main\nEND_DESIGN:\n";
  }

 protected:
  void TearDown() override {
    sound_free_all();
    Kavrel_engine_unload_all_bitmaps();
    FrameTest::TearDown();
  }
  // The atmosphere colour as the interface gives it (-1s without a world).
  static std::array<int, 3> atmosphere() {
    std::array<int, 3> c{-1, -1, -1};
    Kavrel_engine_get_atmospheric_effect(&c[0], &c[1], &c[2]);
    return c;
  }
  bool load(const std::string& file, int flags = EDITOR_MODE) {
    return Kavrel_engine_load_world(file.c_str(), "", "bitmaps", flags) == 0;
  }
  // The picture of the second bitmap the sample world names.
  void write_second_bitmap() {
    std::filesystem::create_directories("bitmaps");
    kp::Image image;
    ASSERT_TRUE(image.allocate(4, 4, 24));
    for (int y = 0; y < 4; y++)
      for (int x = 0; x < 4; x++) {
        uint8_t* p = image.row(y) + 3 * x;
        p[0] = static_cast<uint8_t>(40 * x);
        p[1] = static_cast<uint8_t>(40 * y);
        p[2] = 90;
      }
    ASSERT_TRUE(kp::bmp_write("bitmaps/lm.bmp", image));
  }
  bool error_log_has(const std::string& text) const { return error_log_text().find(text) != std::string::npos; }
};
