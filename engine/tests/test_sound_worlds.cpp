// Sounds that worlds bring: the SOUND: record read, attached once the world is digested and
// played; written back as text and into the binary world's sounds block, and read from it;
// damaged blocks and file names that would leave the Sounds folder refused.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "kavrel_api.h"
#include "kplatform/audio_pcm.h"
#include "media/sound_record.h"
#include "media/sound_system.h"
#include "support/text_fixture.h"

namespace {

// Every test gets the null tier, a w/Sounds folder holding bell.wav, and w/s.wld from
// kEveryRecordDesign. The bell is 1102 frames at 11025 Hz, a ramp 64 samples long running from
// -9600 to 9300.
class SoundWorlds : public TextWorldTest {
 protected:
  void SetUp() override {
    TextWorldTest::SetUp();
    sound_manager_choose_tier(kp::AudioTier::null);
    std::filesystem::create_directories("w/Sounds");
    kp::PcmSound s;
    s.rate = 11025;
    s.channels = 1;
    for (int i = 0; i < 1102; i++) s.samples.push_back(static_cast<int16_t>(i % 64 * 300 - 9600));
    write("w/Sounds/bell.wav", kp::wav_encode(s));
    write("w/s.wld", kEveryRecordDesign);
  }
  // Looks up the record named "bell" and reads it as a SoundRecord.
  static SoundRecord* bell() { return reinterpret_cast<SoundRecord*>(Kavrel_sound_get_handle_using_name("bell")); }
  // Loads from world directory "w" with bitmap folder "bitmaps", and is true when the call returns
  // 0.
  bool load_w(const char* file, int flags = EDITOR_MODE) {
    return Kavrel_engine_load_world(file, "w", "bitmaps", flags) == 0;
  }
};

// After the world is digested, the bell is attached to group "house", has no pending attach, holds
// a sample and has reach 1000.
TEST_F(SoundWorlds, AWorldsSoundFindsItsEntityAndPlays) {
  ASSERT_TRUE(load_w("s.wld")) << Kavrel_engine_get_last_error();
  SoundRecord* s = bell();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->entity, static_cast<void*>(Kavrel_group_get_using_name("house")));
  EXPECT_EQ(s->entity_kind, SOUND_ENTITY_GROUP);
  EXPECT_EQ(s->pending, 0);
  EXPECT_GT(s->sample, 0);
  EXPECT_DOUBLE_EQ(s->distance_reach, 1000.0);
  EXPECT_EQ(Kavrel_sound_play(reinterpret_cast<KAVREL_HANDLE>(s), 1), 0);
  // Read again, the world keeps one record, attached to the new world's group.
  ASSERT_TRUE(load_w("s.wld"));
  EXPECT_EQ(bell(), s);
  EXPECT_EQ(s->entity, static_cast<void*>(Kavrel_group_get_using_name("house")));
  EXPECT_EQ(s->next, nullptr);
}

// A second, unattached load of the same file is named bell_1. A binary save copies bell.wav into a
// Sounds folder beside the saved file. The text save writes each SOUND record with CR/LF line
// ends, using no_object for the unattached one.
TEST_F(SoundWorlds, TheBinaryWorldKeepsItsSounds) {
  ASSERT_TRUE(load_w("s.wld")) << Kavrel_engine_get_last_error();
  KAVREL_HANDLE flat = Kavrel_sound_load("w\\Sounds\\bell.wav", nullptr, 1);  // "bell_1", unattached
  ASSERT_NE(flat, nullptr);
  std::filesystem::create_directories("out");
  ASSERT_EQ(Kavrel_engine_save("out/s.kavrel", nullptr, 0), 0) << Kavrel_engine_get_last_error();
  EXPECT_EQ(read("out/Sounds/bell.wav"), read("w/Sounds/bell.wav"));  // beside the saved world
  ASSERT_EQ(Kavrel_engine_save("out/t.wld", nullptr, 0), 0);
  const std::string text = read("out/t.wld");
  EXPECT_NE(text.find("SOUND: bell \r\n\r\tOBJECT_TYPE: group \r\n\r\tOBJECT_NAME: house \r\n\r\tFILE_NAME: bell.wav "
                      "\r\n\rEND_SOUND: bell \r\n\r\r"),
            std::string::npos);
  EXPECT_NE(text.find("SOUND: bell_1 \r\n\r\tOBJECT_TYPE: no_object \r\n\r\tOBJECT_NAME: no_object"), std::string::npos);

  // Each saved form is loaded after a close that empties the sound list. It must bring both
  // records back in order, with paths under out\Sounds.
  for (const char* file : {"s.kavrel", "t.wld"}) {
    Kavrel_engine_close();
    ASSERT_EQ(Kavrel_sound_get_first(), nullptr);
    ASSERT_EQ(Kavrel_engine_load_world(file, "out", "bitmaps", EDITOR_MODE), 0) << file << Kavrel_engine_get_last_error();
    SoundRecord* s = bell();
    ASSERT_NE(s, nullptr) << file;
    EXPECT_STREQ(s->path, "out\\Sounds\\bell.wav") << file;
    EXPECT_EQ(s->entity, static_cast<void*>(Kavrel_group_get_using_name("house"))) << file;
    EXPECT_GT(s->sample, 0) << file;
    ASSERT_NE(s->next, nullptr) << file;
    EXPECT_STREQ(s->next->name, "bell_1");
    EXPECT_EQ(s->next->entity_kind, SOUND_ENTITY_NONE);
    EXPECT_EQ(Kavrel_sound_play(reinterpret_cast<KAVREL_HANDLE>(s), 0), 0);
  }
}

TEST_F(SoundWorlds, AWorldWithoutSoundsIsWrittenAsBefore) {
  write("w/quiet.wld", design(""));
  ASSERT_TRUE(load_w("quiet.wld"));
  ASSERT_EQ(Kavrel_engine_save("quiet.kavrel", nullptr, 0), 0);
  const std::string bytes = read("quiet.kavrel");
  // A world without sounds writes no KSND block.
  EXPECT_EQ(bytes.find("KSND"), std::string::npos);
}

TEST_F(SoundWorlds, DamagedSoundBlocksFailTheLoadCleanly) {
  ASSERT_TRUE(load_w("s.wld"));
  ASSERT_EQ(Kavrel_engine_save("good.kavrel", nullptr, 0), 0);
  const std::string good = read("good.kavrel");
  // Searching back from size - 5 finds the last KSND marker that starts at least 5 bytes before
  // the end. The damaged cases also treat the 4 bytes at n - 8 as the block's offset.
  const size_t block = good.rfind("KSND", good.size() - 5);
  ASSERT_NE(block, std::string::npos);
  // Returns a copy of the good file with bytes overwritten from the given offset.
  auto with = [&](size_t at, const std::string& bytes) {
    std::string b = good;
    b.replace(at, bytes.size(), bytes);
    return b;
  };
  const size_t n = good.size();
  const std::string cases[] = {
      with(n - 8, std::string("\xff\xff\xff\x7f", 4)),  // block offset past the end
      with(n - 8, std::string("\x10\x00\x00\x00", 4)),  // block offset inside the header
      with(block + 4, std::string("\x02", 1)),           // version
      with(block + 8, std::string("\xff\xff\xff\x0f", 4)),  // count
      with(block + 12, std::string("\x07", 1)),           // entity kind
      good.substr(0, block + 20) + good.substr(n - 8),    // cut short
  };
  // Each damaged copy must fail the load. The engine is closed before each try so an earlier world
  // does not remain.
  for (const std::string& bad : cases) {
    Kavrel_engine_close();
    write("bad.kavrel", bad);
    EXPECT_NE(Kavrel_engine_load_world("bad.kavrel", "", "bitmaps", EDITOR_MODE), 0);
  }
  // A file name with directories in the block is refused.
  std::string dir = good;
  // The search starts at the block so the match is the name stored in the sounds block.
  const size_t file = dir.find("bell.wav", block);
  ASSERT_NE(file, std::string::npos);
  // Replacing four characters turns "bell.wav" into "..\x.wav", a name with a directory in it.
  dir.replace(file, 4, "..\\x");
  Kavrel_engine_close();
  write("dir.kavrel", dir);
  EXPECT_NE(Kavrel_engine_load_world("dir.kavrel", "", "bitmaps", EDITOR_MODE), 0);
  EXPECT_TRUE(error_log_has("bfl_read_world: bad name or file of a sound\n"));
}

TEST_F(SoundWorlds, FileNamesThatWouldLeaveTheSoundsFolderAreRefused) {
  // Each of "..", "a\.." and "." makes the text world fail to load. The log line checked is the
  // one for "..".
  for (const char* name : {"..", "a\\..", "."}) {
    write("w/up.wld", design(std::string("SOUND: up OBJECT_TYPE: no_object OBJECT_NAME: x FILE_NAME: ") + name +
                             " END_SOUND: up\n"));
    EXPECT_FALSE(load_w("up.wld")) << name;
  }
  EXPECT_TRUE(error_log_has("read_sound: .. is not the name of a sound file\n"));
}

// On the none tier the world still loads with its sound records, but each has sample 0, so play
// returns -1.
TEST_F(SoundWorlds, WithoutAudioTheWorldStillLoadsWithItsSounds) {
  sound_manager_choose_tier(kp::AudioTier::none);
  ASSERT_TRUE(load_w("s.wld")) << Kavrel_engine_get_last_error();
  ASSERT_NE(sound_first(), nullptr);
  EXPECT_EQ(sound_first()->sample, 0);
  EXPECT_EQ(Kavrel_sound_play(reinterpret_cast<KAVREL_HANDLE>(sound_first()), 0), -1);
}

}  // namespace
