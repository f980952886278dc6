// Multiplayer messages: writing and reading back a message of mixed items (MB/s, and
// `x_memcpy`, its time as a ratio to a memcpy of the same bytes); one player's messages to
// the nine others of a full session on 127.0.0.1, relayed by the host (messages delivered
// per second, and `x_one_other`, the time per message as a ratio to a session where one
// player sends to the host alone, measured in the same run).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kavrel_api.h"
#include "kplatform/clock.h"
#include "kplatform/paths.h"
#include "kplatform/settings.h"
#include "net/message_codec.h"
#include "net/multiplayer.h"
#include "memcpy_reference.h"

namespace {

using WallClock = std::chrono::steady_clock;

constexpr int kRounds = 64;  // items of the codec's message: long, double, string, byte

void write_message(MessageWriter& w) {
  w.clear();
  for (int i = 0; i < kRounds; i++) {
    w.put_long(i * 1000);
    w.put_double(i * 0.25);
    w.put_string("player_07");
    w.put_byte(static_cast<uint8_t>(i));
  }
}


void BM_CodecWriteAndRead(benchmark::State& state) {
  MessageWriter w;
  write_message(w);
  const size_t bytes = w.bytes().size();
  const double memcpy_s = memcpy_seconds(bytes);
  auto start = WallClock::now();
  for (auto _ : state) {
    write_message(w);
    MessageReader r;
    r.reset(w.bytes().data(), w.bytes().size());
    int32_t l;
    double d;
    char s[16];
    uint8_t b;
    for (int i = 0; i < kRounds; i++) {
      r.get_long(&l);
      r.get_double(&d);
      r.get_string(s, sizeof s);
      r.get_byte(&b);
    }
    benchmark::DoNotOptimize(b);
  }
  std::chrono::duration<double> spent = WallClock::now() - start;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["message_bytes"] = static_cast<double>(bytes);
  state.counters["x_memcpy"] = spent.count() / static_cast<double>(state.iterations()) / memcpy_s;
}

// A host and `players` joined players on the loopback, in a private folder.
struct Session {
  std::string dir;
  std::vector<std::unique_ptr<Multiplayer>> members;  // [0] the host
  explicit Session(int players) {
    kp::clock_use_simulated(1000);
    dir = kp::make_temp_dir("kavrel-bench-mp-");
    if (dir.empty() || chdir(dir.c_str()) != 0) std::abort();
    kp::settings_set_root(dir + "/registry");
    members.push_back(std::make_unique<Multiplayer>());
    members[0]->set_port(0);
    if (members[0]->connect(0, "Host", "", 1) != 0) std::abort();
    for (int i = 0; i < players; i++) {
      auto p = std::make_unique<Multiplayer>();
      p->set_port(members[0]->port());
      if (p->connect(0, ("P" + std::to_string(i)).c_str(), "127.0.0.1", 0) != 0) std::abort();
      members.push_back(std::move(p));
    }
    drain_all();
  }
  ~Session() {
    members.clear();
    kp::settings_set_root("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void drain_all() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    char name[16];
    for (auto& m : members)
      while (m->get(name, sizeof name) != 0) {
      }
  }
};

constexpr int kBatch = 100;  // messages sent back to back before the receivers catch up
constexpr int kMessageBytes = 32;

// One batch from the last player to every other member; the deliveries that arrived before
// the receivers stopped hearing anything for 20 ms.
int send_batch(Session& s) {
  Multiplayer& sender = *s.members.back();
  sender.message_create();
  std::vector<uint8_t> payload(kMessageBytes, 0x5A);
  sender.write_buffer(payload.data(), kMessageBytes);
  for (int i = 0; i < kBatch; i++) sender.send();
  const int expected = kBatch * static_cast<int>(s.members.size() - 1);
  int delivered = 0;
  char name[16];
  auto last = WallClock::now();
  while (delivered < expected && WallClock::now() - last < std::chrono::milliseconds(20)) {
    bool any = false;
    for (size_t i = 0; i + 1 < s.members.size(); i++)
      while (s.members[i]->get(name, sizeof name) == MULTIPLAYER_PLAYER_MESSAGE) {
        delivered++;
        any = true;
      }
    if (any)
      last = WallClock::now();
    else
      std::this_thread::yield();
  }
  return delivered;
}

// Seconds per message sent to one other player: the reference.
double one_other_seconds() {
  Session s(1);
  double best = 1e9;
  for (int round = 0; round < 5; round++) {
    auto t0 = WallClock::now();
    int delivered = send_batch(s);
    std::chrono::duration<double> d = WallClock::now() - t0;
    if (delivered > 0) best = std::min(best, d.count() / delivered);
  }
  return best;
}

void BM_MessagesToNineOthers(benchmark::State& state) {
  const double reference = one_other_seconds();
  Session s(MULTIPLAYER_MAX_PLAYERS - 1);
  int64_t delivered = 0, messages = 0;
  auto start = WallClock::now();
  for (auto _ : state) {
    int got = send_batch(s);
    delivered += got;
    messages += kBatch;
  }
  std::chrono::duration<double> spent = WallClock::now() - start;
  const int recipients = MULTIPLAYER_MAX_PLAYERS - 1;
  state.counters["messages/s"] = static_cast<double>(messages) / spent.count();
  state.counters["deliveries/s"] = static_cast<double>(delivered) / spent.count();
  state.counters["delivered_%"] = 100.0 * static_cast<double>(delivered) / static_cast<double>(messages * recipients);
  // Time per message reaching all nine, over the time per message reaching one.
  state.counters["x_one_other"] =
      delivered ? spent.count() / (static_cast<double>(delivered) / recipients) / reference : 0;
}

}  // namespace

BENCHMARK(BM_CodecWriteAndRead);
BENCHMARK(BM_MessagesToNineOthers)->Unit(benchmark::kMillisecond)->UseRealTime();
