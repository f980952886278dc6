// The Kavrel_multiplayer_ exports: the engine's one multiplayer state (net/multiplayer.h).
#include <cstdint>

#include "kavrel_api.h"
#include "net/multiplayer.h"

namespace {
// Every export goes through this one instance, so they all share its connection, its outgoing
// message and its received one.
Multiplayer& state() { return multiplayer_engine_state(); }
// A player name with its zero byte: what the unsized get copies out at most.
constexpr size_t kNameBytes = MULTIPLAYER_MAX_NAME + 1;
}  // namespace

KAVREL_API const char* Kavrel_multiplayer_get_error_name(int code) { return multiplayer_error_name(code); }

KAVREL_API int Kavrel_multiplayer_connect(int value, const char* player_name, const char* host_address, int is_host) {
  return state().connect(value, player_name, host_address, is_host);
}

KAVREL_API int Kavrel_multiplayer_close(void) { return state().close(); }
// 1 only while connected as the host; 0 when joined or not connected.
KAVREL_API int Kavrel_multiplayer_is_host(void) { return state().is_host(); }
KAVREL_API int Kavrel_multiplayer_message_create(void) { return state().message_create(); }
KAVREL_API int Kavrel_multiplayer_message_write_byte(unsigned char value) { return state().write_byte(value); }
KAVREL_API int Kavrel_multiplayer_message_write_long(int32_t value) { return state().write_long(value); }
KAVREL_API int Kavrel_multiplayer_message_write_double(double value) { return state().write_double(value); }
KAVREL_API int Kavrel_multiplayer_message_write_string(const char* value) { return state().write_string(value); }
KAVREL_API int Kavrel_multiplayer_message_write_buffer(const void* data, int length) {
  return state().write_buffer(data, length);
}
KAVREL_API int Kavrel_multiplayer_message_send(void) { return state().send(); }

// The unsized get lets the caller's buffer take kNameBytes, so a longer sender name fails with -1
// instead of being copied.
KAVREL_API int Kavrel_multiplayer_message_get(char* sender_name_out) { return state().get(sender_name_out, kNameBytes); }
KAVREL_API int Kavrel_multiplayer_message_get_n(char* sender_name_out, int size) {
  // A size of 0 or less becomes 0, which no name fits: a player message then returns -1, though it
  // was stored and can still be read.
  return state().get(sender_name_out, size > 0 ? static_cast<size_t>(size) : 0);
}

KAVREL_API int Kavrel_multiplayer_message_read_byte(unsigned char* value_out) { return state().read_byte(value_out); }
KAVREL_API int Kavrel_multiplayer_message_read_long(int32_t* value_out) { return state().read_long(value_out); }
KAVREL_API int Kavrel_multiplayer_message_read_double(double* value_out) { return state().read_double(value_out); }
KAVREL_API int Kavrel_multiplayer_message_read_string(char* value_out) {
  // SIZE_MAX lets any string found be copied however long it is, so the caller's buffer must hold
  // it with its zero.
  return state().read_string(value_out, SIZE_MAX);
}
KAVREL_API int Kavrel_multiplayer_message_read_string_n(char* value_out, int size) {
  // A size of 0 or less becomes 0, which no string fits, so the read fails and the position stays
  // where it was.
  return state().read_string(value_out, size > 0 ? static_cast<size_t>(size) : 0);
}
KAVREL_API const void* Kavrel_multiplayer_message_read_buffer(void) { return state().read_buffer(); }
KAVREL_API int Kavrel_multiplayer_message_read_buffer_size(void) { return state().read_buffer_size(); }
KAVREL_API int Kavrel_multiplayer_message_system_read(void) { return state().system_read(); }
KAVREL_API int Kavrel_multiplayer_get_computer_ip(void) { return 0; }
