// The cut-scene file's reader and writer.
#include "video/avi.h"

#include <algorithm>

#include "data/bytes.h"
#include "video/jpeg_frames.h"

namespace tarvesk {

namespace {

// Fixed sizes in bytes of the main header, the stream header, the bitmap format, the PCM format
// and one index entry. The reader requires at least these sizes and the writer produces exactly
// them. kIndexKeyFrame is set on every index entry that is written. kHasIndex goes into the main
// header's flags. No frame may last more than 10 seconds.
constexpr size_t kMainHeaderSize = 56;
constexpr size_t kStreamHeaderSize = 56;
constexpr size_t kBitmapHeaderSize = 40;
constexpr size_t kWaveFormatSize = 16;
constexpr size_t kIndexEntrySize = 16;
constexpr uint32_t kIndexKeyFrame = 0x10;
constexpr uint32_t kHasIndex = 0x10;
constexpr uint32_t kMaxUsecPerFrame = 10000000;

// id and body are views into the body that chunks_of split. at is where the chunk's id starts,
// which the index check compares against.
struct Chunk {
  std::string_view id;
  std::string_view body;
  size_t at = 0;  // offset of the chunk's id within the parent body
};

// Splits a body into its chunks; every chunk must lie inside it. A missing pad byte
// after the last chunk is harmless.
bool chunks_of(std::string_view body, std::vector<Chunk>* out, std::string* why, const char* where) {
  ByteReader r(body);
  while (r.remaining() > 0) {
    Chunk c;
    c.at = r.offset();
    uint32_t size = 0;
    if (!r.bytes(4, &c.id) || !r.u32(&size)) {
      *why = std::string("a chunk header cut short in ") + where;
      return false;
    }
    if (!r.bytes(size, &c.body)) {
      *why = std::string("chunk '") + std::string(c.id) + "' runs past the end of " + where;
      return false;
    }
    if (size % 2 != 0 && r.remaining() > 0) r.skip(1);
    out->push_back(c);
  }
  return true;
}

// A LIST chunk's type and the chunks inside it.
bool list_of(const Chunk& c, std::string_view* type, std::vector<Chunk>* inner, std::string* why) {
  if (c.body.size() < 4) {
    *why = "a LIST without its type";
    return false;
  }
  *type = c.body.substr(0, 4);
  return chunks_of(c.body.substr(4), inner, why, "a LIST");
}

// Reads the two leading decimal digits as the stream number, so "01wb" gives 1. The last two
// characters are left for the caller to judge as the chunk's kind.
bool stream_number(std::string_view id, int* n) {
  if (id.size() != 4 || id[0] < '0' || id[0] > '9' || id[1] < '0' || id[1] > '9') return false;
  *n = (id[0] - '0') * 10 + (id[1] - '0');
  return true;
}

// length comes from the stream header at offset 32. width and height are set only for pictures,
// and sound only for sound streams.
struct Stream {
  std::string_view type;
  uint32_t length = 0;
  int width = 0, height = 0;
  SoundFormat sound;
};

// Only the first strh and the first strf are used, and later ones are ignored. The stream header
// must be at least 56 bytes, so seeking to 32 and reading the length stays inside it.
bool parse_stream(const std::vector<Chunk>& inner, Stream* s, std::string* why) {
  const Chunk* strh = nullptr;
  const Chunk* strf = nullptr;
  for (const Chunk& c : inner) {
    if (c.id == "strh" && !strh) strh = &c;
    else if (c.id == "strf" && !strf) strf = &c;
  }
  if (!strh || !strf) {
    *why = "a stream without its header or format";
    return false;
  }
  if (strh->body.size() < kStreamHeaderSize) {
    *why = "a stream header cut short";
    return false;
  }
  ByteReader h(strh->body);
  h.bytes(4, &s->type);
  h.seek(32);
  h.u32(&s->length);
  ByteReader f(strf->body);
  if (s->type == "vids") {
    uint32_t size = 0, compression = 0;
    int32_t width = 0, height = 0;
    uint16_t planes = 0, bits = 0;
    if (strf->body.size() < kBitmapHeaderSize) {
      *why = "a picture format cut short";
      return false;
    }
    f.u32(&size);
    f.i32(&width);
    f.i32(&height);
    f.u16(&planes);
    f.u16(&bits);
    f.u32(&compression);
    // The picture format's compression code sits at offset 16 of the 40-byte bitmap header. The
    // code is checked by these four characters.
    std::string_view fourcc = strf->body.substr(16, 4);
    if (size < kBitmapHeaderSize || fourcc != "MJPG") {
      *why = "pictures that are not JPEG images";
      return false;
    }
    // A negative height is refused together with zero and anything above kMaxVideoSide.
    if (width < 1 || width > kMaxVideoSide || height < 1 || height > kMaxVideoSide) {
      *why = "a picture size out of bounds";
      return false;
    }
    s->width = width;
    s->height = height;
    return true;
  }
  if (s->type == "auds") {
    if (strf->body.size() < kWaveFormatSize) {
      *why = "a sound format cut short";
      return false;
    }
    SoundFormat& a = s->sound;
    f.u16(&a.tag);
    f.u16(&a.channels);
    f.u32(&a.rate);
    f.u32(&a.bytes_per_second);
    f.u16(&a.block_align);
    f.u16(&a.bits);
    // block_align must equal the bytes of one sample across all channels, for example 2 channels *
    // 16 bits / 8 = 4. This also means it is never zero, which the movie-list loop relies on when
    // it takes a remainder.
    if (a.tag != kFormatPcm || (a.channels != 1 && a.channels != 2) || (a.bits != 8 && a.bits != 16) ||
        a.block_align != a.channels * a.bits / 8 || a.rate < 1000 || a.rate > 192000) {
      *why = "sound that is not 8- or 16-bit PCM";
      return false;
    }
    return true;
  }
  *why = "a stream that is neither pictures nor sound";
  return false;
}

}  // namespace

// why_out may be null, and reasons then go to a local string. out is assigned only on success, so
// a refused file leaves it untouched.
bool parse_avi(std::string_view bytes, Movie* out, std::string* why_out) {
  std::string dummy;
  std::string* why = why_out ? why_out : &dummy;
  ByteReader r(bytes);
  std::string_view riff, form;
  uint32_t size = 0;
  if (!r.bytes(4, &riff) || !r.u32(&size) || riff != "RIFF" || !r.bytes(4, &form) || form != "AVI ") {
    *why = "not a RIFF AVI file";
    return false;
  }
  // The first check needs at least 12 bytes, so bytes.size() - 8 cannot wrap here.
  if (size < 4 || size > bytes.size() - 8) {
    *why = "the RIFF size runs past the end of the file";
    return false;
  }
  // With a RIFF size S, the file must be 8 + S bytes, or 8 + S + 1 when S is odd. Any more is
  // refused.
  if (bytes.size() > size_t{size} + 8 + size % 2) {  // a pad byte may follow an odd size
    *why = "bytes after the end of the RIFF data";
    return false;
  }
  std::vector<Chunk> top;
  // The body after the 12-byte header holds size - 4 bytes, because the form type is counted in
  // the size.
  if (!chunks_of(bytes.substr(12, size - 4), &top, why, "the file")) return false;

  const Chunk* hdrl = nullptr;
  const Chunk* movi = nullptr;
  const Chunk* idx1 = nullptr;
  // At the top level, hdrl must come before movi, and idx1 only after movi. INFO lists and JUNK
  // chunks are allowed anywhere. A second hdrl, movi or idx1 fails these tests and is refused as
  // unexpected.
  for (const Chunk& c : top) {
    if (c.id == "LIST") {
      if (c.body.size() < 4) {
        *why = "a LIST without its type";
        return false;
      }
      std::string_view type = c.body.substr(0, 4);
      if (type == "hdrl" && !hdrl && !movi) hdrl = &c;
      else if (type == "movi" && hdrl && !movi) movi = &c;
      else if (type != "INFO") {
        *why = "an unexpected LIST '" + std::string(type) + "'";
        return false;
      }
    } else if (c.id == "idx1" && movi && !idx1) {
      idx1 = &c;
    } else if (c.id != "JUNK") {
      *why = "an unexpected chunk '" + std::string(c.id) + "'";
      return false;
    }
  }
  if (!hdrl || !movi) {
    *why = "no header list or no movie list";
    return false;
  }

  // The headers.
  std::string_view type;
  std::vector<Chunk> header;
  if (!list_of(*hdrl, &type, &header, why)) return false;
  // The main header must be the first chunk of the header list. Being at least 56 bytes keeps the
  // reads at offsets 0, 16, 24, 32 and 36 inside it.
  if (header.empty() || header[0].id != "avih" || header[0].body.size() < kMainHeaderSize) {
    *why = "no main header";
    return false;
  }
  Movie m;
  uint32_t total_frames = 0, stream_count = 0, width = 0, height = 0;
  ByteReader h(header[0].body);
  h.u32(&m.usec_per_frame);
  h.seek(16);
  h.u32(&total_frames);
  h.seek(24);
  h.u32(&stream_count);
  h.seek(32);
  h.u32(&width);
  h.u32(&height);
  if (m.usec_per_frame < 1 || m.usec_per_frame > kMaxUsecPerFrame) {
    *why = "a frame time out of bounds";
    return false;
  }
  std::vector<Stream> streams;
  // After the main header only strl lists and JUNK may follow. If list_of failed it has already
  // set a reason, and otherwise a general one is given.
  for (size_t i = 1; i < header.size(); ++i) {
    const Chunk& c = header[i];
    if (c.id == "JUNK") continue;
    std::vector<Chunk> inner;
    if (c.id != "LIST" || !list_of(c, &type, &inner, why) || type != "strl") {
      if (why->empty()) *why = "an unexpected chunk in the header list";
      return false;
    }
    if (streams.size() >= 2) {
      *why = "more than two streams";
      return false;
    }
    Stream s;
    if (!parse_stream(inner, &s, why)) return false;
    streams.push_back(s);
  }
  // Pictures must come first, an optional sound stream second, and the main header's stream count
  // must equal the streams found.
  if (streams.empty() || streams[0].type != "vids" || (streams.size() == 2 && streams[1].type != "auds") ||
      stream_count != streams.size()) {
    *why = "the streams are not pictures first and at most one sound";
    return false;
  }
  m.width = streams[0].width;
  m.height = streams[0].height;
  if (width != uint32_t(m.width) || height != uint32_t(m.height)) {
    *why = "the main header's picture size differs from the stream's";
    return false;
  }
  m.has_sound = streams.size() == 2;
  if (m.has_sound) m.sound_format = streams[1].sound;

  // The movie data.
  std::vector<Chunk> data;
  if (!list_of(*movi, &type, &data, why)) return false;
  std::vector<const Chunk*> indexed;
  // Each movie chunk id must name an existing stream. Stream 0 takes dc or db frames, and stream
  // 1, which exists only with sound, takes wb sound. Every frame's own JPEG size must match the
  // stream's.
  for (const Chunk& c : data) {
    if (c.id == "JUNK") continue;
    int n = -1;
    std::string_view kind = c.id.substr(2);
    if (!stream_number(c.id, &n) || n >= static_cast<int>(streams.size())) {
      *why = "a movie chunk '" + std::string(c.id) + "' of no stream";
      return false;
    }
    if (n == 0 && (kind == "dc" || kind == "db")) {
      if (m.frames.size() >= kMaxVideoFrames) {
        *why = "too many frames";
        return false;
      }
      int w = 0, hh = 0;
      std::string jpeg_why;
      if (!jpeg_size(c.body, &w, &hh, &jpeg_why)) {
        *why = "frame " + std::to_string(m.frames.size()) + " is no JPEG image: " + jpeg_why;
        return false;
      }
      if (w != m.width || hh != m.height) {
        *why = "frame " + std::to_string(m.frames.size()) + " has another size";
        return false;
      }
      m.frames.push_back(c.body);
    } else if (n == 1 && kind == "wb") {
      if (c.body.size() % m.sound_format.block_align != 0) {
        *why = "a sound chunk of part of a sample";
        return false;
      }
      m.sound.push_back(c.body);
    } else {
      *why = "a movie chunk '" + std::string(c.id) + "' of the wrong kind";
      return false;
    }
    // Kept in file order so that the index entries can be matched against the chunks one by one.
    indexed.push_back(&c);
  }
  if (m.frames.empty()) {
    *why = "no frames";
    return false;
  }
  // Both the main header's total and the picture stream's length must equal the frames found.
  if (total_frames != m.frames.size() || streams[0].length != m.frames.size()) {
    *why = "the headers' frame counts differ from the frames";
    return false;
  }
  if (idx1) {
    // Offsets count from the movie list's type, as the chunks' own `at` (inside the
    // list's body after the type) plus those four bytes.
    if (idx1->body.size() % kIndexEntrySize != 0 || idx1->body.size() / kIndexEntrySize != indexed.size()) {
      *why = "the index does not list every movie chunk";
      return false;
    }
    ByteReader x(idx1->body);
    for (size_t i = 0; i < indexed.size(); ++i) {
      std::string_view id;
      uint32_t flags = 0, offset = 0, length = 0;
      x.bytes(4, &id);
      x.u32(&flags);
      x.u32(&offset);
      x.u32(&length);
      if (id != indexed[i]->id || offset != indexed[i]->at + 4 || length != indexed[i]->body.size()) {
        *why = "index entry " + std::to_string(i) + " does not match its chunk";
        return false;
      }
    }
  }
  *out = std::move(m);
  return true;
}

// Joins the sound chunks in file order into one byte string.
std::vector<uint8_t> movie_sound(const Movie& movie) {
  std::vector<uint8_t> all;
  for (std::string_view c : movie.sound) all.insert(all.end(), c.begin(), c.end());
  return all;
}

namespace {

// The size field leaves out the pad byte added after an odd body.
void chunk(ByteWriter& w, std::string_view id, std::string_view body) {
  w.bytes(id);
  w.u32(static_cast<uint32_t>(body.size()));
  w.bytes(body);
  if (body.size() % 2 != 0) w.u8(0);
}

// Wraps type followed by body in a LIST chunk.
std::string list(std::string_view type, const std::string& body) {
  ByteWriter w;
  w.bytes(type);
  w.bytes(body);
  ByteWriter l;
  chunk(l, "LIST", w.data());
  return l.data();
}

}  // namespace

// Sound is written only when has_sound is set and block_align is nonzero. Bytes past the last
// whole sample are dropped. per_frame is the ceiling of samples per frame, so frames * per_frame
// always covers every sample.
std::string write_avi(const MovieToWrite& movie) {
  const auto frames = static_cast<uint32_t>(movie.frames.size());
  const SoundFormat& a = movie.sound_format;
  const bool sound = movie.has_sound && a.block_align > 0;
  const uint32_t streams = sound ? 2 : 1;
  // Sound per frame, whole samples: the first chunks take the rounding, the last the rest.
  const size_t sound_frames = sound ? movie.sound.size() / a.block_align : 0;
  size_t per_frame = 0;
  if (sound && frames > 0) per_frame = (sound_frames + frames - 1) / frames;

  // Writes 56 bytes: usec per frame at offset 0, flags at 12, total frames at 16, streams at 24,
  // width at 32 and height at 36, matching where the reader seeks.
  ByteWriter avih;
  avih.u32(movie.usec_per_frame);
  avih.u32(0);
  avih.u32(0);
  avih.u32(kHasIndex);
  avih.u32(frames);
  avih.u32(0);
  avih.u32(streams);
  avih.u32(0);
  avih.u32(static_cast<uint32_t>(movie.width));
  avih.u32(static_cast<uint32_t>(movie.height));
  for (int i = 0; i < 4; ++i) avih.u32(0);

  // Builds a 56-byte stream header with the length at offset 32. rate / scale is the stream's
  // units per second. For pictures that is 1000000 / usec_per_frame, which is frames per second.
  // For sound it is (rate * block_align) / block_align, which is samples per second.
  auto stream_header = [&](std::string_view type, std::string_view handler, uint32_t scale, uint32_t rate,
                           uint32_t length, uint32_t sample_size) {
    ByteWriter h;
    h.bytes(type);
    h.bytes(handler);
    h.u32(0);  // flags
    h.u16(0);  // priority
    h.u16(0);  // language
    h.u32(0);  // initial frames
    h.u32(scale);
    h.u32(rate);
    h.u32(0);  // start
    h.u32(length);
    h.u32(0);  // suggested buffer size
    h.u32(0xFFFFFFFFu);  // quality: default
    h.u32(sample_size);
    h.u16(0);
    h.u16(0);
    h.u16(static_cast<uint16_t>(movie.width));
    h.u16(static_cast<uint16_t>(movie.height));
    return h.data();
  };

  ByteWriter vstrl, bmp;
  chunk(vstrl, "strh", stream_header("vids", "MJPG", movie.usec_per_frame, 1000000, frames, 0));
  bmp.u32(kBitmapHeaderSize);
  bmp.i32(movie.width);
  bmp.i32(movie.height);
  bmp.u16(1);
  bmp.u16(24);
  bmp.bytes("MJPG");
  // The bitmap header comes to 40 bytes, with the compression code MJPG at offset 16, where the
  // reader looks.
  bmp.u32(static_cast<uint32_t>(movie.width * movie.height * 3));
  for (int i = 0; i < 4; ++i) bmp.u32(0);
  chunk(vstrl, "strf", bmp.data());

  ByteWriter hdrl;
  chunk(hdrl, "avih", avih.data());
  hdrl.bytes(list("strl", vstrl.data()));
  if (sound) {
    ByteWriter astrl, wf;
    chunk(astrl, "strh",
          stream_header("auds", std::string_view("\0\0\0\0", 4), a.block_align, a.rate * a.block_align,
                        static_cast<uint32_t>(sound_frames), a.block_align));
    wf.u16(kFormatPcm);
    wf.u16(a.channels);
    wf.u32(a.rate);
    // Bytes per second are computed from rate and block_align, not taken from the movie's own
    // field.
    wf.u32(a.rate * a.block_align);
    wf.u16(a.block_align);
    wf.u16(a.bits);
    chunk(astrl, "strf", wf.data());
    hdrl.bytes(list("strl", astrl.data()));
  }

  // movi starts with its type, so each index offset, taken before its chunk is added, counts from
  // the type. The first chunk gets offset 4, as the reader expects.
  ByteWriter movi, idx;
  movi.bytes("movi");
  auto add = [&](std::string_view id, std::string_view body, uint32_t flags) {
    idx.bytes(id);
    idx.u32(flags);
    idx.u32(static_cast<uint32_t>(movi.data().size()));
    idx.u32(static_cast<uint32_t>(body.size()));
    chunk(movi, id, body);
  };
  const std::string_view all(reinterpret_cast<const char*>(movie.sound.data()),
                             sound_frames * (sound ? a.block_align : 0));
  size_t at = 0;
  for (uint32_t k = 0; k < frames; ++k) {
    add("00dc", movie.frames[k], kIndexKeyFrame);
    // Each picture chunk is followed by its share of sound until the samples run out. The last
    // sound chunk takes whatever remains after the rounded-up shares.
    if (sound && at < all.size()) {
      size_t n = std::min(per_frame * a.block_align, all.size() - at);
      add("01wb", all.substr(at, n), kIndexKeyFrame);
      at += n;
    }
  }
  ByteWriter movi_list;
  // chunk() is used here instead of list() because movi already holds its type.
  chunk(movi_list, "LIST", movi.data());

  ByteWriter body;
  body.bytes("AVI ");
  body.bytes(list("hdrl", hdrl.data()));
  body.bytes(movi_list.data());
  chunk(body, "idx1", idx.data());
  ByteWriter file;
  file.bytes("RIFF");
  // The RIFF size counts everything after its own 8 header bytes, including "AVI ".
  file.u32(static_cast<uint32_t>(body.data().size()));
  file.bytes(body.data());
  return file.data();
}

}  // namespace tarvesk
