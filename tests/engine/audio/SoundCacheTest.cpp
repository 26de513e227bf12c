/*
 * Checks the on-disk cache of rendered sounds, first by itself and then behind AudioClip. A recipe
 * is hashed to a key, the key names a file, and a read must give back either exactly the stored
 * samples or nothing, whatever has happened to that file. The clip tests compare with a direct
 * render, so a cached, damaged or unusable cache must never change what is heard. Each test that
 * touches the disk works in a temporary folder of its own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TempContent.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/RecipeLoader.hpp"
#include "engine/audio/SoundCache.hpp"
#include "engine/platform/FileBytes.hpp"

namespace Engine {
namespace {

// Goes through the loader, so fields left out of the text get the loader's defaults. Tests pass
// different frequencies where they need recipes with different keys, and so separate files.
SoundRecipe Beep(float frequency = 440.0f, float duration = 0.1f) {
  std::string error;
  auto recipe = RecipeLoader::Parse(R"({"kind": "effect", "wave": "square", "frequency": )" +
                                        std::to_string(frequency) + R"(, "duration": )" +
                                        std::to_string(duration) + "}",
                                    "beep.json", &error);
  EXPECT_TRUE(recipe) << error;
  return *recipe;
}

using FileBytes::Mode;
using FileBytes::Overwrite;
const auto Bytes = FileBytes::Read;

TEST(SoundCache, KeyFollowsEverythingThatChangesTheSound) {
  const SoundRecipe base = Beep();
  const uint64_t key = SoundCache::KeyOf(base);
  // A second recipe built from scratch: equal values must give an equal key, though its layers lie
  // elsewhere in memory.
  EXPECT_EQ(SoundCache::KeyOf(Beep()), key);
  const std::function<void(SoundRecipe&)> changes[] = {
      [](SoundRecipe& r) { r.layers[0].notes[0].frequency += 1.0f; },
      [](SoundRecipe& r) { r.layers[0].timbre.pan = 0.5f; },
      [](SoundRecipe& r) { r.layers[0].timbre.vibrato.rate = 3.0f; },
      [](SoundRecipe& r) { r.layers[0].timbre.wave = Wave::Sine; },
      [](SoundRecipe& r) { r.seed += 1; },
      [](SoundRecipe& r) { r.loop = !r.loop; },
      [](SoundRecipe& r) { r.length += 0.01f; },
      [](SoundRecipe& r) { r.layers.push_back(r.layers[0]); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    // Each change starts from a fresh copy, so a failure points to one field and changes cannot
    // add up.
    SoundRecipe changed = base;
    changes[i](changed);
    EXPECT_NE(SoundCache::KeyOf(changed), key) << "change " << i;
  }
}

TEST(SoundCache, StoresPrivatelyAndReadsBackOnlyWholeMatchingFiles) {
  AudioTest::TempContent data;
  const SoundCache cache(data.root() / "sounds");
  const SoundRecipe recipe = Beep();
  const uint64_t key = SoundCache::KeyOf(recipe);
  const std::vector<int16_t> samples = Synth::Render(recipe);
  const size_t frames = SoundCache::FramesOf(recipe);
  // A frame is one left and one right sample, while Read is given its length in frames.
  ASSERT_EQ(samples.size(), frames * 2);

  EXPECT_FALSE(cache.Read(key, frames));
  ASSERT_TRUE(cache.Write(key, samples));
  EXPECT_EQ(Mode(cache.folder()), 0700);
  EXPECT_EQ(Mode(cache.FileFor(key)), 0600);
  EXPECT_EQ(cache.Read(key, frames), samples);
  // Counts the directory entries up to the default-constructed end iterator; one means the sound
  // file and nothing else.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache.folder()), {}), 1) << "no temporary left";

  // Each of these must read as "not cached", never as wrong samples.
  const std::vector<char> good = Bytes(cache.FileFor(key));
  // The flipped bit leaves the size as it was, so a check of the length alone would miss it; the
  // cut and the added sample change the size by two bytes, one int16_t.
  const struct {
    const char* what;
    std::function<void(std::vector<char>&)> damage;
  } cases[] = {
      {"a flipped sample bit", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x10; }},
      {"cut short", [](std::vector<char>& b) { b.resize(b.size() - 2); }},
      {"one sample more",
       [](std::vector<char>& b) {
         b.insert(b.end(), {0, 0});
       }},
      {"another magic", [](std::vector<char>& b) { b[0] = 'X'; }},
      {"only a header", [](std::vector<char>& b) { b.resize(32); }},
      {"empty", [](std::vector<char>& b) { b.clear(); }},
  };
  for (const auto& c : cases) {
    std::vector<char> bad = good;
    c.damage(bad);
    Overwrite(cache.FileFor(key), bad);
    EXPECT_FALSE(cache.Read(key, frames)) << c.what;
  }
  // The intact file goes back first, so the refusals that follow come from what is asked for and
  // not from leftover damage.
  Overwrite(cache.FileFor(key), good);
  EXPECT_FALSE(cache.Read(key, frames + 1)) << "the length is checked against the recipe";
  EXPECT_FALSE(cache.Read(key + 1, frames)) << "another key";
  // The copy is whole and of the right length, so only something that ties the contents to their
  // key can turn it away.
  std::filesystem::copy_file(cache.FileFor(key), cache.FileFor(key + 1));
  EXPECT_FALSE(cache.Read(key + 1, frames)) << "a file under another key's name";

  std::filesystem::remove(cache.FileFor(key));
  // The link leads to a byte-for-byte copy of the good file for this key. If it were followed the
  // read would succeed, so a miss shows that the link itself was refused. The old file has to go
  // first, as a link cannot be created over an existing name.
  std::filesystem::create_symlink(cache.FileFor(key + 1), cache.FileFor(key));
  EXPECT_FALSE(cache.Read(key, frames)) << "links are not followed";
}

TEST(SoundCache, KeepsOnlyTheNewestFiles) {
  AudioTest::TempContent data;
  const SoundCache cache(data.root() / "sounds");
  const std::vector<int16_t> samples(8, 1);
  // Writes five files more than are kept, so five must be dropped. The last key is kMaxFiles + 4,
  // and its 8 samples are the 4 frames asked for below.
  for (uint64_t key = 0; key < SoundCache::kMaxFiles + 5; ++key) ASSERT_TRUE(cache.Write(key, samples));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache.folder()), {}),
            static_cast<long>(SoundCache::kMaxFiles));
  EXPECT_TRUE(cache.Read(SoundCache::kMaxFiles + 4, 4)) << "the newest file stays";
}

TEST(SoundCache, ARecipeClipSoundsTheSameWhereverItsSamplesComeFrom) {
  AudioTest::TempContent data;
  const std::filesystem::path folder = data.root() / "sounds";
  const SoundRecipe recipe = Beep(523.0f, 0.3f);
  const std::vector<int16_t> expected = Synth::Render(recipe);
  const uint64_t key = SoundCache::KeyOf(recipe);

  // No folder is given, so this clip is the reference for those that use the cache.
  auto uncached = AudioClip::FromRecipe("beep", recipe, {});
  EXPECT_EQ(uncached->frames(), expected.size() / 2) << "known before the samples are made";
  EXPECT_EQ(uncached->samples(), expected);

  auto first = AudioClip::FromRecipe("beep", recipe, folder);  // fills the cache
  EXPECT_FLOAT_EQ(first->length(), uncached->length());
  EXPECT_EQ(first->samples(), expected);
  ASSERT_TRUE(SoundCache(folder).Read(key, expected.size() / 2));

  EXPECT_EQ(AudioClip::FromRecipe("beep", recipe, folder)->samples(), expected) << "read from the cache";

  std::vector<char> bytes = Bytes(SoundCache(folder).FileFor(key));
  // Changes the last byte of the samples and keeps the size. XOR with a value other than zero is
  // certain to alter the byte.
  bytes[bytes.size() - 1] ^= 0x7F;
  Overwrite(SoundCache(folder).FileFor(key), bytes);
  EXPECT_EQ(AudioClip::FromRecipe("beep", recipe, folder)->samples(), expected) << "damaged: made again";
  // Reads the file directly: the clip above had to replace the damaged one, not just work around
  // it.
  EXPECT_EQ(SoundCache(folder).Read(key, expected.size() / 2), expected) << "and stored again";

  std::filesystem::remove_all(folder);
  Overwrite(folder, {'x'});  // the folder's name taken by a file: no cache, still the sound
  EXPECT_EQ(AudioClip::FromRecipe("beep", recipe, folder)->samples(), expected);
}

TEST(SoundCache, HeldSynthesesStartAtTheReleaseAndAClipUsedMeanwhileIsMadeOnUse) {
  AudioTest::TempContent data;
  const std::filesystem::path folder = data.root() / "sounds";
  // Three pitches give three keys, so the presence of a file tells which of the sounds was made.
  const SoundRecipe dropped = Beep(523.0f), waiting = Beep(330.0f), early = Beep(262.0f);
  const SoundCache cache(folder);

  AudioClip::HoldSyntheses();
  // The clip has to be gone before ReleaseSyntheses, or its synthesis could start and leave a
  // file.
  AudioClip::FromRecipe("dropped", dropped, folder).reset();  // gone before the release
  auto late = AudioClip::FromRecipe("waiting", waiting, folder);
  auto used = AudioClip::FromRecipe("early", early, folder);
  EXPECT_EQ(used->samples(), Synth::Render(early)) << "used while held: made then";
  AudioClip::ReleaseSyntheses();

  // Comes before the look at the cache: the test counts on the file being stored by the time
  // samples() returns.
  EXPECT_EQ(late->samples(), Synth::Render(waiting));
  EXPECT_TRUE(cache.Read(SoundCache::KeyOf(waiting), late->frames())) << "made in the background and stored";
  EXPECT_FALSE(std::filesystem::exists(cache.FileFor(SoundCache::KeyOf(dropped))))
      << "a clip gone before the release was never synthesised";
}

}  // namespace
}  // namespace Engine
