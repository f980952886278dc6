// Fuzz target for the packets of network sessions: any bytes are refused or read by every
// reader, never crash, and whatever is read makes the same packet again. Seeds are one
// packet of each kind.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/net_wire.h"

namespace {

// One fixed application id, used both to read and to make hello, question and answer packets, so a
// packet read as this app's must rebuild byte for byte.
const kp::NetAppId kApp = {7, 1, 7, 2, 7, 3, 7, 4, 7, 5, 7, 6, 7, 7, 7, 8};

// Aborts unless the rebuilt packet has the input's exact length and bytes, so each reader may
// accept only the one encoding its maker produces.
void same(const kp::wire::Bytes& made, const uint8_t* data, size_t size) {
  if (made.size() != size || std::memcmp(made.data(), data, size) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kp::wire;
  if (size == 0) return 0;
  bool same_app = false;
  std::string name;
  uint32_t id = 0, self = 0;
  Roster roster;
  if (read_hello(data, size, kApp, &same_app, &name)) {
    if (!kp::net_name_valid(name)) std::abort();
    // Only a hello of this app is rebuilt, since make_hello takes kApp; another app's hello just
    // needs a valid name.
    if (same_app) same(make_hello(kApp, name), data, size);
  }
  // The payload is everything after the kMessageHeader bytes, so id plus payload must give the
  // whole input again.
  if (read_message(data, size, &id)) same(make_message(id, data + kMessageHeader, size - kMessageHeader), data, size);
  if (read_welcome(data, size, &self, &roster)) {
    uint32_t self2 = 0;
    Roster roster2;
    // A welcome is checked by reading back what make_welcome gives, not against the input, and
    // every roster entry needs a non-zero id and a valid name.
    Bytes again = make_welcome(self, roster);
    if (!read_welcome(again.data(), again.size(), &self2, &roster2) || self2 != self || roster2 != roster)
      std::abort();
    for (const auto& [rid, rname] : roster)
      if (rid == 0 || !kp::net_name_valid(rname)) std::abort();
  }
  if (read_joined(data, size, &id, &name)) same(make_joined(id, name), data, size);
  if (read_left(data, size, &id)) same(make_left(id), data, size);
  if (read_refused(data, size, &id)) same(make_refused(id), data, size);
  // A question of this app is accepted only at exactly kNetEnquirySize bytes.
  if (is_question(data, size, kApp) && size != kp::kNetEnquirySize) std::abort();
  kp::NetSessionInfo info;
  if (read_answer(data, size, kApp, &info)) {
    Bytes again = make_answer(kApp, info.players, info.max_players, info.name);
    same(again, data, size);
    if (again.size() > kp::kNetEnquirySize) std::abort();
  }
  return 0;
}

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t* data, size_t size)) {
  using namespace kp::wire;
  const uint8_t payload[3] = {5, 0, 7};
  // One valid packet of each kind, so every reader's accepting branch is reached from the start.
  const Bytes seeds[] = {
      make_hello(kApp, "Arno"),
      make_message(2, payload, sizeof payload),
      make_welcome(3, Roster{{1, "Hana"}, {2, "Arno"}, {3, "Cleo"}}),
      make_joined(4, "Dora"),
      make_left(2),
      make_refused(kRefusedFull),
      make_question(kApp),
      make_answer(kApp, 3, kp::kNetMaxPlayers, "Evening game"),
  };
  for (const Bytes& b : seeds) add(b.data(), b.size());
}
