// Fuzz target for reading a received multiplayer message: any bytes, read item by item in
// an order the first byte chooses, never read past the end, a failed read moves nothing,
// and what is read writes back to the same bytes. Seeds are messages the writer makes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/message_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint32_t choice = data[0] * 2654435761u + 1;
  MessageReader r;
  r.reset(data + 1, size - 1);
  MessageWriter again;
  for (int op = 0; op < 1000 && r.left() > 0; op++) {
    choice = choice * 1103515245u + 12345u;
    const size_t before = r.position();
    bool ok = false;
    switch ((choice >> 16) % 4) {
      case 0: {
        uint8_t b;
        if ((ok = r.get_byte(&b))) again.put_byte(b);
        break;
      }
      case 1: {
        int32_t l;
        if ((ok = r.get_long(&l))) again.put_long(l);
        break;
      }
      case 2: {
        double d;
        // A float's bits survive the trip through a double except a signalling NaN's, so
        // the bytes themselves are written back.
        if ((ok = r.get_double(&d))) again.put_buffer(data + 1 + before, 4);
        break;
      }
      default: {
        char s[48];
        size_t room = 1 + (choice >> 8) % sizeof s;
        if ((ok = r.get_string(s, room))) {
          if (std::strlen(s) + 1 != r.position() - before) std::abort();
          again.put_string(s);
        }
        break;
      }
    }
    if (!ok && r.position() != before) std::abort();
    if (r.position() > size - 1) std::abort();
  }
  if (again.bytes().size() != r.position() ||
      (r.position() && std::memcmp(again.bytes().data(), data + 1, r.position()) != 0))
    std::abort();
  return 0;
}

extern "C" void KavrelFuzzSeeds(void (*add)(const uint8_t* data, size_t size)) {
  MessageWriter w;
  for (uint8_t order = 0; order < 4; order++) {
    w.clear();
    w.put_byte(order);
    w.put_long(5);
    w.put_string("ab");
    w.put_byte(7);
    w.put_double(0.1);
    w.put_string("player_07");
    add(w.bytes().data(), w.bytes().size());
  }
}
