// Network sessions: one host and up to nine joined players on UDP, as a star. The host
// relays every player message to the others and stamps its sender from the connection it
// came on; control traffic (joining, the player list, leaving) is reliable, player messages
// are not. A session runs on a thread of its own, so the host relays and keeps its players
// alive whatever its application does; received messages wait in a queue that receive()
// takes from. Sessions are objects: one process may run a host and players side by side.
//
// Wire, all little-endian. Packets inside a connection start with a kind byte:
//   hello    1, application id (16), name + 0           player -> host, reliable
//   message  2, sender id (4), the message's bytes      both ways, unreliable
//   welcome  3, your id (4), count (4), count × (id (4), name + 0)   host -> player
//   joined   4, id (4), name + 0                        host -> players, reliable
//   left     5, id (4)                                  host -> players, reliable
//   refused  6, reason (4)                              host -> player, then disconnect
// Session enquiries are single datagrams to the host's port, outside any connection:
//   question "KVSQ", application id (16), zero padding to kNetEnquirySize
//   answer   "KVSA", application id (16), players (1), max players (1), session name + 0
// An answer is never longer than the question, so a forged source address gains nothing.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kplatform/export.h"

namespace kp {

using NetAppId = std::array<uint8_t, 16>;

constexpr int kNetMaxPlayers = 10;          // the host included
constexpr size_t kNetMaxName = 13;          // characters of a player name
constexpr size_t kNetMaxSessionName = 63;   // characters of a session name in an answer
constexpr size_t kNetMaxMessage = 65536;    // bytes of one player message
constexpr size_t kNetEnquirySize = 96;
constexpr size_t kNetMaxQueued = 8u << 20;  // bytes waiting in a receive queue; more are dropped

// System message kinds: the first 4 bytes of a system message, then the player's id (4)
// and name + 0.
constexpr uint32_t kNetSystemPlayerJoined = 0x0003;
constexpr uint32_t kNetSystemPlayerLeft = 0x0005;
constexpr uint32_t kNetSystemSessionLost = 0x0031;

enum class NetResult {
  ok,
  generic,
  invalid_params,      // bad name, bad address
  out_of_memory,
  cant_create_session, // the port cannot be had
  cant_create_player,  // the host did not answer the join in time
  session_full,
  no_sessions,
  access_denied,       // the host refused the name or the application
  connection_lost,
  send_too_big,
  not_connected,
};

// A name a session accepts: 1..kNetMaxName printable ASCII characters.
KP_API bool net_name_valid(const std::string& name);

struct NetSessionInfo {
  std::string name;
  int players = 0;
  int max_players = 0;
  std::string address;  // dotted IPv4 address of the host
  uint16_t port = 0;
};

struct NetMessage {
  bool system = false;
  uint32_t sender = 0;       // 0 for a system message
  std::string sender_name;   // the sender's name when it was received
  std::vector<uint8_t> bytes;
};

// Asks for sessions: each ask() sends one question, poll() collects answers.
class KP_API NetEnquiry {
 public:
  NetEnquiry();
  ~NetEnquiry();
  NetEnquiry(const NetEnquiry&) = delete;
  NetEnquiry& operator=(const NetEnquiry&) = delete;

  // address "" asks the local network (broadcast). False when the socket cannot be made or
  // the address does not resolve.
  bool ask(const NetAppId& app, const std::string& address, uint16_t port);
  // Waits up to wait_ms for answers to this application and appends them in arrival order.
  void poll(const NetAppId& app, uint32_t wait_ms, std::vector<NetSessionInfo>* found);

 private:
  intptr_t socket_ = -1;
};

class KP_API NetSession {
 public:
  ~NetSession();  // leaves (a host ends the session) and stops the thread
  NetSession(const NetSession&) = delete;
  NetSession& operator=(const NetSession&) = delete;

  // A host on port (0: the system picks one; port() tells which).
  static std::unique_ptr<NetSession> host(const NetAppId& app, const std::string& session_name,
                                          const std::string& player_name, uint16_t port, NetResult* result);
  // Joins the session at address:port, waiting up to timeout_ms for the host's welcome.
  static std::unique_ptr<NetSession> join(const NetAppId& app, const std::string& address, uint16_t port,
                                          const std::string& player_name, uint32_t timeout_ms, NetResult* result);

  bool is_host() const { return is_host_; }
  uint16_t port() const { return port_; }
  uint32_t player_id() const { return player_id_; }
  // False once the session is lost (a player's host went away).
  bool connected() const;
  // Players in the session, the local one included.
  int player_count() const;
  bool player_name(uint32_t id, std::string* name) const;

  // Sends bytes to every other player, unguaranteed.
  NetResult send_to_others(const void* data, size_t size);
  // Takes the oldest waiting message; false when none waits.
  bool receive(NetMessage* out);

  // A packet exactly as given, on the message channel (unreliable) or the control channel
  // (reliable): lets tests speak the wire as a misbehaving player would.
  NetResult send_raw(const void* data, size_t size, bool reliable);

  struct Impl;

 private:
  NetSession() = default;
  void start();

  std::unique_ptr<Impl> impl_;
  bool is_host_ = false;
  uint16_t port_ = 0;
  uint32_t player_id_ = 0;
};

// Sends one datagram from a fresh socket to 127.0.0.1:port, outside any connection (tests
// use it to throw garbage at a host). False when it cannot be sent.
KP_API bool net_send_datagram(uint16_t port, const void* data, size_t size);

}  // namespace kp
