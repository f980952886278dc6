// The game's media beside its world: the four MD2 soldiers (the game's program resources),
// the synthesised sounds, the splash pictures and the game window's own pictures. Each
// writer puts its files under the data directory and lists them (relative paths).
#pragma once
#include <string>
#include <vector>

namespace content {

bool write_soldier_models(const std::string& data_directory, std::vector<std::string>* files, std::string* error);
bool write_sounds(const std::string& data_directory, std::vector<std::string>* files, std::string* error);
bool write_pictures(const std::string& data_directory, std::vector<std::string>* files, std::string* error);

}  // namespace content
