// The DirectX text mesh format: reading a mesh among templates, frames and objects the
// engine skips (points last to first, material colour, power as brightness, texture names as
// base names, texture coordinates as both bitmap coordinates), refusing every bad count,
// index and reference with its report, writing a group and reading it back, and the table
// of third-party files.
#include <cmath>
#include <string>
#include <vector>

#include "core/point_brightness.h"
#include "support/foreign_fixture.h"
#include "support/world_fixture.h"
#include "worldfiles/x_world.h"

namespace {

using foreign_fixture::world_polygons;
using XWorld = WorldTest;

// Loads with an empty bitmap folder and in editor mode unless told otherwise.
int load(const char* file, const char* dir = "", int mode = EDITOR_MODE) {
  return Kavrel_engine_load_world(file, dir, "", mode);
}

// A quad and a triangle; the triangle's material is a reference to one defined before.
const char* kMeshFile = R"X(xof 0303txt 0032
template Mesh {
 <3D82AB44-62DA-11cf-AB39-0020AF71E433>
 DWORD nVertices;
 array Vector vertices[nVertices];
 [...]
}
// a comment
# another
Header { 1; 0; 1; }
Material Shiny {
 0.2;0.4;1.0;1.0;;
 5.0;
 1.0;1.0;1.0;;
 0.0;0.0;0.0;;
}
Frame Root {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  Frame Inner {
    Mesh Box {
      5;
      0.0;0.0;0.0;,
      0.0;2.0;0.0;,
      2.0;2.0;0.0;,
      2.0;0.0;0.0;,
      0.0;0.0;3.0;;
      2;
      4;0,1,2,3;,
      3;0,3,4;;
      MeshNormals { 1; 0;0;1;; 2; 4;0,0,0,0;, 3;0,0,0;; }
      MeshMaterialList {
        2;
        2;
        0,
        1;;
        Material {
          0.5;0.25;0.999;1.0;;
          0.0;
          0.0;0.0;0.0;;
          0.0;0.0;0.0;;
          TextureFilename { "C:\\models\\maps\\Brick.png"; }
        }
        { Shiny }
      }
      MeshTextureCoords {
        5;
        0.0;0.0;,
        0.0;1.0;,
        1.0;1.0;,
        1.0;0.0;,
        0.5;0.5;;
      }
    }
  }
}
)X";

// Faces are read with their point order reversed, materials are taken inline or by reference, and
// both bitmap coordinate pairs of a point take its texture coordinate.
TEST_F(XWorld, ReadsTheMeshWithItsMaterialsAndTextureCoordinates) {
  write("m.x", kMeshFile);
  ASSERT_EQ(load("m.x"), 0) << Kavrel_engine_get_last_error();
  auto polygons = world_polygons();
  ASSERT_EQ(polygons.size(), 2u);
  // Points last to first.
  const double quad[4][3] = {{2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}};
  // The quad's texture coordinates are reversed with its points: face 0,1,2,3 is read as 3,2,1,0.
  const double quad_uv[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
  ASSERT_EQ(polygons[0].points.size(), 4u);
  for (size_t k = 0; k < 4; k++) {
    const auto& pt = polygons[0].points[k];
    for (int i = 0; i < 3; i++) EXPECT_EQ(pt.xyz[i], quad[k][i]) << k;
    // The first bitmap pair and the second pair hold the same coordinate.
    for (int i = 0; i < 2; i++) {
      EXPECT_EQ(pt.bitmap[i], quad_uv[k][i]) << k;
      EXPECT_EQ(pt.second[i], quad_uv[k][i]) << k;
    }
    // Power 0: brightness 100 %.
    EXPECT_DOUBLE_EQ(brightness_internal_to_percent(pt.brightness), 100.0);
  }
  EXPECT_EQ(polygons[0].rgb[0], 127);  // 0.5 x 255, truncated
  // 0.25 x 255 = 63.75, truncated to 63.
  EXPECT_EQ(polygons[0].rgb[1], 63);
  // 0.999 x 255 = 254.745, truncated to 254.
  EXPECT_EQ(polygons[0].rgb[2], 254);
  // The base name only, without an extension the bitmap stage does not read.
  EXPECT_EQ(polygons[0].bitmap, "Brick");

  ASSERT_EQ(polygons[1].points.size(), 3u);
  // Face 0,3,4 is read as 4,3,0, so the first point is vertex 4, (0, 0, 3), and the last is vertex
  // 0.
  EXPECT_EQ(polygons[1].points[0].xyz, (std::array<double, 3>{0, 0, 3}));
  EXPECT_EQ(polygons[1].points[2].xyz, (std::array<double, 3>{0, 0, 0}));
  // The triangle takes the referenced Shiny material: 0.2, 0.4 and 1.0 x 255 give 51, 102 and 255.
  EXPECT_EQ(polygons[1].rgb[0], 51);
  EXPECT_EQ(polygons[1].rgb[1], 102);
  EXPECT_EQ(polygons[1].rgb[2], 255);
  // Shiny has no TextureFilename, so the triangle has no bitmap.
  EXPECT_EQ(polygons[1].bitmap, "");
  // Power 5: brightness 120 %.
  EXPECT_NEAR(brightness_internal_to_percent(polygons[1].points[0].brightness), 120.0, 1e-9);
}

// The mesh above with one piece replaced.
std::string with(const std::string& from, const std::string& to) {
  std::string text = kMeshFile;
  // Only the first match is replaced; a missing piece is reported by the EXPECT, and the mesh
  // comes back unchanged.
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Each bad text must fail to load, leave the engine empty and put its report in the error log. The
// cases cover the header and its form, braces, strings and GUIDs left open, unreadable or
// out-of-range counts and indexes (negative, fractional, huge, or overflowing like 1e999),
// material lists that do not match, too few texture coordinates, more than one mesh, no faces, and
// nesting too deep.
TEST_F(XWorld, BadFilesAreRefusedWithTheirReport) {
  const struct {
    std::string text;
    const char* report;
  } cases[] = {
      {"", "is not a DirectX file (no xof header)"},
      {"xof 0303", "is not a DirectX file (no xof header)"},
      {"Mesh { 3; }", "is not a DirectX file (no xof header)"},
      {"xof 0303bin 0032\x01\x02", "in the \"bin \" form; only the text form (\"txt \") is read"},
      {"xof 0303bzip0032 ...........", "in the \"bzip\" form"},
      {"xof 0303txt 0032\n", "x_read_mesh: cant find Mesh"},
      {"xof 0303txt 0032\nFrame A { Frame B { }", "a frame is not closed"},
      {"xof 0303txt 0032\n}", "a } closes nothing"},
      {"xof 0303txt 0032\nHeader { 1; ", "an object is not closed"},
      {"xof 0303txt 0032\nMaterial M { 1;1;1;1;; \"never closed }", "a string is not closed"},
      {"xof 0303txt 0032\ntemplate T { <1234 }", "a GUID is not closed"},
      {"xof 0303txt 0032\nFrame F ; ", "cant find { after an object's name"},
      {with("      5;\n      0.0;0.0;0.0;,", "      99;\n      0.0;0.0;0.0;,"), "x_read_mesh_points: cant read"},
      {with("      5;\n      0.0;0.0;0.0;,", "      -5;\n      0.0;0.0;0.0;,"), "x_read_mesh_points: cant read number of points"},
      {with("      5;\n      0.0;0.0;0.0;,", "      2.5;\n      0.0;0.0;0.0;,"), "x_read_mesh_points: cant read number of points"},
      {with("      0.0;2.0;0.0;,", "      0.0;abc;0.0;,"), "x_read_mesh_points: cant read point"},
      {with("      2;\n      4;", "      x;\n      4;"), "x_read_mesh_faces: cant read number of faces"},
      {with("      2;\n      4;", "      999999999;\n      4;"), "x_read_mesh_faces: cant read number of faces"},
      {with("4;0,1,2,3;,", "4;0,1,2,5;,"), "x_read_mesh_faces: point index 5 out of range (5 points)"},
      {with("4;0,1,2,3;,", "4;0,1,2,-1;,"), "x_read_mesh_faces: cant read point index"},
      {with("4;0,1,2,3;,", "400000;0,1,2,3;,"), "x_read_mesh_faces: cant read"},
      {with("        2;\n        2;\n        0,", "        2;\n        3;\n        0,"),
       "x_read_material_list: 3 material indexes for 2 faces"},
      {with("        0,\n        1;;", "        0,\n        2;;"),
       "x_read_material_list: material index 2 out of range (2 materials)"},
      {with("        { Shiny }", ""), "x_read_material_list: 2 materials declared, 1 given"},
      {with("        { Shiny }", "        { Dull }"), "x_read_material_list: no material named Dull"},
      {with("        { Shiny }", "        { Shiny "), "a frame is not closed (missing })"},
      {with("          0.5;0.25;0.999;1.0;;", "          0.5;0.25;x;"), "x_read_material_definations: cant read face color"},
      {with("          0.0;\n          0.0;0.0;0.0;;\n          0.0;0.0;0.0;;\n          Texture",
            "          zero;\n          0.0;0.0;0.0;;\n          0.0;0.0;0.0;;\n          Texture"),
       "x_read_material_definations: cant read power"},
      {with("TextureFilename { \"C:\\\\models\\\\maps\\\\Brick.png\"; }", "TextureFilename { 12; }"),
       "x_read_material_definations: cant read the texture file name"},
      {with("        5;\n        0.0;0.0;,", "        4;\n        0.0;0.0;,"), "x_read_texture_cords: 4 cords for 5 points"},
      {with("        0.5;0.5;;", "        0.5;;"), "x_read_texture_cords: cant read bm_x,bm_y"},
      {with("        0.5;0.5;;", "        0.5;1e999;;"), "x_read_texture_cords: cant read bm_x,bm_y"},
      {with("Frame Root {", "Mesh Other { 3; 0;0;0;, 0;1;0;, 1;1;0;; 1; 3;0,1,2;; }\nFrame Root {"),
       "the file holds 2 meshes; a single mesh is read"},
      {"xof 0303txt 0032\nMesh { 3; 0;0;0;, 0;1;0;, 1;1;0;; 0;; }", "the mesh of m.x has no faces"},
      {"xof 0303txt 0032\n" + std::string(300, '{') , "an object is not closed"},
      {"xof 0303txt 0032\n" + [] {
         std::string s;
         // 300 open frames with no closing brace; the frame-depth report comes before the report
         // of unclosed objects that plain braces give.
         for (int i = 0; i < 300; i++) s += "Frame F {\n";
         return s;
       }(),
       "frames nested more than 200 deep"},
  };
  for (const auto& c : cases) {
    write("m.x", c.text);
    EXPECT_EQ(load("m.x"), -1) << c.report;
    EXPECT_EQ(Kavrel_engine_is_engine_empty(), 1) << c.report;
    // On a miss, the last 400 characters of the error log are shown.
    EXPECT_NE(error_log_text().find(c.report), std::string::npos) << c.report << "\n" << error_log_text().substr(error_log_text().size() > 400 ? error_log_text().size() - 400 : 0);
  }
  // A file that does not exist is refused with its own report.
  EXPECT_EQ(load("missing.x"), -1);
  EXPECT_NE(error_log_text().find("engine_load_x_file: cant load file missing.x"), std::string::npos);
  // Every failure of the mesh writes the file's name and the text where reading stopped.
  EXPECT_NE(log_text().find("( file_name==m.x )"), std::string::npos);
  EXPECT_NE(log_text().find("Error Dump (The bug is above this point):\n-----------------------------------------\n"),
            std::string::npos);
}

// Directories given with either slash, including ".." parts, are dropped. ".png" and ".tga" are
// dropped as well, while ".JPG", ".bmp" and ".jbm" stay, and a name that is only ".png" stays
// whole.
TEST_F(XWorld, TextureNamesBecomeBaseNamesInTheBitmapFolders) {
  const struct {
    const char* in_file;  // as the string holds it
    const char* bitmap;
  } cases[] = {
      {"C:\\\\maps\\\\Brick.JPG", "Brick.JPG"},
      {"../../../etc/passwd", "passwd"},
      {"/abs/dir/wall.bmp", "wall.bmp"},
      {"..\\\\up\\\\stone.jbm", "stone.jbm"},
      {"textures/sky.tga", "sky"},
      {"plain", "plain"},
      {".png", ".png"},
  };
  for (const auto& c : cases) {
    // The quoted name belongs to the quad's material, so the first polygon shows the result.
    write("m.x", with("\"C:\\\\models\\\\maps\\\\Brick.png\"", std::string("\"") + c.in_file + "\""));
    ASSERT_EQ(load("m.x"), 0) << c.in_file << " " << Kavrel_engine_get_last_error();
    EXPECT_EQ(world_polygons()[0].bitmap, c.bitmap) << c.in_file;
  }
}

// Both foreign formats added into a loaded world: the polygons of each join the world in the
// group of the added world.
TEST_F(XWorld, BothFormatsAddToALoadedWorld) {
  write("m.x", kMeshFile);
  // Each line of nine numbers is one triangle, so the raw file holds two.
  write("t.raw", "0 0 9 0 1 9 1 1 9\n0 0 8 0 1 8 1 1 8\n");
  // A null file name gives an empty world to add into.
  ASSERT_EQ(load(nullptr), 0);
  KAVREL_HANDLE mesh = Kavrel_engine_add_world("m.x", "", "", nullptr);
  ASSERT_NE(mesh, nullptr) << Kavrel_engine_get_last_error();
  KAVREL_HANDLE triangles = Kavrel_engine_add_world("t.raw", "", "", nullptr);
  ASSERT_NE(triangles, nullptr) << Kavrel_engine_get_last_error();
  // Each add returns a group holding that file's polygons: the mesh's two faces and the raw file's
  // two triangles.
  EXPECT_EQ(Kavrel_group_get_number_of_polygons(mesh), 2);
  EXPECT_EQ(Kavrel_group_get_number_of_polygons(triangles), 2);
  EXPECT_EQ(world_polygons().size(), 4u);
}

TEST_F(XWorld, LenientPartsOfTheFormat) {
  // Fewer material indexes than faces: the last one goes on. No texture coordinates: 0, 0.
  std::string text = with("        2;\n        2;\n        0,\n        1;;", "        2;\n        1;\n        1;;");
  size_t at = text.find("      MeshTextureCoords");
  // The MeshTextureCoords block is cut out up to the braces that close the mesh and frames.
  text.erase(at, text.find("    }\n  }\n}") - at);
  write("m.x", text);
  ASSERT_EQ(load("m.x"), 0) << Kavrel_engine_get_last_error();
  auto polygons = world_polygons();
  ASSERT_EQ(polygons.size(), 2u);
  for (const auto& p : polygons) {
    EXPECT_EQ(p.rgb[0], 51);
    for (const auto& pt : p.points) EXPECT_EQ(pt.bitmap, (std::array<double, 2>{0, 0}));
  }
}

TEST_F(XWorld, SavedGroupsReadBackWithTheirPointsCoordinatesAndMaterials) {
  using world_fixture::SmallWorld;
  const struct {
    Group* SmallWorld::*group;  // NULL: the whole world
    const char* file;
  } cases[] = {{nullptr, "all.x"}, {&SmallWorld::house, "house.x"}, {&SmallWorld::tree, "tree.x"}};
  for (const auto& c : cases) {
    SmallWorld w = load_small_world(EDITOR_MODE);
    // The member pointer picks the group to save; a null pointer saves the whole world.
    Group* group = c.group ? w.*c.group : nullptr;
    // Offsets such as 1/3 have no exact decimal form, so the 1e-12 checks below show the writer
    // keeps enough digits.
    for (Point* pt = w.roof_polygon->points; pt; pt = pt->next) {
      pt->x += 1.0 / 3.0;
      pt->bitmap_x += 0.125;
    }
    std::vector<foreign_fixture::PolygonValues> expected;
    for (const auto& p : world_polygons()) expected.push_back(p);
    // Only the saved group's polygons.
    std::vector<foreign_fixture::PolygonValues> saved;
    size_t k = 0;
    // world_polygons() is taken to list polygons in the same order as world_first_polygon and
    // world_next_polygon, so k indexes expected.
    for (Polygon* p = world_first_polygon(); p; p = world_next_polygon(p), k++) {
      bool in = !group;
      // A polygon is saved when the group is its own or any ancestor through father; a null group
      // takes all.
      for (const Group* g = p->group; g && !in; g = g->father) in = g == group;
      if (in) saved.push_back(expected[k]);
    }
    ASSERT_FALSE(saved.empty());
    ASSERT_EQ(Kavrel_engine_save(c.file, handle_of(group), 0), 0) << c.file;
    ASSERT_EQ(load(c.file), 0) << c.file << " " << Kavrel_engine_get_last_error();
    auto got = world_polygons();
    ASSERT_EQ(got.size(), saved.size()) << c.file;
    for (size_t i = 0; i < got.size(); i++) {
      SCOPED_TRACE(std::string(c.file) + " polygon " + std::to_string(i));
      ASSERT_EQ(got[i].points.size(), saved[i].points.size());
      for (size_t j = 0; j < got[i].points.size(); j++) {
        for (int a = 0; a < 3; a++) EXPECT_NEAR(got[i].points[j].xyz[a], saved[i].points[j].xyz[a], 1e-12);
        for (int a = 0; a < 2; a++) EXPECT_NEAR(got[i].points[j].bitmap[a], saved[i].points[j].bitmap[a], 1e-12);
        // Brightness is allowed a looser 1e-6.
        EXPECT_NEAR(got[i].points[j].brightness, saved[i].points[j].brightness, 1e-6);
      }
      for (int a = 0; a < 3; a++) EXPECT_EQ(got[i].rgb[a], saved[i].rgb[a]);
      // Bitmap names come back with ".bmp".
      std::string bitmap = saved[i].bitmap;
      // The extension becomes ".bmp", so "stone.jpg" is written as "stone.bmp".
      if (!bitmap.empty()) bitmap = bitmap.substr(0, bitmap.rfind('.')) + ".bmp";
      EXPECT_EQ(got[i].bitmap, bitmap);
    }
  }
}

TEST_F(XWorld, EveryColourChannelComesBack) {
  ASSERT_EQ(load(nullptr), 0);
  world_fixture::WorldBuilder b(EDITOR_MODE);
  for (int c = 0; c < 256; c++)
    b.coloured("p", nullptr, world_fixture::floor_square(3.0 * c, 0, 0, 1), c, 255 - c, (c * 7) % 256);
  b.finish();
  ASSERT_EQ(Kavrel_engine_save("colours.x", nullptr, 0), 0);
  ASSERT_EQ(load("colours.x"), 0);
  auto got = world_polygons();
  ASSERT_EQ(got.size(), 256u);
  for (int c = 0; c < 256; c++) {
    EXPECT_EQ(got[static_cast<size_t>(c)].rgb[0], c);
    EXPECT_EQ(got[static_cast<size_t>(c)].rgb[1], 255 - c);
    EXPECT_EQ(got[static_cast<size_t>(c)].rgb[2], (c * 7) % 256);
  }
}

TEST_F(XWorld, TheWrittenFileHasTheFormatsFrame) {
  ASSERT_EQ(load(nullptr), 0);
  world_fixture::WorldBuilder b(EDITOR_MODE);
  b.textured("square", nullptr, {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}}, "walls/stone.jpg");
  b.finish();
  ASSERT_EQ(Kavrel_engine_save("square.x", nullptr, 0), 0);
  const std::string text = read("square.x");
  // rfind at position 0 succeeds only when the text starts with the header.
  EXPECT_EQ(text.rfind("xof 0303txt 0032\n", 0), 0u);
  EXPECT_NE(text.find("Header {\n\t1;\n\t0;\n\t1;\n}\n"), std::string::npos);
  EXPECT_NE(text.find("\nMaterial Material0 {\n"), std::string::npos);
  EXPECT_NE(text.find("\tTextureFilename {\n\t\t\t\"stone.bmp\";\n\t\t}\n"), std::string::npos);
  EXPECT_NE(text.find("Mesh {\n\t4;\n"), std::string::npos);
  EXPECT_NE(text.find("\t\t{Material0}\n"), std::string::npos);
  EXPECT_NE(text.find("\tMeshTextureCoords {\n\t\t4;\n"), std::string::npos);
  EXPECT_NE(text.find("} #closing the mesh\n\n"), std::string::npos);
  // Coordinates are written with 16 decimals, each after a tab and a space.
  EXPECT_NE(text.find("\t 2.0000000000000000;\t 2.0000000000000000;\t 0.0000000000000000;,\n"), std::string::npos);

  ASSERT_EQ(load(nullptr), 0);
  // Saving an empty world fails, writes no file and logs its report.
  EXPECT_EQ(Kavrel_engine_save("none.x", nullptr, 0), -1);
  EXPECT_FALSE(kp::file_exists("none.x"));
  EXPECT_NE(error_log_text().find("engine_save_directX_format: a very strange world\n"), std::string::npos);
}

// Every raw and DirectX file of the third-party test models: those the engine's subset of
// the formats covers load with this many polygons; the others are refused with this report.
struct ThirdPartyFile {
  const char* file;        // under the models folder
  int polygons;            // -1: refused
  const char* report;      // for a refused file
};
// The third-party models table; a count of -1 marks a refused file and pairs with the report
// expected in the error log.
const ThirdPartyFile kThirdParty[] = {
    {"RAW/Wuson.raw", 3732, nullptr},
    {"RAW/WithTexture.raw", 3, nullptr},  // a blank first line; the texture name after the numbers is left alone
    {"RAW/WithColor.raw", -1, "engine_load_raw_file: no triangle in file"},  // starts with a name line
    {"X/test.x", 12, nullptr},
    {"X/test_cube_text.x", 12, nullptr},
    {"X/kwxport_test_cubewithvcolors.x", 12, nullptr},
    {"X/anim_test.x", 840, nullptr},
    {"X/Testwuson.X", 3732, nullptr},
    {"X/BCN_Epileptic.X", -1, "the file holds 3 meshes; a single mesh is read"},
    {"X/fromtruespace_bin32.x", -1, "is in the \"bin \" form; only the text form (\"txt \") is read"},
    {"X/test_cube_binary.x", -1, "is in the \"bin \" form; only the text form (\"txt \") is read"},
    {"X/test_cube_compressed.x", -1, "is in the \"bzip\" form; only the text form (\"txt \") is read"},
    {"invalid/empty.x", -1, "is not a DirectX file (no xof header)"},
    {"invalid/empty.raw", -1, "engine_load_raw_file: no triangle in file"},
};

// Skipped when the models are absent. Each file is loaded from its own folder; a refused file must
// leave the engine empty and log its report, and a loaded one must give its listed polygon count.
TEST_F(XWorld, ThirdPartyFilesLoadOrAreRefusedCleanly) {
  const std::string models = foreign_fixture::kModels;
  if (!kp::file_exists(models + "/X/test.x")) GTEST_SKIP() << "the third-party test models are not installed";
  for (const ThirdPartyFile& f : kThirdParty) {
    SCOPED_TRACE(f.file);
    // The loader takes the folder and the file name apart, so each path is split into both.
    const std::string dir = kp::path_directory(models + "/" + f.file);
    const std::string name = kp::path_base_name(f.file);
    ASSERT_TRUE(kp::file_exists(dir + "/" + name));
    const int result = load(name.c_str(), dir.c_str());
    if (f.polygons < 0) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(Kavrel_engine_is_engine_empty(), 1);
      EXPECT_NE(error_log_text().find(f.report), std::string::npos);
      continue;
    }
    ASSERT_EQ(result, 0) << Kavrel_engine_get_last_error();
    EXPECT_EQ(static_cast<int>(world_polygons().size()), f.polygons);
  }
}

}  // namespace
