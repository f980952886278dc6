// Multiplayer messages: the item layout, reading past the end, the not-connected answers,
// and sessions on 127.0.0.1 (ports picked by the system, so parallel runs never meet): a
// host and two players exchange messages, join and leave, and the host keeps forged
// senders, garbage and oversized packets out. Every wait is bounded in count and time.
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "kplatform/net_session.h"
#include "kplatform/settings.h"
#include "net/message_codec.h"
#include "net/multiplayer.h"
#include "support/frame_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// ---- the item layout ----

struct Item {
  char kind;  // 'b' byte, 'l' long, 'd' double, 's' string, 'r' raw buffer
  // Value of 'b' and 'l' items; a 'b' item is cast to uint8_t when written, so only 0 to 255 come
  // back unchanged.
  int32_t number;
  // Value of 'd' items. It is written as a float, so the read-back is compared with as_float of
  // it.
  double real;
  // Characters of an 's' item, or the bytes of an 'r' item. Raw bytes may hold zeros, so such a
  // string is built with an explicit length and written by its size, not up to a zero.
  std::string text;
};

// One table row: the items written in order, and the exact bytes the writer must have produced
// from them.
struct CodecCase {
  const char* name;
  std::vector<Item> items;
  Bytes bytes;
};

// Items follow one another with nothing in between. A long takes four bytes, lowest first (5 is 5,
// 0, 0, 0; -2 is FE FF FF FF). A byte takes one. A string is its characters and a zero byte, so
// the empty string is just the zero. A double takes four bytes as a float. A raw buffer is its
// bytes with no length or end mark.
const CodecCase kCodecCases[] = {
    {"long 5, \"ab\", byte 7", {{'l', 5, 0, ""}, {'s', 0, 0, "ab"}, {'b', 7, 0, ""}}, {5, 0, 0, 0, 0x61, 0x62, 0, 7}},
    {"negative long", {{'l', -2, 0, ""}}, {0xFE, 0xFF, 0xFF, 0xFF}},
    {"0.1 as a float", {{'d', 0, 0.1, ""}}, {0xCD, 0xCC, 0xCC, 0x3D}},
    {"beyond the float range", {{'d', 0, -1e300, ""}}, {0x00, 0x00, 0x80, 0xFF}},
    {"empty string", {{'s', 0, 0, ""}}, {0}},
    {"raw buffer", {{'r', 0, 0, std::string("\x01\x00\x02", 3)}, {'b', 255, 0, ""}}, {1, 0, 2, 255}},
};

// A double as a float holds it: rounded, infinite beyond the float range.
double as_float(double x) {
  // Converting a double beyond the float range to float is undefined in C++, so that case gets a
  // signed infinity first. For example, -1e300 gives minus infinity and 0.1 gives
  // 0.10000000149011612.
  return std::fabs(x) > FLT_MAX ? std::copysign(INFINITY, x) : static_cast<double>(static_cast<float>(x));
}

// For each row, the items are written and the whole byte vector is compared. They are then read
// back from those bytes in the same order, and the reader must end with nothing left.
TEST(MultiplayerCodec, ItemsAreLaidOutBackToBackAndReadBack) {
  for (const CodecCase& c : kCodecCases) {
    SCOPED_TRACE(c.name);
    MessageWriter w;
    for (const Item& it : c.items) {
      switch (it.kind) {
        // ASSERT inside the switch ends this case at the first refused put, since the bytes after
        // it would not match the row.
        case 'b': ASSERT_TRUE(w.put_byte(static_cast<uint8_t>(it.number))); break;
        case 'l': ASSERT_TRUE(w.put_long(it.number)); break;
        case 'd': ASSERT_TRUE(w.put_double(it.real)); break;
        case 's': ASSERT_TRUE(w.put_string(it.text.c_str())); break;
        // The default branch takes the 'r' items, passing the size so embedded zeros are written
        // too.
        default: ASSERT_TRUE(w.put_buffer(it.text.data(), it.text.size())); break;
      }
    }
    EXPECT_EQ(w.bytes(), c.bytes);

    MessageReader r;
    r.reset(w.bytes().data(), w.bytes().size());
    for (const Item& it : c.items) {
      uint8_t b = 0;
      int32_t l = 0;
      double d = 0;
      // Room for every string in the table, its zero included.
      char s[64];
      switch (it.kind) {
        case 'b': ASSERT_TRUE(r.get_byte(&b)); EXPECT_EQ(b, it.number); break;
        case 'l': ASSERT_TRUE(r.get_long(&l)); EXPECT_EQ(l, it.number); break;
        // An exact comparison holds because a float widened to double is exact; comparing with
        // it.real would fail for 0.1.
        case 'd': ASSERT_TRUE(r.get_double(&d)); EXPECT_EQ(d, as_float(it.real)); break;
        case 's': ASSERT_TRUE(r.get_string(s, sizeof s)); EXPECT_EQ(std::string(s), it.text); break;
        // A raw buffer carries no length, so its bytes are read back one by one as bytes.
        default:
          for (char ch : it.text) {
            ASSERT_TRUE(r.get_byte(&b));
            EXPECT_EQ(b, static_cast<uint8_t>(ch));
          }
      }
    }
    // Nothing left shows the writer added no padding or length fields beyond the items.
    EXPECT_EQ(r.left(), 0u);
  }
}

// 0.1 has no exact binary form. The value expected is the nearest float widened back to double,
// not the double nearest 0.1.
TEST(MultiplayerCodec, PointOneReadsBackAsItsFloat) {
  MessageWriter w;
  ASSERT_TRUE(w.put_double(0.1));
  MessageReader r;
  r.reset(w.bytes().data(), w.bytes().size());
  double d = 0;
  ASSERT_TRUE(r.get_double(&d));
  EXPECT_EQ(d, 0.10000000149011612);
}

// Each row gives bytes too short for the read it tries. A long and a double both need four bytes,
// a string needs its zero, and a string must fit in the room given with its zero.
TEST(MultiplayerCodec, ShortReadsFailWithoutMoving) {
  const Bytes three = {1, 2, 3};
  const Bytes unended = {0x61, 0x62};
  // Four characters and a zero need five bytes of room, and the read below is given four.
  const Bytes long_string = {0x61, 0x62, 0x63, 0x64, 0};
  struct Case {
    const char* name;
    const Bytes* bytes;
    // Each read wraps its own output variable, so one loop can run reads of every type and check
    // the same two results.
    std::function<bool(MessageReader&)> read;
  } cases[] = {
      {"long from 3 bytes", &three, [](MessageReader& r) { int32_t v; return r.get_long(&v); }},
      {"double from 3 bytes", &three, [](MessageReader& r) { double v; return r.get_double(&v); }},
      {"string without its zero", &unended, [](MessageReader& r) { char s[8]; return r.get_string(s, sizeof s); }},
      {"string longer than the room", &long_string, [](MessageReader& r) { char s[4]; return r.get_string(s, sizeof s); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageReader r;
    r.reset(c.bytes->data(), c.bytes->size());
    EXPECT_FALSE(c.read(r));
    // Position 0 shows that not even the bytes that were present were consumed.
    EXPECT_EQ(r.position(), 0u);
  }
  // After the failure the bytes are still there to read.
  MessageReader r;
  r.reset(three.data(), three.size());
  int32_t l;
  uint8_t b;
  ASSERT_FALSE(r.get_long(&l));
  // The failed long left byte 1 first, so a byte read now succeeds with it.
  ASSERT_TRUE(r.get_byte(&b));
  EXPECT_EQ(b, 1);
  // A reader never reset has no bytes at all, so even a one-byte read fails.
  MessageReader empty;
  EXPECT_FALSE(empty.get_byte(&b));
}

TEST(MultiplayerCodec, MessagesStopAtTheLimit) {
  MessageWriter w;
  // Four bytes short of the limit, so the long below fills the message exactly to
  // MESSAGE_MAX_BYTES.
  std::vector<uint8_t> big(MESSAGE_MAX_BYTES - 4, 0xAB);
  ASSERT_TRUE(w.put_buffer(big.data(), big.size()));
  EXPECT_TRUE(w.put_long(1));
  // Each further put fails, even the empty string, which still needs its zero byte.
  EXPECT_FALSE(w.put_byte(1));
  EXPECT_FALSE(w.put_string(""));
  EXPECT_FALSE(w.put_double(1));
  // The refused puts wrote nothing, not even part of the double.
  EXPECT_EQ(w.bytes().size(), MESSAGE_MAX_BYTES);
}

// ---- the exports without a connection ----

TEST_F(FrameTest, MultiplayerNotConnectedAnswersMinusOne) {
  // Before any connect every export must fail. name starts with a known text, so a get that wrote
  // into it anyway would show.
  char name[32] = "untouched";
  char text[32];
  unsigned char b;
  int32_t l;
  double d;
  const uint8_t raw[2] = {1, 2};
  // Each export is paired with its name for the failure message, and the lambdas capture the
  // output buffers by reference.
  std::pair<const char*, std::function<int()>> calls[] = {
      {"close", [] { return Kavrel_multiplayer_close(); }},
      {"create", [] { return Kavrel_multiplayer_message_create(); }},
      {"write_byte", [] { return Kavrel_multiplayer_message_write_byte(1); }},
      {"write_long", [] { return Kavrel_multiplayer_message_write_long(1); }},
      {"write_double", [] { return Kavrel_multiplayer_message_write_double(1); }},
      {"write_string", [] { return Kavrel_multiplayer_message_write_string("x"); }},
      {"write_buffer", [&] { return Kavrel_multiplayer_message_write_buffer(raw, 2); }},
      {"send", [] { return Kavrel_multiplayer_message_send(); }},
      {"get", [&] { return Kavrel_multiplayer_message_get(name); }},
      {"get_n", [&] { return Kavrel_multiplayer_message_get_n(name, sizeof name); }},
      {"read_byte", [&] { return Kavrel_multiplayer_message_read_byte(&b); }},
      {"read_long", [&] { return Kavrel_multiplayer_message_read_long(&l); }},
      {"read_double", [&] { return Kavrel_multiplayer_message_read_double(&d); }},
      {"read_string", [&] { return Kavrel_multiplayer_message_read_string(text); }},
      {"read_string_n", [&] { return Kavrel_multiplayer_message_read_string_n(text, sizeof text); }},
      {"read_buffer_size", [] { return Kavrel_multiplayer_message_read_buffer_size(); }},
      {"system_read", [] { return Kavrel_multiplayer_message_system_read(); }},
  };
  // Every one of them must answer -1, the not-connected value.
  for (auto& [what, call] : calls) EXPECT_EQ(call(), -1) << what;
  // The exports that return a pointer or a flag answer null and 0 instead.
  EXPECT_EQ(Kavrel_multiplayer_message_read_buffer(), nullptr);
  EXPECT_EQ(Kavrel_multiplayer_is_host(), 0);
  EXPECT_EQ(Kavrel_multiplayer_get_computer_ip(), 0);
  EXPECT_STREQ(name, "untouched");
}

// ---- sessions on the loopback ----

constexpr int kTries = 3000;  // 1 ms apart: a bound far above what the loopback needs

// Sessions run through the engine's Multiplayer class. Each case's settings go to a registry under
// the fixture's directory, and every Multiplayer made by add lives in players_ until TearDown.
class MultiplayerSession : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    kp::settings_set_root(dir_ + "/registry");
  }
  void TearDown() override {
    // Players are destroyed first, while the settings root still points at this case's registry,
    // so anything they write on the way out lands there.
    players_.clear();
    kp::settings_set_root("");
    FrameTest::TearDown();
  }

  // Each Multiplayer is held by unique_ptr, so the references handed out stay valid when players_
  // grows.
  Multiplayer& add() {
    players_.push_back(std::make_unique<Multiplayer>());
    return *players_.back();
  }
  Multiplayer& host(const char* name) {
    Multiplayer& h = add();
    // Port 0 lets the system choose a free port. port() reports the chosen one afterwards, and
    // join reads it.
    h.set_port(0);
    // An empty address with last argument 1 makes this one the host. EXPECT is used rather than
    // ASSERT because the helper must return a reference.
    EXPECT_EQ(h.connect(0, name, "", 1), 0);
    return h;
  }
  Multiplayer& join(Multiplayer& h, const char* name) {
    Multiplayer& p = add();
    // The player connects to the host's actual port on the loopback.
    p.set_port(h.port());
    p.set_join_timeout(3000);
    // Last argument 0 joins instead of hosting. The name is streamed so a failure shows which
    // player it was.
    EXPECT_EQ(p.connect(0, name, "127.0.0.1", 0), 0) << name;
    return p;
  }

  // The next message, waiting a bounded while; 0 when none came.
  static int next(Multiplayer& m, std::string* sender = nullptr) {
    // Room for the longest name plus its zero.
    char name[MULTIPLAYER_MAX_NAME + 1] = "";
    // Polls up to kTries times, 1 ms apart. It returns the first answer other than
    // MULTIPLAYER_NO_MESSAGE, which may be a system message or -1 as well.
    for (int i = 0; i < kTries; i++) {
      int r = m.get(name, sizeof name);
      if (r != MULTIPLAYER_NO_MESSAGE) {
        // The sender is copied only when asked for, and only when something arrived.
        if (sender) *sender = name;
        return r;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return MULTIPLAYER_NO_MESSAGE;
  }
  // Nothing more arrives for a short while.
  static bool quiet(Multiplayer& m, int tries = 100) {
    // Any answer at all, system messages included, ends the quiet early.
    char name[MULTIPLAYER_MAX_NAME + 1];
    for (int i = 0; i < tries; i++) {
      if (m.get(name, sizeof name) != MULTIPLAYER_NO_MESSAGE) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  static Bytes received(Multiplayer& m) {
    // read_buffer gives the current message's bytes. A null pointer gives an empty vector, which
    // compares unequal to any non-empty expected payload.
    const uint8_t* p = static_cast<const uint8_t*>(m.read_buffer());
    return p ? Bytes(p, p + m.read_buffer_size()) : Bytes();
  }
  // The next message must be this system message about this player; returns its id.
  static int32_t expect_system(Multiplayer& m, int kind, const std::string& name) {
    // A system message's payload repeats its kind as a long, then holds the player's id as a long
    // and the name as a string, read here in that order.
    EXPECT_EQ(next(m), MULTIPLAYER_SYSTEM_MESSAGE);
    EXPECT_EQ(m.system_read(), kind);
    int32_t k = 0, id = 0;
    char text[MULTIPLAYER_MAX_NAME + 1] = "";
    EXPECT_EQ(m.read_long(&k), 0);
    EXPECT_EQ(m.read_long(&id), 0);
    EXPECT_EQ(m.read_string(text, sizeof text), 0);
    EXPECT_EQ(k, kind);
    EXPECT_EQ(name, text);
    // The id lets a later LEFT message be matched with the earlier JOINED one.
    return id;
  }

  std::vector<std::unique_ptr<Multiplayer>> players_;
};

TEST_F(MultiplayerSession, MessagesReachEveryOtherPlayerWithTheirSender) {
  Multiplayer& hana = host("Hana");
  Multiplayer& arno = join(hana, "Arno");
  Multiplayer& cleo = join(hana, "Cleo");
  EXPECT_EQ(hana.is_host(), 1);
  EXPECT_EQ(arno.is_host(), 0);
  // The host hears every join in order. Arno joined before Cleo, so he hears only hers.
  expect_system(hana, MULTIPLAYER_SYSTEM_PLAYER_JOINED, "Arno");
  expect_system(hana, MULTIPLAYER_SYSTEM_PLAYER_JOINED, "Cleo");
  expect_system(arno, MULTIPLAYER_SYSTEM_PLAYER_JOINED, "Cleo");

  // A player's message reaches the host and the other player, never its sender.
  ASSERT_EQ(arno.message_create(), 0);
  // A created but empty message is refused.
  EXPECT_EQ(arno.send(), -1);  // empty
  ASSERT_EQ(arno.write_long(5), 0);
  ASSERT_EQ(arno.write_string("ab"), 0);
  ASSERT_EQ(arno.write_byte(7), 0);
  ASSERT_EQ(arno.send(), 0);
  // The same bytes as the first codec row: the wire carries exactly what was written.
  const Bytes expected = {5, 0, 0, 0, 0x61, 0x62, 0, 7};
  for (Multiplayer* m : {&hana, &cleo}) {
    std::string sender;
    ASSERT_EQ(next(*m, &sender), MULTIPLAYER_PLAYER_MESSAGE);
    EXPECT_EQ(sender, "Arno");
    EXPECT_EQ(received(*m), expected);
    int32_t l;
    char s[8];
    uint8_t b;
    EXPECT_EQ(m->read_long(&l), 0);
    EXPECT_EQ(m->read_string(s, sizeof s), 0);
    EXPECT_EQ(m->read_byte(&b), 0);
    EXPECT_EQ(m->read_byte(&b), -1);  // all read
    EXPECT_EQ(l, 5);
    EXPECT_STREQ(s, "ab");
    EXPECT_EQ(b, 7);
  }
  // The sender does not get its own message back.
  EXPECT_TRUE(quiet(arno));

  // The host's own message, at the full size a message may have.
  std::vector<uint8_t> full(MESSAGE_MAX_BYTES);
  // A pattern of i * 7 makes a dropped, doubled or reordered byte show in the comparison.
  for (size_t i = 0; i < full.size(); i++) full[i] = static_cast<uint8_t>(i * 7);
  ASSERT_EQ(hana.message_create(), 0);
  ASSERT_EQ(hana.write_buffer(full.data(), static_cast<int>(full.size())), 0);
  EXPECT_EQ(hana.write_byte(0), -1);  // one byte too many
  // The refused byte left the message at full size, and it still sends.
  ASSERT_EQ(hana.send(), 0);
  for (Multiplayer* m : {&arno, &cleo}) {
    std::string sender;
    ASSERT_EQ(next(*m, &sender), MULTIPLAYER_PLAYER_MESSAGE);
    EXPECT_EQ(sender, "Hana");
    EXPECT_EQ(received(*m), full);
  }
}

TEST_F(MultiplayerSession, LeavingAndTheHostsEndAreSystemMessages) {
  Multiplayer& hana = host("Hana");
  Multiplayer& arno = join(hana, "Arno");
  Multiplayer& cleo = join(hana, "Cleo");
  expect_system(hana, MULTIPLAYER_SYSTEM_PLAYER_JOINED, "Arno");
  // Cleo's id from the join is kept, to check that the leave names the same player.
  int32_t cleo_id = expect_system(hana, MULTIPLAYER_SYSTEM_PLAYER_JOINED, "Cleo");
  expect_system(arno, MULTIPLAYER_SYSTEM_PLAYER_JOINED, "Cleo");

  ASSERT_EQ(cleo.close(), 0);
  // A second close answers -1, as when never connected.
  EXPECT_EQ(cleo.close(), -1);
  EXPECT_EQ(expect_system(hana, MULTIPLAYER_SYSTEM_PLAYER_LEFT, "Cleo"), cleo_id);
  EXPECT_EQ(expect_system(arno, MULTIPLAYER_SYSTEM_PLAYER_LEFT, "Cleo"), cleo_id);

  ASSERT_EQ(hana.close(), 0);
  // When the host closes, the remaining player gets a SESSION_LOST system message.
  EXPECT_EQ(next(arno), MULTIPLAYER_SYSTEM_MESSAGE);
  EXPECT_EQ(arno.system_read(), MULTIPLAYER_SYSTEM_SESSION_LOST);
  // Nothing can be sent into a lost session.
  ASSERT_EQ(arno.write_byte(1), 0);
  EXPECT_EQ(arno.send(), -1);
  EXPECT_NE(error_log_text().find("\nDirect Play::Send failed"), std::string::npos);
  // Leaving saved the settings.
  std::string saved;
  // The value read back is the host's name.
  ASSERT_TRUE(kp::settings_read_string(MULTIPLAYER_SETTINGS_KEY, "Player Name", &saved));
  EXPECT_EQ(saved, "Hana");
}

TEST_F(MultiplayerSession, TheHostStampsSendersAndDropsWhatIsNotAMessage) {
  Multiplayer& hana = host("Hana");
  Multiplayer& arno = join(hana, "Arno");
  Multiplayer& cleo = join(hana, "Cleo");
  expect_system(hana, MULTIPLAYER_SYSTEM_PLAYER_JOINED, "Arno");
  expect_system(hana, MULTIPLAYER_SYSTEM_PLAYER_JOINED, "Cleo");
  expect_system(arno, MULTIPLAYER_SYSTEM_PLAYER_JOINED, "Cleo");
  // Cleo's real id, for the forged message below.
  const uint32_t cleo_id = cleo.session()->player_id();
  // The host's port, in the width the raw datagram sender takes.
  const uint16_t port = static_cast<uint16_t>(hana.port());

  // Garbage outside any connection: short, long, and a question of the wrong size.
  std::vector<uint8_t> junk(60000);
  // A pattern of i * 31 + 5 fills the junk. A 7-byte piece, the whole 60000 bytes and a four-byte
  // question go straight to the host's port.
  for (size_t i = 0; i < junk.size(); i++) junk[i] = static_cast<uint8_t>(i * 31 + 5);
  EXPECT_TRUE(kp::net_send_datagram(port, junk.data(), 7));
  EXPECT_TRUE(kp::net_send_datagram(port, junk.data(), junk.size()));
  // true only says the datagrams left; the checks further down show that none produced a message.
  EXPECT_TRUE(kp::net_send_datagram(port, "KVSQ", 4));

  // Malformed packets from a member: unknown kind, messages too short or empty, a message
  // on the control channel, a second hello.
  kp::NetSession& wire = *arno.session();
  // Each pair is a packet and whether it goes reliably. As the forged message below shows, a
  // message is kind 2, then a four-byte sender id lowest byte first, then its payload. So {2, 0,
  // 0} ends inside the id and {2, 2, 0, 0, 0} has no payload.
  const std::vector<std::pair<Bytes, bool>> bad = {
      {{9, 1, 2}, false}, {{2, 0, 0}, false}, {{2, 2, 0, 0, 0}, false},
      {{2, 2, 0, 0, 0, 0x55}, true}, {{1, 'A', 'r', 'n', 'o', 0}, true}, {{4, 9, 0, 0, 0, 'X', 0}, true},
  };
  // The sending side passes them all; keeping them out is left to the host.
  for (auto& [bytes, reliable] : bad) EXPECT_EQ(wire.send_raw(bytes.data(), bytes.size(), reliable), kp::NetResult::ok);
  // Too big for a message: refused before it leaves.
  std::vector<uint8_t> too_big(MESSAGE_MAX_BYTES + 1, 1);
  // send_to_others checks the size itself and answers send_too_big, so nothing goes out.
  EXPECT_EQ(wire.send_to_others(too_big.data(), too_big.size()), kp::NetResult::send_too_big);

  // A message that claims to come from Cleo.
  const Bytes forged = {2, static_cast<uint8_t>(cleo_id), static_cast<uint8_t>(cleo_id >> 8),
                        static_cast<uint8_t>(cleo_id >> 16), static_cast<uint8_t>(cleo_id >> 24), 0x42};
  // Sent with reliable false, the flag the malformed-message rows above also use.
  ASSERT_EQ(wire.send_raw(forged.data(), forged.size(), false), kp::NetResult::ok);
  // The host and Cleo both get it with Arno as sender: the host puts the real sender in place of
  // the id written in the packet.
  for (Multiplayer* m : {&hana, &cleo}) {
    std::string sender;
    ASSERT_EQ(next(*m, &sender), MULTIPLAYER_PLAYER_MESSAGE);
    EXPECT_EQ(sender, "Arno");
    EXPECT_EQ(received(*m), Bytes{0x42});
  }
  // The session goes on, and nothing of the garbage came through.
  ASSERT_EQ(cleo.write_string("ok"), 0);
  ASSERT_EQ(cleo.send(), 0);
  for (Multiplayer* m : {&hana, &arno}) {
    std::string sender;
    ASSERT_EQ(next(*m, &sender), MULTIPLAYER_PLAYER_MESSAGE);
    EXPECT_EQ(sender, "Cleo");
    EXPECT_EQ(received(*m), (Bytes{'o', 'k', 0}));
  }
  // The host and Cleo hear nothing more, so none of the junk or malformed packets became a
  // message.
  EXPECT_TRUE(quiet(hana));
  EXPECT_TRUE(quiet(cleo));
  // Still three members: no garbage added or removed one.
  EXPECT_EQ(hana.session()->player_count(), 3);
}

// Each row is a name refused at connect, the code expected and a text the error log must contain.
TEST_F(MultiplayerSession, NamesAreChecked) {
  struct Case {
    const char* name;
    int code;
    const char* logged;
  } cases[] = {
      {"", MULTIPLAYER_ERROR_INVALID_PARAMS, "\nMutliplayer connect failed"},
      {"Fourteen_chars", MULTIPLAYER_ERROR_INVALID_PARAMS, "\nDPERR_INVALIDPARAMS"},
      {"tab\there", MULTIPLAYER_ERROR_INVALID_PARAMS, "\nDPERR_INVALIDPARAMS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A local Multiplayer outside players_, so each row starts from a fresh one that is gone
    // before the next.
    Multiplayer m;
    m.set_port(0);
    // The host form of connect, so only the name is under test.
    EXPECT_EQ(m.connect(0, c.name, "", 1), c.code);
    EXPECT_FALSE(m.connected());
    EXPECT_NE(error_log_text().find(c.logged), std::string::npos);
  }
  // Thirteen characters are accepted as a host name, where fourteen were refused above.
  Multiplayer& h = host("Thirteen_char");
  EXPECT_TRUE(h.connected());
  // A connected Multiplayer refuses a second connect with ALREADY_CONNECTED.
  EXPECT_EQ(h.connect(0, "Again", "", 1), MULTIPLAYER_ERROR_ALREADY_CONNECTED);
  EXPECT_TRUE(join(h, "Fourteen_char").connected());  // thirteen characters
}

TEST_F(MultiplayerSession, SearchGivesUpWhenNoSessionAnswers) {
  // A session of another program on the port: it never answers this engine's question.
  kp::NetAppId other{};
  kp::NetResult r;
  // Port 0 again lets the system pick, and r receives the result code.
  auto stranger = kp::NetSession::host(other, "other", "Zed", 0, &r);
  ASSERT_TRUE(stranger);
  Multiplayer& p = add();
  p.set_port(stranger->port());
  // A short search bound keeps the expected failure quick.
  p.set_join_timeout(200);
  // A session exists on the port but never answers, so the search ends with NO_SESSIONS.
  EXPECT_EQ(p.connect(0, "Arno", "127.0.0.1", 0), MULTIPLAYER_ERROR_NO_SESSIONS);
  EXPECT_FALSE(p.connected());
  EXPECT_NE(error_log_text().find("\nDPERR_NOSESSIONS"), std::string::npos);
  // The status line shows the search was made before giving up.
  EXPECT_NE(log_text().find("Kavrel Connection status: Searching Session..."), std::string::npos);
  // Its port is taken: no second host there.
  Multiplayer& h = add();
  h.set_port(stranger->port());
  // The stranger still holds the port, so hosting on it fails with CANT_CREATE_SESSION.
  EXPECT_EQ(h.connect(0, "Hana", "", 1), MULTIPLAYER_ERROR_CANT_CREATE_SESSION);
}

TEST_F(MultiplayerSession, TheEleventhPlayerIsRefused) {
  Multiplayer& h = host("Hana");
  // The host counts as a member, so MULTIPLAYER_MAX_PLAYERS - 1 joins fill the session.
  for (int i = 0; i < MULTIPLAYER_MAX_PLAYERS - 1; i++) join(h, ("P" + std::to_string(i)).c_str());
  EXPECT_EQ(h.session()->player_count(), MULTIPLAYER_MAX_PLAYERS);
  Multiplayer& late = add();
  late.set_port(h.port());
  late.set_join_timeout(3000);
  // One more join is refused with SESSION_FULL rather than timing out.
  EXPECT_EQ(late.connect(0, "Late", "127.0.0.1", 0), MULTIPLAYER_ERROR_SESSION_FULL);
  // The log shows the member count over the limit after the session name, in the same form as
  // "Evening game (1/10)" below.
  EXPECT_NE(log_text().find(" (10/10)"), std::string::npos);
}

TEST_F(MultiplayerSession, TheExportsDriveTheEnginesConnection) {
  // The settings are written before the export connect reads them: Port 0 for a system-chosen
  // port, and a session name to host under.
  ASSERT_TRUE(kp::settings_create_key(MULTIPLAYER_SETTINGS_KEY));
  ASSERT_TRUE(kp::settings_write_dword(MULTIPLAYER_SETTINGS_KEY, "Port", 0));
  ASSERT_TRUE(kp::settings_write_string(MULTIPLAYER_SETTINGS_KEY, "Session Name", "Evening game"));
  // A NULL address and last argument 1 host through the exports.
  ASSERT_EQ(Kavrel_multiplayer_connect(42, "Hana", NULL, 1), 0);
  EXPECT_EQ(Kavrel_multiplayer_is_host(), 1);
  // multiplayer_engine_state gives the Multiplayer behind the exports, so the join helper can read
  // its port.
  Multiplayer& arno = join(multiplayer_engine_state(), "Arno");
  // The session name came from the settings, with one member counted at that point.
  EXPECT_NE(log_text().find("Evening game (1/10)"), std::string::npos);

  char name[MULTIPLAYER_MAX_NAME + 1] = "";
  int got = MULTIPLAYER_NO_MESSAGE;
  // The same bounded poll as next, through the export that takes no buffer size.
  for (int i = 0; i < kTries && got == MULTIPLAYER_NO_MESSAGE; i++) {
    got = Kavrel_multiplayer_message_get(name);
    if (got == MULTIPLAYER_NO_MESSAGE) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The first message is Arno's join.
  ASSERT_EQ(got, MULTIPLAYER_SYSTEM_MESSAGE);
  EXPECT_EQ(Kavrel_multiplayer_message_system_read(), MULTIPLAYER_SYSTEM_PLAYER_JOINED);

  ASSERT_EQ(Kavrel_multiplayer_message_create(), 0);
  // Four bytes for the double as a float, then three raw bytes: seven in all.
  ASSERT_EQ(Kavrel_multiplayer_message_write_double(0.1), 0);
  ASSERT_EQ(Kavrel_multiplayer_message_write_buffer("xyz", 3), 0);
  // A NULL buffer is refused and logged, and the message keeps its seven bytes.
  EXPECT_EQ(Kavrel_multiplayer_message_write_buffer(NULL, 3), -1);
  EXPECT_NE(error_log_text().find("\nMultiplayer: error in message_write_buffer"), std::string::npos);
  ASSERT_EQ(Kavrel_multiplayer_message_send(), 0);
  ASSERT_EQ(Kavrel_multiplayer_message_send(), 0);  // the message stays for another send
  // Arno gets one copy per send, each the same seven bytes.
  for (int copy = 0; copy < 2; copy++) {
    std::string sender;
    ASSERT_EQ(next(arno, &sender), MULTIPLAYER_PLAYER_MESSAGE);
    double d;
    char s[3];
    EXPECT_EQ(arno.read_double(&d), 0);
    EXPECT_EQ(d, 0.10000000149011612);
    EXPECT_EQ(arno.read_string(s, sizeof s), -1);  // "xyz" has no zero byte
    EXPECT_EQ(arno.read_buffer_size(), 7);
  }

  // A player's message read through the exports, with a name buffer too small for the _n form.
  ASSERT_EQ(arno.write_string("hello"), 0);
  ASSERT_EQ(arno.send(), 0);
  // Arno sends twice, so a player message is still waiting for the get further down after the
  // failed get_n.
  ASSERT_EQ(arno.send(), 0);
  got = MULTIPLAYER_NO_MESSAGE;
  char tiny[4];
  for (int i = 0; i < kTries && got == MULTIPLAYER_NO_MESSAGE; i++) {
    // tiny holds four bytes, one short of "Arno" and its zero, so get_n answers -1 once a message
    // is there.
    got = Kavrel_multiplayer_message_get_n(tiny, sizeof tiny);
    if (got == MULTIPLAYER_NO_MESSAGE) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(got, -1);
  got = MULTIPLAYER_NO_MESSAGE;
  for (int i = 0; i < kTries && got == MULTIPLAYER_NO_MESSAGE; i++) {
    got = Kavrel_multiplayer_message_get(name);
    if (got == MULTIPLAYER_NO_MESSAGE) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(got, MULTIPLAYER_PLAYER_MESSAGE);
  EXPECT_STREQ(name, "Arno");
  char text[6];
  EXPECT_EQ(Kavrel_multiplayer_message_read_string_n(text, 5), -1);  // no room for the zero
  // Six bytes hold "hello" and its zero.
  EXPECT_EQ(Kavrel_multiplayer_message_read_string_n(text, 6), 0);
  EXPECT_STREQ(text, "hello");

  // Shutting the engine down leaves the session and keeps the settings.
  Kavrel_engine_close();
  // After engine close the exports answer as when not connected.
  EXPECT_EQ(Kavrel_multiplayer_is_host(), 0);
  EXPECT_EQ(Kavrel_multiplayer_message_create(), -1);
  std::string saved;
  ASSERT_TRUE(kp::settings_read_string(MULTIPLAYER_SETTINGS_KEY, "Player Name", &saved));
  EXPECT_EQ(saved, "Hana");
  // The session name written at the start is still there.
  ASSERT_TRUE(kp::settings_read_string(MULTIPLAYER_SETTINGS_KEY, "Session Name", &saved));
  EXPECT_EQ(saved, "Evening game");
  // The host's departure reaches Arno as SESSION_LOST.
  EXPECT_EQ(next(arno), MULTIPLAYER_SYSTEM_MESSAGE);
  EXPECT_EQ(arno.system_read(), MULTIPLAYER_SYSTEM_SESSION_LOST);
}

}  // namespace
