// A nearly full disk: the player's progress comes before the caches. A won level is kept when
// the caches had taken the room; when nothing can make room, the player is told in the game.
#include <gtest/gtest.h>

#include "acceptance/GameProcess.hpp"
#include "engine/driver/DriverTestSupport.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "support/SmallDisk.hpp"
#include "support/TestPaths.hpp"
#include "utility/DataManager.hpp"

namespace {

using DriverTestSupport::TempDir;
using Swatfall::Utility::DataManager;
namespace fs = std::filesystem;

// Reads the stars back from disk through a store of this process's own, so call it only once the
// game has exited. The global store pointer is set just for the lookup.
DataManager::StarsNumber StoredStars(const fs::path& data, int level) {
  Engine::PrefsStore store;
  EXPECT_TRUE(store.Open(data));
  Engine::PlayerPrefs::SetStore(&store);
  const DataManager::StarsNumber stars = DataManager::GetLevelStars(level);
  // The store is a local, so the global pointer has to be cleared before it goes out of scope.
  Engine::PlayerPrefs::SetStore(nullptr);
  return stars;
}

// The program name is left out because GameProcess::Spawn puts it in front.
std::vector<std::string> Game(const fs::path& data, std::vector<std::string> more) {
  std::vector<std::string> args{"--headless", "--content", TestPaths::Content(), "--data-dir", data.string()};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(FullDisk, AWonLevelIsKeptWhenTheCachesHadTakenTheRoom) {
  TempDir dir("fulldisk");
  SmallDisk::Run(dir.path / "disk", [&] {
    // Only the data folder lies under "disk"; the captured output goes to dir.path, so it takes
    // none of the scarce room.
    const fs::path data = dir.path / "disk" / "data";
    for (const char* cache : {"sounds", "rasters"}) fs::create_directories(data / cache);
    // The filler sits in a cache folder under a cache file's name, unlike "photos" in the next
    // test, which lies outside both cache folders.
    SmallDisk::Fill(data / "sounds", "0000000000000001.cache");
    DriverTestSupport::RunResult r = GameProcess::Run(dir.path, Game(data, {"--level", "1", "--bot"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // The win itself must earn three stars, or the stored value below would prove nothing.
    ASSERT_EQ(r.Named("bot").at(0)["stars"], 3) << r.out;
    EXPECT_EQ(StoredStars(data, 1), DataManager::StarsNumber::THREE) << r.err;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  });
}

TEST(FullDisk, WhenNothingCanMakeRoomThePlayerIsToldOnce) {
  TempDir dir("fulldisk");
  const fs::path script = dir.Write("script.json", R"([
    {"bot": {"level": 1}},
    {"dump": "StoreNotice/Strip/Message"}
  ])");
  SmallDisk::Run(dir.path / "disk", [&] {
    const fs::path data = dir.path / "disk" / "data";
    fs::create_directories(data);
    SmallDisk::Fill(data, "photos");
    DriverTestSupport::RunResult r = GameProcess::Run(dir.path, Game(data, {"--script", script.string()}));
    // A failed save must not end the run: the game still exits with 0.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("PlayerPrefs: cannot write"), std::string::npos) << r.err;
    const nlohmann::json text = GameProcess::Field(r, "StoreNotice/Strip/Message", "Text", 0, "text");
    EXPECT_NE(text.dump().find("Your progress is not being saved"), std::string::npos) << text;
    // This is the system's text for ENOSPC, so the notice has to give the actual cause too.
    EXPECT_NE(text.dump().find("No space left on device"), std::string::npos) << text;
  });
}

}  // namespace
