/*
 * Runs house ads over the UI fixture's scene and follows a video from loading through its
 * countdown to the single result its callback receives, then checks the banner, the interstitial,
 * drawing order and lifetime. Time is counted in frames of a sixtieth of a second: 60 to load, 120
 * until a skip is possible, 300 to the end. Initialize must come first and the load must finish
 * before Show can start a video; otherwise Show reports Failed on the next frame. Results are
 * appended to a vector, so a second report for one video would show as an extra entry.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "UiTestSupport.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/HouseAds.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "support/TestPaths.hpp"

namespace Engine {
// Sits in namespace Engine because GoogleTest finds PrintTo by argument-dependent lookup, which
// searches the namespace of the enum.
void PrintTo(VideoAdResult r, std::ostream* os) {
  *os << (r == VideoAdResult::Failed ? "Failed" : r == VideoAdResult::Skipped ? "Skipped" : "Finished");
}
}  // namespace Engine

using namespace Engine;
using namespace Engine::UiTest;

namespace {

using Results = std::vector<VideoAdResult>;
constexpr const char* kSkip = "HouseAds/Video/Panel/SkipButton";
constexpr const char* kClose = "HouseAds/Interstitial/Card/CloseButton";

/// The UI fixture's scene (camera, canvas, input) with house ads installed over it.
struct HouseAdsTest : UiFixture {
  std::unique_ptr<HouseAds> ads;
  Results results;
  int sceneClicks = 0;

  void SetUp() override {
    // The base comes first because Install needs the fixture's Runtime with its scene in place.
    UiFixture::SetUp();
    ads = HouseAds::Install(rt);
  }
  void TearDown() override {
    // Reversed from SetUp, so the ads go while the Runtime they were installed in is still there.
    ads.reset();
    UiFixture::TearDown();
  }

  std::function<void(VideoAdResult)> Record() {
    return [this](VideoAdResult r) { results.push_back(r); };
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) Frame();
  }
  void InitializeAndLoad() {
    ads->Initialize("1234567", true);
    Run(60);
    // A failed ASSERT returns from this helper only; the calling test carries on after it.
    ASSERT_TRUE(ads->IsReady());
  }
  GameObject& Object(const std::string& path) {
    GameObject* go = rt.FindAny(path);
    if (!go) ADD_FAILURE() << "no object " << path;
    // The canvas object stands in for a missing one, so a wrong path is reported as a failure
    // without a null reference. Callers that then ask for a Button or Text need the path to be
    // right.
    return go ? *go : canvas->gameObject();
  }
  /// Taps the centre of an object's rect, as a script's tap step does.
  void TapObject(const std::string& path) {
    Vector2 c[4];
    RectOf(Object(path)).GetWorldCorners(c);
    // The middle of two opposite corners is the centre in world space, which the camera turns into
    // the screen position that input expects.
    const Vector3 s = camera->WorldToScreenPoint({(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f, 0.0f});
    rt.input().Press({s.x, s.y});
    // Press and release each get a frame of their own, so one tap moves the clock on by two
    // frames. Tests that count frames must include them.
    Frame();
    rt.input().Release({s.x, s.y});
    Frame();
  }
  /// A button of the scene's own canvas, under the ads.
  Button& SceneButton(Rect r) {
    GameObject& go = Element("Play", r);
    go.AddComponent<Image>();
    Button& b = go.AddComponent<Button>();
    b.onClick.AddListener([this] { ++sceneClicks; });
    return b;
  }
  std::string Countdown() { return Object("HouseAds/Video/Panel/Countdown").GetComponent<Text>()->text(); }
};

// ---- video -----------------------------------------------------------------------------------

TEST_F(HouseAdsTest, VideoIsReadyOneSecondAfterInitialize) {
  EXPECT_FALSE(ads->IsReady());
  ads->Initialize("1234567", true);
  EXPECT_FALSE(ads->IsReady());
  // One frame short of the second, so the next Frame is the exact one on which the load must
  // finish.
  Run(59);
  EXPECT_FALSE(ads->IsReady());
  Frame();
  EXPECT_TRUE(ads->IsReady());
  // A second Initialize does not start the load again.
  ads->Initialize("1234567", true);
  EXPECT_TRUE(ads->IsReady());
}

TEST_F(HouseAdsTest, VideoCountsDownAndFinishesOnce) {
  InitializeAndLoad();
  ads->Show(Record());
  EXPECT_TRUE(Object("HouseAds/Video").activeSelf());
  EXPECT_FALSE(ads->IsReady());
  std::vector<std::string> shown{Countdown()};
  // Runs 299 frames and notes the text only when it changes. The list starts with the text seen
  // right after Show, and the 300th frame, at five seconds, is left for the check of the result.
  for (int frame = 1; frame < 300; ++frame) {
    Frame();
    if (Countdown() != shown.back()) shown.push_back(Countdown());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  EXPECT_TRUE(results.empty()) << "finished before 5 s";
  Frame();
  EXPECT_EQ(results, Results{VideoAdResult::Finished});
  EXPECT_FALSE(Object("HouseAds/Video").activeSelf());
  // The next one loads for a second after the end.
  EXPECT_FALSE(ads->IsReady());
  Run(60);
  EXPECT_TRUE(ads->IsReady());
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(HouseAdsTest, SkipIsAvailableOnlyAfterTwoSeconds) {
  InitializeAndLoad();
  ads->Show(Record());
  Button* skip = Object(kSkip).GetComponent<Button>();
  Run(60);
  EXPECT_FALSE(skip->IsInteractable());
  TapObject(kSkip);
  skip->Press();  // what a script's call step does
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(ads->videoShowing());
  // The 60 frames above, two for the tap and these 88 make 150, which is 2.5 seconds.
  Run(88);  // to 2.5 s
  EXPECT_TRUE(skip->IsInteractable());
  TapObject(kSkip);
  EXPECT_EQ(results, Results{VideoAdResult::Skipped});
  EXPECT_FALSE(Object("HouseAds/Video").activeSelf());
  // Goes past the moment at which the video would have ended by itself, to show that a skipped
  // video does not report Finished as well.
  Run(300);
  EXPECT_EQ(results, Results{VideoAdResult::Skipped});
}

struct NotReadyCase {
  const char* name;
  // A plain function pointer is enough because the lambdas below capture nothing and receive the
  // fixture as an argument.
  void (*setup)(HouseAdsTest&);
};
void PrintTo(const NotReadyCase& c, std::ostream* os) { *os << c.name; }

class ShowWhenNotReady : public HouseAdsTest, public ::testing::WithParamInterface<NotReadyCase> {};

TEST_P(ShowWhenNotReady, FailsOnTheNextFrame) {
  GetParam().setup(*this);
  // Kept apart from the fixture's results, which the first video uses in the AnotherShowing case.
  Results second;
  ads->Show([&second](VideoAdResult r) { second.push_back(r); });
  EXPECT_TRUE(second.empty()) << "reported from inside Show";
  Frame();
  EXPECT_EQ(second, Results{VideoAdResult::Failed});
  // Long enough for that first video to end after 300 frames, whose result must not reach the
  // refused caller.
  Run(400);
  EXPECT_EQ(second, Results{VideoAdResult::Failed});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShowWhenNotReady,
    ::testing::Values(NotReadyCase{"NotInitialised", [](HouseAdsTest&) {}},
                      NotReadyCase{"StillLoading", [](HouseAdsTest& f) { f.ads->Initialize("1", false); }},
                      NotReadyCase{"AnotherShowing",
                                   [](HouseAdsTest& f) {
                                     f.InitializeAndLoad();
                                     f.ads->Show(f.Record());
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HouseAdsTest, VideoShownFirstStillFinishesWhenASecondFails) {
  InitializeAndLoad();
  ads->Show(Record());
  Run(30);
  ads->Show(Record());
  Run(300);
  // The refused request reports first, one frame after it was made. The running video is not
  // disturbed and ends on its 300th frame, within the 330 run here.
  EXPECT_EQ(results, (Results{VideoAdResult::Failed, VideoAdResult::Finished}));
}

TEST_F(HouseAdsTest, ResultCallbackMayAskForTheNextVideo) {
  InitializeAndLoad();
  ads->Show([this](VideoAdResult r) {
    results.push_back(r);
    ads->Show(Record());  // still loading: fails, later, not inside this callback
    EXPECT_EQ(results.size(), 1u);
  });
  // The video ends on frame 300 and its callback asks again; the refusal of that request arrives
  // on frame 301.
  Run(301);
  EXPECT_EQ(results, (Results{VideoAdResult::Finished, VideoAdResult::Failed}));
}

TEST_F(HouseAdsTest, VideoKeepsPlayingAcrossASceneLoad) {
  InitializeAndLoad();
  ads->Show(Record());
  Run(60);
  ASSERT_TRUE(rt.LoadSceneNow("Empty"));
  // Together with the 60 frames before the load this makes 300, so the load must neither restart
  // nor pause the countdown.
  Run(240);
  EXPECT_EQ(results, Results{VideoAdResult::Finished});
  EXPECT_EQ(rt.FindAny("HouseAds")->scene(), &rt.persistentScene());
}

TEST_F(HouseAdsTest, DestroyedTreeFailsTheVideoAndIsRebuilt) {
  InitializeAndLoad();
  ads->Show(Record());
  rt.DestroyImmediate(&Object("HouseAds"));
  // Asking for a banner builds the destroyed tree again. The video that was lost with the old tree
  // still owes its caller a result, which comes as Failed on the next frame.
  ads->ShowBanner();
  ASSERT_NE(rt.FindAny("HouseAds/Banner"), nullptr);
  Frame();
  EXPECT_EQ(results, Results{VideoAdResult::Failed});
  Run(60);
  ads->Show(Record());
  Run(300);
  EXPECT_EQ(results, (Results{VideoAdResult::Failed, VideoAdResult::Finished}));
}

TEST_F(HouseAdsTest, ThrowingCallbackIsLoggedAndOthersStillRun) {
  InitializeAndLoad();
  LogCapture log;
  // The first request plays, and the next two are refused and report on the same frame. The
  // throwing callback is called between the other two, so the third caller's Failed shows that the
  // exception did not stop the queue.
  ads->Show(Record());
  ads->Show([](VideoAdResult) { throw std::runtime_error("boom"); });
  ads->Show(Record());
  Frame();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
  EXPECT_EQ(results, Results{VideoAdResult::Failed});
  Run(300);
  EXPECT_EQ(results, (Results{VideoAdResult::Failed, VideoAdResult::Finished}));
}

// ---- banner and interstitial -------------------------------------------------------------------

TEST_F(HouseAdsTest, BannerTogglesAndLeavesTheRestOfTheScreenToTheGame) {
  SceneButton({340, 860, 400, 200});
  int lowClicks = 0;
  Element("Low", {0, 0, 1080, 100}).AddComponent<Image>();
  rt.FindAny("Canvas/Low")->AddComponent<Button>().onClick.AddListener([&] { ++lowClicks; });

  ads->ShowBanner();
  // Showing twice does not stack: the single DestroyBanner below hides the banner.
  ads->ShowBanner();
  EXPECT_TRUE(Object("HouseAds/Banner").activeSelf());
  EXPECT_TRUE(ads->bannerShown());
  Tap({540, 960});
  EXPECT_EQ(sceneClicks, 1) << "the banner blocks touches outside its strip";
  // This point is 50 units above the lower edge, inside both the Low button and the banner's
  // strip, so the tap tells which of them receives it.
  Tap({540, 50});
  EXPECT_EQ(lowClicks, 0) << "a touch on the banner reaches the game under it";

  ads->DestroyBanner();
  EXPECT_FALSE(Object("HouseAds/Banner").activeSelf());
  Tap({540, 50});
  EXPECT_EQ(lowClicks, 1);
}

struct OverlayCase {
  const char* name;
  const char* path;
  void (*show)(HouseAdsTest&);
  void (*dismiss)(HouseAdsTest&);
};
void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }

class FullScreenOverlay : public HouseAdsTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(FullScreenOverlay, SwallowsTapsUntilDismissed) {
  const OverlayCase& c = GetParam();
  SceneButton({0, 0, 1080, 1920});
  c.show(*this);
  EXPECT_TRUE(Object(c.path).activeSelf());
  // The centre, a point near the upper left corner and one at the right side. None may reach the
  // scene's button, which fills the canvas, or close the overlay.
  for (Vector2 p : {Vector2{540, 960}, Vector2{60, 1860}, Vector2{1020, 300}}) Tap(p);
  EXPECT_EQ(sceneClicks, 0);
  EXPECT_TRUE(Object(c.path).activeSelf());
  c.dismiss(*this);
  EXPECT_FALSE(Object(c.path).activeSelf());
  Tap({540, 960});
  EXPECT_EQ(sceneClicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FullScreenOverlay,
                         ::testing::Values(OverlayCase{"Interstitial", "HouseAds/Interstitial",
                                                       [](HouseAdsTest& f) { f.ads->ShowInterstitial(); },
                                                       [](HouseAdsTest& f) {
                                                         f.TapObject(kClose);
                                                         EXPECT_FALSE(f.ads->interstitialShown());
                                                       }},
                                           OverlayCase{"Video", "HouseAds/Video",
                                                       [](HouseAdsTest& f) {
                                                         f.InitializeAndLoad();
                                                         f.ads->Show(f.Record());
                                                       },
                                                       [](HouseAdsTest& f) {
                                                         // Two seconds, after which the skip button accepts a
                                                         // tap.
                                                         f.Run(120);
                                                         f.TapObject(kSkip);
                                                         EXPECT_EQ(f.results,
                                                                   Results{VideoAdResult::Skipped});
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- drawing and installation ------------------------------------------------------------------

TEST_F(HouseAdsTest, DrawsOverTheSceneCanvas) {
  Element("Backdrop", {0, 0, 1080, 1920}).AddComponent<Image>().color = {0, 0, 1, 1};
  const PixelImage::Rgba blue{0, 0, 255, 255};
  ads->ShowBanner();
  PixelImage img = Draw();
  // Rows count from the top and a pixel is six canvas units, so this looks 48 units above the
  // lower edge and the next check 240 units above it. The strip's top must lie between the two.
  EXPECT_NE(img.At(90, kHeight - 8), blue) << "banner missing at the bottom";
  EXPECT_EQ(img.At(90, kHeight - 40), blue) << "banner taller than its strip";
  EXPECT_EQ(img.At(90, 160), blue);

  InitializeAndLoad();
  ads->Show(Record());
  Run(15);  // past the fade-in
  img = Draw();
  // The scene is full blue here, so a low blue value in the corner means the video's dark backdrop
  // reaches the edge of the screen.
  EXPECT_LT(img.At(3, 3).b, 40) << "the video backdrop does not cover the scene";
  EXPECT_NE(img.At(90, 160), blue);
}

TEST(HouseAdsInstall, InstallsBothServicesForTheOwnersLife) {
  {
    Runtime rt{TestPaths::Data("/content")};
    rt.NewScene("Test");
    {
      auto ads = HouseAds::Install(rt);
      EXPECT_EQ(VideoAdService::Current(), ads.get());
      EXPECT_EQ(AdManagerPackage::Current(), ads.get());
      EXPECT_NE(rt.FindAny("HouseAds"), nullptr);
    }
    // Destroying the owner clears both services and removes the tree at once, without a frame in
    // between.
    EXPECT_EQ(VideoAdService::Current(), nullptr);
    EXPECT_EQ(AdManagerPackage::Current(), nullptr);
    EXPECT_EQ(rt.FindAny("HouseAds"), nullptr);

    // Here no owner is handed back: the Runtime keeps the ads alive, and a second call returns the
    // same instance instead of adding another.
    HouseAds& added = AddHouseAds(rt);
    EXPECT_EQ(&AddHouseAds(rt), &added);
    EXPECT_EQ(VideoAdService::Current(), &added);
    added.Initialize("1", true);
    rt.Run(60);
    added.Show([](VideoAdResult) {});
    rt.Run(10);  // the runtime goes away mid-video
  }
  EXPECT_EQ(VideoAdService::Current(), nullptr);
  EXPECT_EQ(AdManagerPackage::Current(), nullptr);
}

TEST(HouseAdsArt, TheVideoBugUsesContentSpritesWhenThereAreSome) {
  Runtime rt{TestPaths::Content()};
  rt.NewScene("Test");
  rt.CreateObject("Main Camera").AddComponent<Camera>();
  LogCapture log;
  auto ads = HouseAds::Install(rt);
  ads->Initialize("1", true);
  rt.Run(60);
  ads->Show([](VideoAdResult) {});
  Image* bug = ads->view().bugImage.get();
  ASSERT_NE(bug, nullptr);
  ASSERT_TRUE(bug->sprite);
  std::vector<std::string> frames;
  // Both start far outside the possible range, so the first frame replaces each of them.
  Vector2 lowest{0, 1e9f}, highest{0, -1e9f};
  for (int i = 0; i < 120; ++i) {
    rt.Frame(1.0 / 60.0);
    // Adds a name only when the sprite changes, so neighbouring entries differ and the list gives
    // the order of the animation and not its timing.
    if (frames.empty() || frames.back() != AssetTraits<Sprite>::NameOf(*bug->sprite))
      frames.push_back(AssetTraits<Sprite>::NameOf(*bug->sprite));
    const Vector2 p = ads->view().bug->anchoredPosition();
    if (p.y < lowest.y) lowest = p;
    if (p.y > highest.y) highest = p;
  }
  // ASSERT, because the lines below index into the vector.
  ASSERT_GE(frames.size(), 4u);
  EXPECT_EQ(frames[0], "ladybug_0");
  EXPECT_EQ(frames[1], "ladybug_1");
  EXPECT_GT(highest.y - lowest.y, 300.0f) << "the bug does not bounce";
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "House ads")) << "content sprites failed to load";
}

}  // namespace
