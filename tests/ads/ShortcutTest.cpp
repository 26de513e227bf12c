/*
 * Drives the ad components through a real runtime and checks what they ask of the installed ad
 * package, then checks the button that opens another game's address. A temporary content folder
 * supplies scenes and settings, and a recording package notes the calls, so whole call lists can
 * be compared. The package and the address observer are set through static functions, so tests put
 * them in place before acting and take them away afterwards. The house ad test installs a package
 * of its own and watches whether the banner is visible.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ads/ADSSSS.hpp"
#include "ads/GameAds.hpp"
#include "ads/MyAds.hpp"
#include "ads/bannerkhatam.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/AdServices.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/HouseAds.hpp"

namespace {

namespace fs = std::filesystem;
using Engine::LogLevel;
using Calls = std::vector<std::string>;

/// Writes what each call asks of the ad package.
class RecordingAds : public Engine::AdManagerPackage {
 public:
  void ShowBanner() override { calls.push_back("ShowBanner"); }
  void DestroyBanner() override { calls.push_back("DestroyBanner"); }
  void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
  Calls calls;
};

/// A content folder of its own: a menu scene per banner component, a play scene, and the
/// settings file a case asks for.
class ContentFolder {
 public:
  // mkdtemp rewrites the six X characters in place, which is why the pattern sits in a mutable
  // string and root_ is taken after the call. Empty `settings` writes no settings.json at all,
  // which is a different case from a file that lacks a key.
  explicit ContentFolder(const std::string& settings = "") {
    std::string pattern = (fs::temp_directory_path() / "swatfall-ads-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    root_ = pattern;
    fs::create_directories(root_ / "scenes");
    Write("scenes/Menu.json", R"({"objects": [{"name": "Ads", "components": [{"type": "ADSSSS"}]}]})");
    Write("scenes/MyMenu.json", R"({"objects": [{"name": "Ads", "components": [{"type": "MyAds"}]}]})");
    Write("scenes/Play.json", R"({"objects": [{"name": "Ads", "components": [{"type": "GameAds"}]}]})");
    if (!settings.empty()) Write("settings.json", settings);
  }
  ~ContentFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  ContentFolder(const ContentFolder&) = delete;
  ContentFolder& operator=(const ContentFolder&) = delete;
  const fs::path& root() const { return root_; }

 private:
  void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / name) << text; }
  fs::path root_;
};

class AdShortcutTest : public testing::Test {
 protected:
  void SetUp() override { Engine::AdManagerPackage::SetCurrent(&ads); }
  // SetCurrent was given the address of a fixture member, so it is cleared while `ads` still
  // exists.
  void TearDown() override { Engine::AdManagerPackage::SetCurrent(nullptr); }

  /// Calls a registered operation the way an authored button does.
  static void CallByName(Engine::Component& c, const char* method) {
    // A component without type data gives a null method and fails the same assertion as an unknown
    // name. ASSERT_NE returns from this helper, not from the test that called it.
    const Engine::MethodInfo* m = c.type() ? c.type()->FindMethod(method) : nullptr;
    ASSERT_NE(m, nullptr) << method;
    m->call(c, {});
  }

  // Declared before `rt`, whose initializer reads root(); members are destroyed in reverse, so the
  // folder also outlives the runtime.
  ContentFolder content;
  Engine::Runtime rt{content.root()};
  RecordingAds ads;
};

TEST_F(AdShortcutTest, MenuBannersAreRequestedOnceOnTheFirstFrame) {
  for (const char* scene : {"Menu", "MyMenu"}) {
    SCOPED_TRACE(scene);
    // Cleared before the load, so a request made while the previous scene goes or the next one
    // loads would show up in the check below.
    ads.calls.clear();
    ASSERT_TRUE(rt.LoadSceneNow(scene));
    EXPECT_EQ(ads.calls, Calls{});  // not while the scene loads
    rt.Frame(1.0 / 60);
    EXPECT_EQ(ads.calls, Calls{"ShowBanner"});
    rt.Run(10);
    EXPECT_EQ(ads.calls, Calls{"ShowBanner"});
  }
}

TEST_F(AdShortcutTest, ThePlayScreenRemovesTheBannerOnItsFirstFrame) {
  ASSERT_TRUE(rt.LoadSceneNow("Play"));
  rt.Frame(1.0 / 60);
  EXPECT_EQ(ads.calls, Calls{"DestroyBanner"});
  rt.Run(10);
  EXPECT_EQ(ads.calls, Calls{"DestroyBanner"});
}

TEST_F(AdShortcutTest, EachOperationMakesItsOneRequestAndMyAdsMakesNone) {
  // No frame runs before the operations are called, so the requests that components make on their
  // first frame cannot mix with the ones under test.
  rt.NewScene("Test");
  Engine::GameObject& go = rt.CreateObject("Ads");
  Engine::Component& banner = go.AddComponent<ADSSSS>();
  Engine::Component& play = go.AddComponent<GameAds>();
  Engine::Component& mine = go.AddComponent<MyAds>();
  const struct {
    Engine::Component* component;
    const char* method;
    Calls expected;
  } cases[] = {
      {&banner, "destroybanner", {"DestroyBanner"}},
      {&banner, "lambaaadd", {"ShowInterstitial"}},
      {&play, "lmbaAdd", {"ShowInterstitial"}},
      {&mine, "MyBanner", {}},
      {&mine, "MyDestBanner", {}},
      {&mine, "Myinterstitial", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    ads.calls.clear();
    CallByName(*c.component, c.method);
    EXPECT_EQ(ads.calls, c.expected);
  }
  ads.calls.clear();
  MyAds::MyBanner();
  MyAds::MyDestBanner();
  MyAds::Myinterstitial();
  EXPECT_EQ(ads.calls, Calls{});

  // With no package installed there is nobody to ask, and nothing fails.
  Engine::AdManagerPackage::SetCurrent(nullptr);
  Engine::LogCapture log;
  for (const auto& c : cases) CallByName(*c.component, c.method);
  // This is the first frame of the scene, so the requests made at start-up meet the missing
  // package too.
  rt.Frame(1.0 / 60);
  EXPECT_TRUE(log.entries().empty());
}

TEST(AdShortcutHouseAdsTest, TheHouseBannerShowsOnMenusAndGoesOnThePlayScreen) {
  ContentFolder content;
  Engine::Runtime rt(content.root());
  std::unique_ptr<Engine::HouseAds> house = Engine::HouseAds::Install(rt);
  ASSERT_TRUE(rt.LoadSceneNow("Menu"));
  rt.Frame(1.0 / 60);
  EXPECT_TRUE(house->bannerShown());
  rt.LoadScene("Play");
  rt.Frame(1.0 / 60);  // the load happens at the end of this frame
  EXPECT_TRUE(house->bannerShown());
  // The first frame of Play, where its GameAds component asks for the banner to go.
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(house->bannerShown());
  EXPECT_FALSE(house->interstitialShown());
}

TEST(OtherGameButtonTest, OpensOnlyAConfiguredWebAddress) {
  const struct {
    const char* settings;
    const char* opened;  // empty: nothing opens
    LogLevel level;
    const char* message;
  } cases[] = {
      {R"({"otherGameURL": "https://play.example.com/store/apps/details?id=com.example.other"})",
       "https://play.example.com/store/apps/details?id=com.example.other", LogLevel::Info, ""},
      {R"({"otherGameURL": "HTTP://example.com/other"})", "HTTP://example.com/other", LogLevel::Info, ""},
      {R"({"sortingLayers": ["Default", "UI"]})", "", LogLevel::Error,
       "settings.json has no address \"otherGameURL\""},
      {"", "", LogLevel::Error, "settings.json has no address \"otherGameURL\""},
      {R"({"otherGameURL": 42})", "", LogLevel::Error, "settings.json has no address \"otherGameURL\""},
      {R"({"otherGameURL": ""})", "", LogLevel::Error, "settings.json has no address \"otherGameURL\""},
      {R"({"otherGameURL": "file:///etc/passwd"})", "", LogLevel::Warning, "file:///etc/passwd"},
      {R"({"otherGameURL": "https://example.com/a b"})", "", LogLevel::Warning, "https://example.com/a b"},
  };
  const bool wasEnabled = Engine::Application::openURLEnabled();
  Engine::Application::SetOpenURLEnabled(false);  // observers still see every accepted address
  std::vector<std::string> opened;
  // The lambda holds a reference to `opened`, so the observer is removed before that vector goes
  // out of scope.
  int observer = Engine::Application::AddURLObserver([&](const std::string& url) { opened.push_back(url); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    opened.clear();
    Engine::LogCapture log;
    ContentFolder content(c.settings);
    Engine::Runtime rt(content.root());
    rt.NewScene("Test");
    auto& button = rt.CreateObject("OtherGameButton").AddComponent<bannerkhatam>();
    const Engine::MethodInfo* add = button.type()->FindMethod("add");
    ASSERT_NE(add, nullptr);
    add->call(button, {});
    if (*c.opened) {
      EXPECT_EQ(opened, std::vector<std::string>{c.opened});
      // An empty text matches any message, so this asks for no warning and no error at all.
      EXPECT_FALSE(log.Contains(LogLevel::Warning, "") || log.Contains(LogLevel::Error, ""));
    } else {
      EXPECT_TRUE(opened.empty());
      EXPECT_TRUE(log.Contains(c.level, c.message));
    }
  }
  Engine::Application::RemoveURLObserver(observer);
  Engine::Application::SetOpenURLEnabled(wasEnabled);
}

}  // namespace
