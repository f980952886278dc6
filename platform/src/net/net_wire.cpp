// Session packets (net/net_wire.h).
#include "net/net_wire.h"

#include <cstring>

namespace kp {

// Accepts 1..kNetMaxName bytes, each printable ASCII from 0x20 (space) to 0x7E. An empty name, an
// overlong one, or any control byte or byte above 0x7E is refused, and that includes every byte of
// a multi-byte UTF-8 character.
bool net_name_valid(const std::string& name) {
  if (name.empty() || name.size() > kNetMaxName) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

namespace wire {
namespace {

// Enquiry packets open with one of these four-byte tags instead of a kind byte, so they cannot be
// mistaken for session packets.
constexpr char kQuestion[4] = {'K', 'V', 'S', 'Q'};
constexpr char kAnswer[4] = {'K', 'V', 'S', 'A'};

// Little-endian: 0x01020304 is appended as 04 03 02 01, and get32 reverses it.
void put32(Bytes& v, uint32_t x) {
  for (int i = 0; i < 4; i++) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
void put_text(Bytes& v, const std::string& text) {
  v.insert(v.end(), text.begin(), text.end());
  // The terminating zero is what take_text searches for. A text holding a zero of its own would be
  // cut there when read.
  v.push_back(0);
}

// A zero-ended text at *p wholly before end, at most `most` characters; moves *p past its zero.
bool take_text(const uint8_t** p, const uint8_t* end, size_t most, std::string* out) {
  // An empty remainder has no room for the zero byte, so it fails before memchr runs.
  if (*p >= end) return false;
  const void* zero = std::memchr(*p, 0, static_cast<size_t>(end - *p));
  if (!zero) return false;
  size_t n = static_cast<size_t>(static_cast<const uint8_t*>(zero) - *p);
  // n counts the characters before the zero, so a text of exactly `most` characters passes.
  if (n > most) return false;
  out->assign(reinterpret_cast<const char*>(*p), n);
  *p = static_cast<const uint8_t*>(zero) + 1;
  return true;
}
bool take_name(const uint8_t** p, const uint8_t* end, std::string* out) {
  // Both the length limit and the character rule must hold.
  return take_text(p, end, kNetMaxName, out) && net_name_valid(*out);
}

}  // namespace

Bytes make_hello(const NetAppId& app, const std::string& name) {
  // Layout: kind byte, the application id bytes, then the name and its zero.
  Bytes v{kHello};
  v.insert(v.end(), app.begin(), app.end());
  put_text(v, name);
  return v;
}

Bytes make_message(uint32_t sender, const void* data, size_t size) {
  // Layout: kind byte, then four little-endian sender bytes, then the raw payload. Size is not
  // limited here; read_message refuses payloads above kNetMaxMessage.
  Bytes v{kMessage};
  v.reserve(kMessageHeader + size);
  put32(v, sender);
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  v.insert(v.end(), bytes, bytes + size);
  return v;
}

Bytes make_welcome(uint32_t self, const Roster& roster) {
  // Layout: kind, own id, player count, then one id and zero-ended name per player, in ascending
  // id order because Roster is a std::map.
  Bytes v{kWelcome};
  put32(v, self);
  put32(v, static_cast<uint32_t>(roster.size()));
  for (const auto& [id, name] : roster) {
    put32(v, id);
    put_text(v, name);
  }
  return v;
}

Bytes make_joined(uint32_t id, const std::string& name) {
  Bytes v{kJoined};
  put32(v, id);
  put_text(v, name);
  return v;
}

Bytes make_left(uint32_t id) {
  Bytes v{kLeft};
  put32(v, id);
  return v;
}

Bytes make_refused(uint32_t reason) {
  Bytes v{kRefused};
  put32(v, reason);
  return v;
}

Bytes make_question(const NetAppId& app) {
  Bytes v(kQuestion, kQuestion + 4);
  v.insert(v.end(), app.begin(), app.end());
  // Zero-padded to exactly kNetEnquirySize, because is_question accepts no other length.
  v.resize(kNetEnquirySize, 0);
  return v;
}

Bytes make_answer(const NetAppId& app, int players, int max_players, const std::string& session_name) {
  Bytes v(kAnswer, kAnswer + 4);
  v.insert(v.end(), app.begin(), app.end());
  // Each count is cut to its low byte, so 300 would be sent as 44.
  v.push_back(static_cast<uint8_t>(players));
  v.push_back(static_cast<uint8_t>(max_players));
  // Truncated here so that the limit read_answer enforces on the name holds.
  put_text(v, session_name.substr(0, kNetMaxSessionName));
  return v;
}

bool read_hello(const uint8_t* p, size_t n, const NetAppId& app, bool* same_app, std::string* name) {
  *same_app = false;
  // The minimum is the kind byte, the application id, one name character and its zero.
  if (n < 1 + app.size() + 2 || p[0] != kHello) return false;
  *same_app = std::memcmp(p + 1, app.data(), app.size()) == 0;
  const uint8_t* q = p + 1 + app.size();
  // The final q == p + n check refuses any bytes after the name's zero.
  return take_name(&q, p + n, name) && q == p + n;
}

bool read_message(const uint8_t* p, size_t n, uint32_t* sender) {
  // A header with no payload is refused, so a payload of 1..kNetMaxMessage bytes starts at p +
  // kMessageHeader.
  if (n <= kMessageHeader || n - kMessageHeader > kNetMaxMessage || p[0] != kMessage) return false;
  *sender = get32(p + 1);
  return true;
}

bool read_welcome(const uint8_t* p, size_t n, uint32_t* self, Roster* roster) {
  // 9 bytes are the kind byte, the own id and the count.
  if (n < 9 || p[0] != kWelcome) return false;
  const uint8_t* end = p + n;
  *self = get32(p + 1);
  uint32_t count = get32(p + 5);
  // The count is bounded before the loop, so a forged count cannot make it run long.
  if (count < 2 || count > static_cast<uint32_t>(kNetMaxPlayers)) return false;
  roster->clear();
  const uint8_t* q = p + 9;
  for (uint32_t i = 0; i < count; i++) {
    std::string name;
    // Each entry needs four id bytes before its name.
    if (end - q < 4) return false;
    uint32_t id = get32(q);
    q += 4;
    // A zero id is refused. emplace returns false in .second for a repeated id, which also refuses
    // the packet.
    if (id == 0 || !take_name(&q, end, &name) || !roster->emplace(id, name).second) return false;
  }
  // Trailing bytes are refused, and the reader's own id must appear in the roster.
  return q == end && roster->count(*self);
}

bool read_joined(const uint8_t* p, size_t n, uint32_t* id, std::string* name) {
  // 7 bytes are the kind byte, a 4-byte id, one name character and its zero.
  if (n < 7 || p[0] != kJoined) return false;
  *id = get32(p + 1);
  const uint8_t* q = p + 5;
  return *id != 0 && take_name(&q, p + n, name) && q == p + n;
}

bool read_left(const uint8_t* p, size_t n, uint32_t* id) {
  if (n != 5 || p[0] != kLeft) return false;
  *id = get32(p + 1);
  return true;
}

bool read_refused(const uint8_t* p, size_t n, uint32_t* reason) {
  if (n != 5 || p[0] != kRefused) return false;
  *reason = get32(p + 1);
  return true;
}

bool is_question(const uint8_t* p, size_t n, const NetAppId& app) {
  // Short-circuit evaluation means both memcmp calls run only once the exact length is known.
  return n == kNetEnquirySize && std::memcmp(p, kQuestion, 4) == 0 && std::memcmp(p + 4, app.data(), app.size()) == 0;
}

bool read_answer(const uint8_t* p, size_t n, const NetAppId& app, NetSessionInfo* info) {
  // head is the tag, the application id and the two count bytes. The packet must also hold at
  // least the name's zero and must not exceed the enquiry size.
  const size_t head = 4 + app.size() + 2;
  if (n < head + 1 || n > kNetEnquirySize || std::memcmp(p, kAnswer, 4) != 0 ||
      std::memcmp(p + 4, app.data(), app.size()) != 0)
    return false;
  info->players = p[head - 2];
  info->max_players = p[head - 1];
  const uint8_t* q = p + head;
  // An empty session name is accepted, because take_text allows zero characters.
  return take_text(&q, p + n, kNetMaxSessionName, &info->name) && q == p + n;
}

}  // namespace wire
}  // namespace kp
