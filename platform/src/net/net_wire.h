// The packets of network sessions (layout in kplatform/net_session.h): each made by one
// function and read by one that checks the whole packet first (every length, every name
// with its zero byte and its characters) and refuses anything that is not exactly it.
// Plain bytes in and out, no sockets, so the readers can be fuzzed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kplatform/net_session.h"

namespace kp::wire {

enum Kind : uint8_t { kHello = 1, kMessage = 2, kWelcome = 3, kJoined = 4, kLeft = 5, kRefused = 6 };

constexpr size_t kMessageHeader = 5;  // kind, sender id
constexpr uint32_t kRefusedFull = 1, kRefusedName = 2, kRefusedApplication = 3;

using Bytes = std::vector<uint8_t>;
using Roster = std::map<uint32_t, std::string>;

Bytes make_hello(const NetAppId& app, const std::string& name);
Bytes make_message(uint32_t sender, const void* data, size_t size);
Bytes make_welcome(uint32_t self, const Roster& roster);
Bytes make_joined(uint32_t id, const std::string& name);
Bytes make_left(uint32_t id);
Bytes make_refused(uint32_t reason);
Bytes make_question(const NetAppId& app);
Bytes make_answer(const NetAppId& app, int players, int max_players, const std::string& session_name);

// A hello: false for a short packet or a bad name; *same_app tells whether the application
// matches (a hello of another application is refused as such).
bool read_hello(const uint8_t* p, size_t n, const NetAppId& app, bool* same_app, std::string* name);
// A message of 1..kNetMaxMessage bytes: its sender and where its bytes start.
bool read_message(const uint8_t* p, size_t n, uint32_t* sender);
// A welcome of 2..kNetMaxPlayers players with distinct non-zero ids, the reader among them.
bool read_welcome(const uint8_t* p, size_t n, uint32_t* self, Roster* roster);
bool read_joined(const uint8_t* p, size_t n, uint32_t* id, std::string* name);
bool read_left(const uint8_t* p, size_t n, uint32_t* id);
bool read_refused(const uint8_t* p, size_t n, uint32_t* reason);
bool is_question(const uint8_t* p, size_t n, const NetAppId& app);
// An answer for this application: players, max players and the session name (no address).
bool read_answer(const uint8_t* p, size_t n, const NetAppId& app, NetSessionInfo* info);

}  // namespace kp::wire
