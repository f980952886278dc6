// The multiplayer state: one connection to a session (hosted or joined), the outgoing
// message being built and the last received one being read. The Kavrel_multiplayer_
// exports (net/multiplayer_api.cpp) work on the engine's one instance; other instances
// let one process hold a host and players side by side.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kplatform/net_session.h"
#include "net/message_codec.h"

// The settings key and its values.
constexpr const char* MULTIPLAYER_SETTINGS_KEY = "Software\\Kavrel\\DirectX\\DirectPlay Information";
constexpr uint32_t MULTIPLAYER_JOIN_TIMEOUT_MS = 10000;
constexpr uint32_t MULTIPLAYER_SEARCH_ROUND_MS = 50;

class Multiplayer {
 public:
  Multiplayer();
  ~Multiplayer();  // leaves the session without touching the settings
  Multiplayer(const Multiplayer&) = delete;
  Multiplayer& operator=(const Multiplayer&) = delete;

  // The host's port and the search's length, for this instance only (tests): port -1 takes
  // the "Port" setting again.
  void set_port(int port) { port_override_ = port; }
  void set_join_timeout(uint32_t ms) { join_timeout_ms_ = ms; }

  int connect(int value, const char* player_name, const char* host_address, int is_host);
  int close();
  int is_host() const { return connected_ && host_ ? 1 : 0; }
  bool connected() const { return connected_; }
  // The port the session runs on (a host's actual port when the system picked it); 0 when
  // not connected.
  int port() const;
  // The session underneath, NULL when not connected (tests speak the wire through it).
  kp::NetSession* session() { return session_.get(); }

  int message_create();
  int write_byte(uint8_t value);
  int write_long(int32_t value);
  int write_double(double value);
  int write_string(const char* value);
  int write_buffer(const void* data, int length);
  int send();
  // size: what sender_name_out holds (SIZE_MAX: unbounded, as Kavrel_multiplayer_message_get).
  int get(char* sender_name_out, size_t size);
  int read_byte(uint8_t* out);
  int read_long(int32_t* out);
  int read_double(double* out);
  int read_string(char* out, size_t size);
  const void* read_buffer() const;
  int read_buffer_size() const;
  int system_read() const;

 private:
  bool can_read() const { return connected_ && has_received_; }
  void load_settings();
  int search_and_join(const std::string& name, const std::string& address, uint16_t port);
  int fail(int code);

  bool connected_ = false;
  bool host_ = false;
  int value_ = 0;
  int port_override_ = -1;
  uint32_t join_timeout_ms_ = MULTIPLAYER_JOIN_TIMEOUT_MS;
  std::string player_name_, session_name_, provider_;
  uint16_t setting_port_ = 0;
  std::unique_ptr<kp::NetSession> session_;
  MessageWriter outgoing_;
  std::vector<uint8_t> received_;
  bool has_received_ = false;
  MessageReader reader_;
};

// The engine's instance, behind the exports.
Multiplayer& multiplayer_engine_state();
// The name logged for a failure code of connect ("DPERR_NOSESSIONS"; "DP_OK" for 0).
const char* multiplayer_error_name(int code);
