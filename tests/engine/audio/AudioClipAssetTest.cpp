/*
 * Checks how audio clips are found by name through a Runtime's assets, how load errors are worded,
 * and which files a full content check reports. The first test reads the test data folder, while
 * the other two write a throwaway content folder and then build a Runtime on its root. Load takes
 * a name without the audio folder or an extension, and reports failure by an empty result plus a
 * message in the error string.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TempContent.hpp"
#include "engine/audio/AudioClipAsset.hpp"
#include "engine/content/Codec.hpp"
#include "engine/core/Runtime.hpp"
#include "support/TestPaths.hpp"

namespace Engine {
namespace {

TEST(AudioClipAsset, LoadsByNameOnceAndWritesItsName) {
  Runtime rt{TestPaths::Data("/content")};
  std::string error;
  auto tick = AssetTraits<AudioClip>::Load(rt.assets(), "tick", &error);
  ASSERT_TRUE(tick) << error;
  EXPECT_GT(tick->length(), 0.15f);
  EXPECT_LT(tick->length(), 0.3f);
  EXPECT_FALSE(tick->samples().empty());
  // Compares the pointers, not the sound: a second load of the same name must hand back the same
  // object.
  EXPECT_EQ(AssetTraits<AudioClip>::Load(rt.assets(), "tick", &error), tick);
  EXPECT_EQ(Codec<std::shared_ptr<AudioClip>>::Write(tick), json({{"clip", "tick"}}));
}

TEST(AudioClipAsset, NamesTheClipAtFault) {
  AudioTest::TempContent content;
  content.Write("audio/bad.json", R"({"kind": "effect", "wave": "hum", "duration": 0.1})");
  content.Write("audio/junk.wav", "not a wave file");
  content.Write("audio/sub/ok.json", R"({"kind": "effect", "frequency": 440, "duration": 0.1})");
  // The same valid recipe as sub/ok.json, so the "../outside" case fails because of its name and
  // not its content.
  content.Write("outside.json", R"({"kind": "effect", "frequency": 440, "duration": 0.1})");
  Runtime rt{content.root()};
  struct Case {
    const char* name;
    std::vector<std::string> parts;  // each must appear in the message
  };
  const Case cases[] = {
      {"missing", {"clip \"missing\" not found", "audio/missing.json"}},
      {"../outside", {"clip \"../outside\" not found"}},  // names may not leave the folder
      {"bad", {"clip \"bad\": ", "bad.json", "hum"}},
      {"junk", {"clip \"junk\": ", "junk.wav"}},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a message left by the previous name cannot satisfy the search.
    std::string error;
    EXPECT_FALSE(AssetTraits<AudioClip>::Load(rt.assets(), c.name, &error)) << c.name;
    for (const auto& part : c.parts)
      EXPECT_NE(error.find(part), std::string::npos) << c.name << ": " << error;
  }
  std::string error;
  auto nested = AssetTraits<AudioClip>::Load(rt.assets(), "sub/ok", &error);
  ASSERT_TRUE(nested) << error;
  EXPECT_EQ(AssetTraits<AudioClip>::NameOf(*nested), "sub/ok");
}

TEST(AudioClipAsset, ContentCheckLoadsEveryClip) {
  AudioTest::TempContent content;
  content.Write("audio/good.json", R"({"kind": "effect", "frequency": 440, "duration": 0.1})");
  // Both a text frequency and a lacking duration, yet the file is expected only once in the
  // result.
  content.Write("audio/bad.json", R"({"kind": "effect", "frequency": "high"})");
  content.Write("audio/junk.wav", "RIFF");
  content.Write("audio/notes.txt", "ignored");
  Runtime rt{content.root()};
  std::vector<std::string> files;
  for (const auto& e : rt.assets().CheckAll())
    files.push_back(std::filesystem::path(e.file).filename().string());
  // The comparison goes by position, so sorting frees it from the order in which CheckAll reports.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"bad.json", "junk.wav"}));
}

}  // namespace
}  // namespace Engine
