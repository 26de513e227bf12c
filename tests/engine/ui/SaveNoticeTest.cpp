// The player is told once, in the game, when their progress cannot be kept.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "UiTestSupport.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/SaveTrouble.hpp"
#include "engine/ui/SaveNotice.hpp"
#include "engine/ui/Text.hpp"

using namespace Engine;
using namespace Engine::UiTest;

namespace {

namespace fs = std::filesystem;

struct SaveNoticeTest : UiFixture {
  void SetUp() override {
    UiFixture::SetUp();
    SaveTrouble::Reset();
    notice = &SaveNotice::Install(rt);
  }
  void TearDown() override {
    SaveTrouble::Reset();
    UiFixture::TearDown();
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) Frame();
  }
  std::string Shown() {
    GameObject* go = rt.FindAny(std::string(SaveNotice::kRootName) + "/Strip/Message");
    const Text* text = go ? go->GetComponent<Text>() : nullptr;
    return text ? text->text() : "";
  }
  SaveNotice* notice = nullptr;
};

// A store whose file's place is taken by a folder: every save fails, as on a full disk.
bool FailASave(const fs::path& folder) {
  PrefsStore store;
  if (!store.Open(folder)) return false;
  fs::create_directories(store.filePath() / "inside");
  store.SetString("level1_stars", "3");
  LogCapture quiet;
  return !store.Save();
}

TEST_F(SaveNoticeTest, AFailedSaveIsToldOnceAndPlayGoesOn) {
  EXPECT_EQ(&SaveNotice::Install(rt), notice);
  Run(0.5);
  EXPECT_FALSE(notice->showing());
  EXPECT_EQ(Shown(), "");

  std::string pattern = (fs::temp_directory_path() / "swatfall-notice-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  ASSERT_TRUE(FailASave(fs::path(pattern) / "data"));
  EXPECT_TRUE(SaveTrouble::reported());
  Run(0.1);
  EXPECT_TRUE(notice->showing());
  EXPECT_EQ(Shown(), SaveTrouble::MessageText());

  // Gone after a while, in real time even when the game is paused; later failures stay quiet.
  rt.time().SetTimeScale(0.0f);
  Run(SaveNotice::kSeconds + 0.5);
  EXPECT_FALSE(notice->showing());
  ASSERT_TRUE(FailASave(fs::path(pattern) / "again"));
  SaveTrouble::Report("Page: cannot write the saved game to the browser storage");
  Run(1.0);
  EXPECT_FALSE(notice->showing());
  fs::remove_all(pattern);
}

}  // namespace
