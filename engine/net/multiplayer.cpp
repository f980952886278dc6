// The multiplayer state (net/multiplayer.h): connecting as host or by a session search,
// the connection status shown meanwhile, the outgoing and received messages, leaving.
#include "net/multiplayer.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/engine_state.h"
#include "core/report.h"
#include "kavrel_api.h"
#include "kplatform/input.h"
#include "kplatform/msgbox.h"
#include "kplatform/progress_window.h"
#include "kplatform/settings.h"
#include "kplatform/window.h"

namespace {

// Every copy of the engine shares it: sessions of other programs neither answer nor join.
constexpr kp::NetAppId kApplicationId = {0x4B, 0x61, 0x76, 0x72, 0x65, 0x6C, 0x2D, 0x6D,
                                         0x70, 0x2D, 0x76, 0x31, 0x9E, 0x27, 0x5D, 0x03};

// 0 for ok; each listed result has its own code, and any other result, generic included, becomes
// MULTIPLAYER_ERROR_GENERIC.
int code_of(kp::NetResult r) {
  switch (r) {
    case kp::NetResult::ok: return 0;
    case kp::NetResult::invalid_params: return MULTIPLAYER_ERROR_INVALID_PARAMS;
    case kp::NetResult::out_of_memory: return MULTIPLAYER_ERROR_OUT_OF_MEMORY;
    case kp::NetResult::cant_create_session: return MULTIPLAYER_ERROR_CANT_CREATE_SESSION;
    case kp::NetResult::cant_create_player: return MULTIPLAYER_ERROR_CANT_CREATE_PLAYER;
    case kp::NetResult::session_full: return MULTIPLAYER_ERROR_SESSION_FULL;
    case kp::NetResult::no_sessions: return MULTIPLAYER_ERROR_NO_SESSIONS;
    case kp::NetResult::access_denied: return MULTIPLAYER_ERROR_ACCESS_DENIED;
    case kp::NetResult::connection_lost: return MULTIPLAYER_ERROR_CONNECTION_LOST;
    default: return MULTIPLAYER_ERROR_GENERIC;
  }
}

// A text from the network made fit for a log line or a window.
std::string printable(const std::string& text) {
  // Every byte outside 0x20..0x7E becomes '?', one for one, so a name with a newline or non-ASCII
  // bytes keeps its length but cannot break the line it is shown in.
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  return out;
}

// The connection status: a small window with the search's lines when there is a display,
// lines in the log without one. Closing the window or Escape cancels.
class ConnectionStatus {
 public:
  ConnectionStatus() {
    // Headless runs, or a window that could not be created, leave window_ absent, and show() then
    // writes to the log instead.
    if (!kp::is_headless() && window_.create("Kavrel Connection status", 300, 90)) window_.show_no_activate();
    show("Connecting to server, please wait...");
  }
  // The bar shows how much of the search's time has gone.
  void show(const std::string& text, int percent = 0) {
    // Without a window, a text equal to the last one is not logged again, so the repeated
    // "Searching Session..." of each empty round appears once.
    if (window_.exists())
      window_.set_progress(percent, text);
    else if (text != logged_)
      engine_log_printf("\nKavrel Connection status: %s", text.c_str());
    logged_ = text;
  }
  bool cancelled() {
    // With no window nothing is pumped or polled, so a headless search runs until it finds a
    // session or its rounds end.
    if (!window_.exists()) return false;
    kp::pump_events();
    return kp::window_close_requested(window_.window()) || kp::key_pressed(kp::VK_ESCAPE);
  }

 private:
  kp::ProgressWindow window_;
  std::string logged_;
};

}  // namespace

// Any code not listed, positive ones included, gets the unknown name.
const char* multiplayer_error_name(int code) {
  switch (code) {
    case 0: return "DP_OK";
    case MULTIPLAYER_ERROR_GENERIC: return "DPERR_GENERIC";
    case MULTIPLAYER_ERROR_INVALID_PARAMS: return "DPERR_INVALIDPARAMS";
    case MULTIPLAYER_ERROR_OUT_OF_MEMORY: return "DPERR_OUTOFMEMORY";
    case MULTIPLAYER_ERROR_ALREADY_CONNECTED: return "DPERR_ALREADYINITIALIZED";
    case MULTIPLAYER_ERROR_CANT_CREATE_SESSION: return "DPERR_CANTCREATESESSION";
    case MULTIPLAYER_ERROR_CANT_CREATE_PLAYER: return "DPERR_CANTCREATEPLAYER";
    case MULTIPLAYER_ERROR_SESSION_FULL: return "DPERR_CANTADDPLAYER";
    case MULTIPLAYER_ERROR_NO_SESSIONS: return "DPERR_NOSESSIONS";
    case MULTIPLAYER_ERROR_ACCESS_DENIED: return "DPERR_ACCESSDENIED";
    case MULTIPLAYER_ERROR_CONNECTION_LOST: return "DPERR_CONNECTIONLOST";
    case MULTIPLAYER_ERROR_ABORTED: return "DPERR_USERCANCEL";
    default: return "DPERR_UNKNOWN";
  }
}

Multiplayer::Multiplayer() = default;
Multiplayer::~Multiplayer() = default;

// Logs the code's name and hands the code back, so a failure path is a single return fail(code).
int Multiplayer::fail(int code) {
  engine_report_errorf("\n%s", multiplayer_error_name(code));
  return code;
}

void Multiplayer::load_settings() {
  kp::settings_create_key(MULTIPLAYER_SETTINGS_KEY);
  player_name_.clear();
  session_name_.clear();
  provider_.clear();
  kp::settings_read_string(MULTIPLAYER_SETTINGS_KEY, "Player Name", &player_name_);
  kp::settings_read_string(MULTIPLAYER_SETTINGS_KEY, "Session Name", &session_name_);
  kp::settings_read_string(MULTIPLAYER_SETTINGS_KEY, "Preferred Provider", &provider_);
  uint32_t port = MULTIPLAYER_DEFAULT_PORT;
  // A missing value or one above 65535 falls back to the default, so the narrowing cast below
  // never truncates; 70000 gives MULTIPLAYER_DEFAULT_PORT.
  if (!kp::settings_read_dword(MULTIPLAYER_SETTINGS_KEY, "Port", &port) || port > 65535) port = MULTIPLAYER_DEFAULT_PORT;
  setting_port_ = static_cast<uint16_t>(port);
}

int Multiplayer::port() const {
  return session_ ? session_->port() : 0;
}

int Multiplayer::connect(int value, const char* player_name, const char* host_address, int is_host) {
  // A second connect on a connected instance fails here before the settings are reloaded or any
  // member changes.
  engine_lazy_start();
  if (connected_) return fail(MULTIPLAYER_ERROR_ALREADY_CONNECTED);
  load_settings();
  value_ = value;
  // An empty or null name is logged with its own text rather than through fail().
  if (!player_name || !*player_name) {
    engine_report_error("\nMutliplayer connect failed");
    return MULTIPLAYER_ERROR_INVALID_PARAMS;
  }
  std::string name = player_name;
  if (!kp::net_name_valid(name)) return fail(MULTIPLAYER_ERROR_INVALID_PARAMS);
  // An override in 0..65535 wins; the default -1, or any value outside that range, takes the port
  // read from the settings.
  uint16_t port = port_override_ >= 0 && port_override_ <= 65535 ? static_cast<uint16_t>(port_override_) : setting_port_;

  kp::NetResult r = kp::NetResult::generic;
  if (is_host) {
    session_ = kp::NetSession::host(kApplicationId, session_name_, name, port, &r);
    if (!session_) return fail(code_of(r));
  } else {
    // A null address is passed on as the empty string.
    int code = search_and_join(name, host_address ? host_address : "", port);
    if (code != 0) return fail(code);
  }
  // These members change only once a session exists, so a failed connect leaves connected_ false
  // and the instance open to another try.
  connected_ = true;
  host_ = is_host != 0;
  player_name_ = name;
  outgoing_.clear();
  received_.clear();
  has_received_ = false;
  reader_.reset(nullptr, 0);
  return 0;
}

// Asks every round, lists what answered and joins the session that answered last.
int Multiplayer::search_and_join(const std::string& name, const std::string& address, uint16_t port) {
  ConnectionStatus status;
  kp::NetEnquiry enquiry;
  // The timeout is cut into rounds of MULTIPLAYER_SEARCH_ROUND_MS plus one: 10000 / 50 + 1 = 201
  // rounds, and the bar's percent round * 100 / rounds runs from 0 to 99.
  const uint32_t rounds = join_timeout_ms_ / MULTIPLAYER_SEARCH_ROUND_MS + 1;
  for (uint32_t round = 0; round < rounds; round++) {
    status.show("Searching Session...", static_cast<int>(round * 100 / rounds));
    // A failed enquiry ends the whole search at once with the generic code; no later round is
    // tried.
    if (!enquiry.ask(kApplicationId, address, port)) return MULTIPLAYER_ERROR_GENERIC;
    std::vector<kp::NetSessionInfo> found;
    enquiry.poll(kApplicationId, MULTIPLAYER_SEARCH_ROUND_MS, &found);
    for (const kp::NetSessionInfo& s : found) {
      char line[128];
      std::snprintf(line, sizeof line, "%s (%d/%d)", printable(s.name).c_str(), s.players, s.max_players);
      status.show(line, static_cast<int>(round * 100 / rounds));
    }
    // The first round with any answer decides: it joins found.back(), the last one listed, and
    // does not search again even when that join fails.
    if (!found.empty()) {
      kp::NetResult r = kp::NetResult::generic;
      session_ = kp::NetSession::join(kApplicationId, found.back().address, found.back().port, name,
                                      join_timeout_ms_, &r);
      return session_ ? 0 : code_of(r);
    }
    // Cancelling is checked only after a round that found nothing, so a session found in the same
    // round is still joined.
    if (status.cancelled()) return MULTIPLAYER_ERROR_ABORTED;
  }
  return MULTIPLAYER_ERROR_NO_SESSIONS;
}

int Multiplayer::close() {
  if (!connected_) return -1;
  kp::settings_create_key(MULTIPLAYER_SETTINGS_KEY);
  // Settings are written only by an explicit close, and before the session is released.
  kp::settings_write_string(MULTIPLAYER_SETTINGS_KEY, "Player Name", player_name_);
  kp::settings_write_string(MULTIPLAYER_SETTINGS_KEY, "Session Name", session_name_);
  kp::settings_write_string(MULTIPLAYER_SETTINGS_KEY, "Preferred Provider", provider_);
  session_.reset();
  outgoing_.clear();
  received_.clear();
  // shrink_to_fit also returns the received message's memory, which clear alone would keep.
  received_.shrink_to_fit();
  has_received_ = false;
  reader_.reset(nullptr, 0);
  connected_ = false;
  host_ = false;
  return 0;
}

int Multiplayer::message_create() {
  if (!connected_) return -1;
  // Each write appends to what the writer holds, so without this a second message would also carry
  // the first one's items.
  outgoing_.clear();
  return 0;
}

namespace {

// One write: -1 when not connected, over the limit or out of memory (with its log line).
template <class Put>
int write_item(bool connected, const char* out_of_memory, Put put) {
  if (!connected) return -1;
  try {
    // A false put can only mean the size limit here: the writer's other refusals, null string or
    // null data, are turned away by the callers first.
    if (put()) return 0;
    engine_report_errorf("\nMultiplayer: message over %d bytes", static_cast<int>(MESSAGE_MAX_BYTES));
  } catch (const std::bad_alloc&) {
    // The writer appends nothing when memory runs out, so what was written before can still be
    // sent.
    engine_report_error(out_of_memory);
  }
  return -1;
}

}  // namespace

int Multiplayer::write_byte(uint8_t value) {
  return write_item(connected_, "\nMessage_write_byte - out of memory", [&] { return outgoing_.put_byte(value); });
}

int Multiplayer::write_long(int32_t value) {
  return write_item(connected_, "\nMessage_write_long - out of memory", [&] { return outgoing_.put_long(value); });
}

int Multiplayer::write_double(double value) {
  return write_item(connected_, "\nMessage_write_double - out of memory",
                    [&] { return outgoing_.put_double(value); });
}

int Multiplayer::write_string(const char* value) {
  // A null string is refused here without a log line; passed on, put_string would return false and
  // be logged as an oversized message.
  if (connected_ && !value) return -1;
  return write_item(connected_, "\nMessage_write_string - out of memory",
                    [&] { return outgoing_.put_string(value); });
}

int Multiplayer::write_buffer(const void* data, int length) {
  if (!connected_) return -1;
  // Lengths of 0 or less are refused with a log line, so the cast to size_t below only ever sees a
  // positive value.
  if (!data || length <= 0) {
    engine_report_error("\nMultiplayer: error in message_write_buffer");
    return -1;
  }
  return write_item(connected_, "\nMessage_write_buffer - out of memory",
                    [&] { return outgoing_.put_buffer(data, static_cast<size_t>(length)); });
}

int Multiplayer::send() {
  // An empty message is not sent: message_create followed directly by send returns -1.
  if (!connected_ || outgoing_.bytes().empty()) return -1;
  if (session_->send_to_others(outgoing_.bytes().data(), outgoing_.bytes().size()) != kp::NetResult::ok) {
    engine_report_error("\nDirect Play::Send failed");
    return -1;
  }
  return 0;
}

int Multiplayer::get(char* sender_name_out, size_t size) {
  if (!connected_) return -1;
  kp::NetMessage m;
  try {
    // No waiting message is not an error, and the previously received message stays readable.
    if (!session_->receive(&m)) return MULTIPLAYER_NO_MESSAGE;
  } catch (const std::bad_alloc&) {
    engine_report_error("\nDirect Play::Recieve failed");
    return -1;
  }
  // The new message replaces the old one and the reader starts at its first byte before any check
  // below, so a system message, or a player message whose name cannot be copied, is still
  // readable.
  received_ = std::move(m.bytes);
  has_received_ = true;
  reader_.reset(received_.data(), received_.size());
  if (m.system) return MULTIPLAYER_SYSTEM_MESSAGE;
  if (!sender_name_out) {
    engine_report_error("\nGet Player Name:sender name argument is NULL");
    return -1;
  }
  // The name must fit with its zero byte: a 5-character name needs size 6, and size 5 returns -1;
  // an empty sender name fails too.
  if (m.sender_name.empty() || m.sender_name.size() + 1 > size) {
    engine_report_error("\nGet Player Name: couldn't retrieve player name");
    return -1;
  }
  std::memcpy(sender_name_out, m.sender_name.c_str(), m.sender_name.size() + 1);
  return MULTIPLAYER_PLAYER_MESSAGE;
}

int Multiplayer::read_byte(uint8_t* out) {
  // A read needs a received message and an out pointer; a message too short for the item fails
  // with the position unchanged, so a smaller item can still be read from there.
  return can_read() && out && reader_.get_byte(out) ? 0 : -1;
}

int Multiplayer::read_long(int32_t* out) {
  return can_read() && out && reader_.get_long(out) ? 0 : -1;
}

int Multiplayer::read_double(double* out) {
  return can_read() && out && reader_.get_double(out) ? 0 : -1;
}

int Multiplayer::read_string(char* out, size_t size) {
  return can_read() && out && reader_.get_string(out, size) ? 0 : -1;
}

const void* Multiplayer::read_buffer() const {
  // The whole received message from its first byte, whatever the reads have taken; it stays valid
  // until the next get or close replaces it.
  return can_read() ? received_.data() : nullptr;
}

int Multiplayer::read_buffer_size() const {
  return can_read() ? static_cast<int>(received_.size()) : -1;
}

int Multiplayer::system_read() const {
  // The first four bytes as a little-endian signed long, read without moving the reader: 05 00 00
  // 00 gives 5.
  if (!can_read() || received_.size() < 4) return -1;
  return static_cast<int32_t>(static_cast<uint32_t>(received_[0]) | static_cast<uint32_t>(received_[1]) << 8 |
                              static_cast<uint32_t>(received_[2]) << 16 | static_cast<uint32_t>(received_[3]) << 24);
}

Multiplayer& multiplayer_engine_state() {
  // A function-local static, built on the first call, so every caller gets the same instance.
  static Multiplayer state;
  return state;
}
