// The advertisement table: how it is brought in line with the enumerations, which entry routes
// an event, and what a video's end runs.
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/AdServices.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "support/TestPaths.hpp"
#include "utility/ads/AdsManager.hpp"
#include "utility/ads/VideoAd.hpp"

namespace Swatfall::Utility {
namespace {

using Event = AdPackage::AdEvent::Event;
using Package = AdPackage::Package;
using Type = AdPackage::AdEvent::Type;

/// All fourteen events switched off, in enumeration order.
std::vector<AdPackage::AdEvent> AllOff() {
  std::vector<AdPackage::AdEvent> events;
  // Each event sits at the index equal to its enumeration value. The tests rely on this when they
  // change an entry by index, such as 1 for the win event.
  for (int v = 0; v < AdPackage::kEventCount; ++v)
    events.push_back({static_cast<Event>(v), Type::BANNER, false});
  return events;
}

// Builds one table row. The events are taken by value, so the same list can be passed to several
// rows and changed later without touching them.
AdPackage Row(Package package, std::vector<AdPackage::AdEvent> events, bool enabled = true) {
  AdPackage p;
  p.package = package;
  p.adEvents = std::move(events);
  p.isEnabled = enabled;
  return p;
}

// Expects a row as Build creates it: package on, every event present in enumeration order, each a
// banner and off. The size is asserted first because the loop indexes up to kEventCount; a failure
// there leaves this helper but not the calling test.
void ExpectFresh(const AdPackage& p, Package package) {
  EXPECT_EQ(p.package, package);
  EXPECT_TRUE(p.isEnabled);
  ASSERT_EQ(p.adEvents.size(), static_cast<size_t>(AdPackage::kEventCount));
  for (int v = 0; v < AdPackage::kEventCount; ++v) {
    EXPECT_EQ(p.adEvents[v].evt, static_cast<Event>(v)) << v;
    EXPECT_EQ(p.adEvents[v].type, Type::BANNER) << v;
    EXPECT_FALSE(p.adEvents[v].isEnabled) << v;
  }
}

TEST(AdsTable, BuildFillsAnEmptyTableAndRebuildsOnlyWhatHasTheWrongCount) {
  Engine::Runtime rt{TestPaths::Data("/content")};
  rt.NewScene("Test");
  auto& ads = rt.CreateObject("Ads").AddComponent<AdsManager>();

  ads.Build();
  ASSERT_EQ(ads.adPackages.size(), 3u);
  ExpectFresh(ads.adPackages[0], Package::ADMOB);
  ExpectFresh(ads.adPackages[1], Package::CHARTBOOST);
  ExpectFresh(ads.adPackages[2], Package::VIDEO);

  // The right counts: authored settings, order and a disabled package are kept.
  auto authored = AllOff();
  // Differs from a fresh row in type, enabled flag and, through the swap, order, so a needless
  // rebuild would be noticed in any of them.
  authored[1] = {Event::ON_SHOW_WIN_DIALOG, Type::RewardBasedVideo, true};
  std::swap(authored[3], authored[4]);
  ads.adPackages = {Row(Package::VIDEO, authored, false), Row(Package::ADMOB, AllOff()),
                    Row(Package::CHARTBOOST, AllOff())};
  ads.Build();
  ASSERT_EQ(ads.adPackages.size(), 3u);
  EXPECT_EQ(ads.adPackages[0].package, Package::VIDEO);
  EXPECT_FALSE(ads.adPackages[0].isEnabled);
  EXPECT_EQ(ads.adPackages[0].adEvents[1].type, Type::RewardBasedVideo);
  EXPECT_TRUE(ads.adPackages[0].adEvents[1].isEnabled);
  // The swap put the event with value 4 at index 3. Finding it there shows that Build checks the
  // count and does not sort the entries back.
  EXPECT_EQ(ads.adPackages[0].adEvents[3].evt, Event::ON_SHOW_Play_CONFIRM_GAME_DIALOG);

  // One event missing from one row: that row alone starts again, all off.
  auto shortList = authored;
  shortList.pop_back();
  ads.adPackages = {Row(Package::ADMOB, authored), Row(Package::CHARTBOOST, AllOff()),
                    Row(Package::VIDEO, shortList)};
  ads.Build();
  // The whole row is reset, not just the missing event added: the win entry that was authored as
  // an enabled rewarded video is an ordinary banner again, and off.
  ExpectFresh(ads.adPackages[2], Package::VIDEO);
  EXPECT_TRUE(ads.adPackages[0].adEvents[1].isEnabled) << "the other rows keep their settings";

  // A missing row: the whole table starts again.
  ads.adPackages = {Row(Package::VIDEO, authored), Row(Package::ADMOB, authored)};
  ads.Build();
  ASSERT_EQ(ads.adPackages.size(), 3u);
  ExpectFresh(ads.adPackages[0], Package::ADMOB);
  ExpectFresh(ads.adPackages[2], Package::VIDEO);
}

/// A video service whose videos are always ready; the test ends each one.
struct FakeVideoService : Engine::VideoAdService {
  void Initialize(const std::string&, bool) override {}
  bool IsReady() override { return true; }
  // Keeps the callback instead of calling it, so a video stays open until the test picks its
  // result.
  void Show(std::function<void(Engine::VideoAdResult)> onResult) override {
    ++shown;
    pending = std::move(onResult);
  }
  int shown = 0;
  std::function<void(Engine::VideoAdResult)> pending;
};

// Sends the win event through an AdsManager and a VideoAd on one object to the fake service. It
// counts the videos asked for and the runs of the event list handed over with the event.
class AdsRouting : public testing::Test {
 protected:
  void SetUp() override {
    // A running game: the table is not rebuilt every frame as while authoring.
    Engine::Application::SetPlaying(true);
    Engine::VideoAdService::SetCurrent(&service);
    rt.NewScene("Test");
    Engine::GameObject& go = rt.CreateObject("Ads");
    ads = &go.AddComponent<AdsManager>();
    AdsManager::videoAd = Engine::Ref<VideoAd>(&go.AddComponent<VideoAd>());
    list.AddListener([this] { ++listRuns; });
  }
  void TearDown() override {
    // The playing flag, the current service and videoAd are static state that outlives a test.
    // They are reset here, while the service and the runtime they refer to still exist; the
    // members are destroyed only after TearDown.
    Engine::Application::SetPlaying(false);
    Engine::VideoAdService::SetCurrent(nullptr);
    AdsManager::videoAd.reset();
  }
  /// Raises the win event, then ends the video (if one was asked for) with `result`.
  void ShowWin(Engine::VideoAdResult result = Engine::VideoAdResult::Finished) {
    ads->ShowAdvertisment(Event::ON_SHOW_WIN_DIALOG, &list);
    rt.Frame(1.0 / 60);
    // The exchange empties pending before the callback runs. A later call that shows no video then
    // finds nothing to end, and a video requested from inside the callback would not be wiped out.
    if (service.pending) std::exchange(service.pending, nullptr)(result);
    rt.Frame(1.0 / 60);
  }

  // Declared before the runtime, so it is in place when the runtime is built and is destroyed
  // after it. The service likewise outlives the runtime.
  Engine::LogCapture log;
  FakeVideoService service;
  Engine::Runtime rt{TestPaths::Data("/content")};
  AdsManager* ads = nullptr;
  Engine::EventList list;
  int listRuns = 0;
};

TEST_F(AdsRouting, OnlyAnEnabledVideoRowWithTheFirstMatchingEntryOnShowsAVideo) {
  auto winOn = AllOff();
  winOn[1].isEnabled = true;
  auto otherOn = AllOff();
  otherOn[2].isEnabled = true;
  // The fifteenth entry repeats the win event with the opposite setting. Only the first match
  // counts, so this list shows no video and firstOn, its mirror image, shows one.
  auto firstOff = AllOff();  // a second win entry, on, after the first one, off
  firstOff.push_back({Event::ON_SHOW_WIN_DIALOG, Type::BANNER, true});
  auto firstOn = winOn;
  firstOn.push_back({Event::ON_SHOW_WIN_DIALOG, Type::BANNER, false});
  struct Case {
    const char* name;
    std::vector<AdPackage> table;
    int videos;
  };
  // Several tables have fewer than three rows, which Build would replace with a fresh table. They
  // stay as written because SetUp marks the game as playing.
  const std::vector<Case> cases = {
      {"fresh table",
       {Row(Package::ADMOB, AllOff()), Row(Package::CHARTBOOST, AllOff()), Row(Package::VIDEO, AllOff())},
       0},
      {"video row, entry on", {Row(Package::VIDEO, winOn)}, 1},
      {"video row disabled", {Row(Package::VIDEO, winOn, false)}, 0},
      {"only the admob entry on", {Row(Package::ADMOB, winOn), Row(Package::CHARTBOOST, winOn)}, 0},
      {"another event on", {Row(Package::VIDEO, otherOn)}, 0},
      {"first win entry off, second on", {Row(Package::VIDEO, firstOff)}, 0},
      {"first win entry on, second off", {Row(Package::VIDEO, firstOn)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads->adPackages = c.table;
    // Both counters start from 0 for each case, since all cases share one fixture.
    service.shown = listRuns = 0;
    ShowWin();
    EXPECT_EQ(service.shown, c.videos);
    // The same number is expected for both counters, so without a video the list is not run at
    // all.
    EXPECT_EQ(listRuns, c.videos) << "the handed-over list runs once the video ends";
  }
}

TEST_F(AdsRouting, AFailedVideoIsLoggedAndLeavesTheListUnrunWhileSkippedCountsAsWatched) {
  auto winOn = AllOff();
  winOn[1].isEnabled = true;
  ads->adPackages = {Row(Package::VIDEO, winOn)};
  ShowWin(Engine::VideoAdResult::Failed);
  EXPECT_EQ(service.shown, 1);
  EXPECT_EQ(listRuns, 0);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "The video advertisement could not be shown"));
  // The counters are not reset in between: shown goes from 1 to 2, while listRuns reaches only 1,
  // from this second video. It also shows that a failed video does not block the next one.
  ShowWin(Engine::VideoAdResult::Skipped);
  EXPECT_EQ(service.shown, 2);
  EXPECT_EQ(listRuns, 1);
}

}  // namespace
}  // namespace Swatfall::Utility
