// The boosters on the real play screen, through the real executable: a fresh start stores three
// of each, the time pause is spent down to nothing, the renew dialog's house video (skipped)
// fills it again and play goes on, and the free reward after its countdown adds one to each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "acceptance/GameProcess.hpp"
#include "engine/driver/DriverTestSupport.hpp"
#include "support/TestPaths.hpp"
#include "utility/Base64.hpp"

namespace {

using namespace DriverTestSupport;

/// Runs swatfall headless with `args` (no shell) on a fresh data folder, capturing both streams.
RunResult RunGame(const TempDir& dir, std::vector<std::string> args) {
  std::vector<std::string> all{"--headless", "--content", TestPaths::Content(), "--data-dir",
                               (dir.path / "data").string()};
  all.insert(all.end(), args.begin(), args.end());
  return GameProcess::Run(dir.path, all);
}

/// The booster counts of a prefs event, by plain key; "<absent>" when not stored.
std::map<std::string, std::string> BoosterCounts(const json& prefs) {
  std::map<std::string, std::string> counts;
  for (const char* key :
       {"Swatfall--TimePauseCount", "Swatfall--TargetsBangCount", "Swatfall--LivesIncrementCount"}) {
    const std::string k = Swatfall::Utility::Base64::Encrypt(key);
    counts[key] =
        prefs["entries"].contains(k) ? Swatfall::Utility::Base64::Decrypt(prefs["entries"][k]) : "<absent>";
  }
  return counts;
}

using GameProcess::Field;

constexpr const char* kTimePause = "Canvas/BoosterBar/TimePause";
constexpr const char* kRenewYes = "Canvas/RenewBoosterDialog/YesButton";
constexpr const char* kCountdown = "Canvas/BoosterBar/FreeReward/Countdown";
constexpr const char* kReward = "Canvas/BoosterBar/FreeReward/RewardButton";

TEST(BoosterFlow, TimePauseUsedUpRenewedByTheVideoThenTheFreeReward) {
  TempDir dir("booster_flow");
  // Each pause lasts 5 s; the fourth press finds the booster used up.
  const std::string pressAfterPause = R"({"tap": ")" + std::string(kTimePause) + R"("}, {"wait": 5.5},)";
  fs::path script = dir.Write("script.json", R"([
    {"wait": 1},
    {"call": "UIEvents", "method": "ShowPlayConfirmDialog", "arg": 1},
    {"wait": 0.5},
    {"tap": "Canvas/PlayConfirmDialog/PlayButton"},
    {"wait": 1.5},
    {"prefs": true},
    {"wait": 5},
    )" + pressAfterPause + pressAfterPause + pressAfterPause +
                                                 R"(
    {"dump": ")" + kTimePause + R"("},
    {"tap": ")" + kTimePause + R"("},
    {"wait": 0.6},
    {"dump": "Canvas/RenewBoosterDialog"},
    {"dump": "GameManager"},
    {"tap": ")" + kRenewYes + R"("},
    {"wait": 0.2},
    {"dump": ")" + kRenewYes + R"("},
    {"dump": "GameManager"},
    {"wait": 3.5},
    {"tap": "HouseAds/Video/Panel/SkipButton"},
    {"wait": 0.5},
    {"dump": ")" + kTimePause + R"("},
    {"dump": ")" + kRenewYes + R"("},
    {"dump": ")" + kCountdown + R"("},
    {"wait": 26},
    {"dump": ")" + kReward + R"("},
    {"tap": ")" + kReward + R"("},
    {"wait": 0.2},
    {"prefs": true},
    {"dump": ")" + kTimePause + R"("},
    {"dump": ")" + kReward + R"("}
  ])");
  RunResult r = RunGame(dir, {"--scene", "Levels", "--script", script.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.Named("error").empty()) << r.out;
  for (const auto& e : r.Logs("UIEvents")) ADD_FAILURE() << e.dump();
  for (const auto& e : r.Logs("Booster")) ADD_FAILURE() << e.dump();

  auto prefs = r.Named("prefs");
  ASSERT_EQ(prefs.size(), 2u);
  for (const auto& [key, value] : BoosterCounts(prefs[0])) EXPECT_EQ(value, "3") << "first start: " << key;

  EXPECT_EQ(Field(r, kTimePause, "Booster", 0, "value"), 0);
  EXPECT_EQ(r.Logs("Show Time Puase Dialog").size(), 1u);
  EXPECT_EQ(Field(r, "Canvas/RenewBoosterDialog", "Dialog", 0, "visible"), true);
  EXPECT_EQ(Field(r, "GameManager", "GameManager", 0, "isRunning"), false) << "the dialog pauses";

  // Yes: play waits under the video, and so does the button.
  EXPECT_EQ(Field(r, kRenewYes, "Button", 0, "interactable"), false);
  EXPECT_EQ(Field(r, "GameManager", "GameManager", 1, "isRunning"), false);

  // Skipping the video grants the reward and gives the button back.
  EXPECT_EQ(Field(r, kTimePause, "Booster", 1, "value"), 3);
  EXPECT_EQ(Field(r, kRenewYes, "Button", 1, "interactable"), true);
  const json countdown = Field(r, kCountdown, "Text", 0, "text");
  const std::string text = countdown.is_string() ? countdown.get<std::string>() : "";
  EXPECT_NE(text.find("s to Get New Life"), std::string::npos) << text;
  EXPECT_LT(std::atoi(text.c_str()), 30);

  // 30 s after the used-up press the gift is ready; taking it adds one use of each.
  EXPECT_EQ(Field(r, kReward, "Button", 0, "interactable"), true);
  for (const auto& [key, value] : BoosterCounts(prefs[1]))
    EXPECT_EQ(value, "4") << "after the reward: " << key;
  EXPECT_EQ(Field(r, kTimePause, "Booster", 2, "value"), 4);
  EXPECT_EQ(Field(r, kReward, "Button", 1, "interactable"), false);
}

}  // namespace
