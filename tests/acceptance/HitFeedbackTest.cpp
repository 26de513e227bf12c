// What a squash feels like on the real play screen: a wrong creature vibrates the device (when
// the setting allows), every squash plays its sound at once (a wrong one its own buzz) and the
// explosion 1.9 s later, and flying creatures carry a trail from the moment they spawn while crawlers never
// do.
#include <gtest/gtest.h>

#include "acceptance/GameRun.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/TrailRenderer.hpp"
#include "game/paths/Path.hpp"
#include "game/paths/PathObjectMove.hpp"
#include "utility/DataManager.hpp"

namespace {

using namespace GameRun;

/// The sounds of `events`, with the three squash sounds read as one.
std::vector<std::string> SquashSounds(const std::vector<json>& events) {
  std::vector<std::string> clips = Sounds(events);
  for (auto& c : clips)
    if (c.rfind("destroy_", 0) == 0) c = "destroy";
  return clips;
}

double TimeOf(const std::vector<json>& events, const std::string& event, const std::string& clip = "") {
  for (const auto& e : events)
    if (e["event"] == event && (clip.empty() || e.value("clip", "") == clip)) return e["time"];
  return -1.0;
}

TEST(HitFeedback, AWrongSquashVibratesOnlyWhenAllowedAndEverySquashSoundsThenExplodes) {
  for (const bool vibration : {true, false}) {
    SCOPED_TRACE(vibration ? "vibration on" : "vibration off");
    // Level 1: ants are wanted, the ladybug is not.
    RunResult r = Play(R"([
      {"wait": 4.5},
      {"squash": "wrong"}, {"wait": 2.5},
      {"squash": "target"}, {"wait": 2.5}
    ])",
                       {.scene = "Main", .args = {"--level", "1"}, .setup = [vibration](Engine::App&) {
                          // The store's setting, as the settings screen leaves it.
                          Swatfall::Utility::DataManager::SaveVibrationStatus(vibration);
                        }});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    ASSERT_EQ(r.Named("squash").size(), 2u) << r.out;

    const std::vector<json> wrong = Between(r, "squash", 0, "squash");
    const std::vector<json> right = Between(r, "squash", 1);
    size_t vibrations = 0;
    for (const auto& e : wrong) vibrations += e["event"] == "vibration";
    EXPECT_EQ(vibrations, vibration ? 1u : 0u);
    for (const auto& e : right) EXPECT_NE(e["event"], "vibration") << "a wanted creature never vibrates";

    // A wrong squash has its own sound; a wanted one plays one of the splats.
    const std::pair<const std::vector<json>*, std::string> cases[] = {{&wrong, "wrong_squash"},
                                                                      {&right, "destroy"}};
    for (const auto& [events, squashSound] : cases) {
      const std::vector<std::string> sounds = SquashSounds(*events);
      EXPECT_TRUE(InOrder(sounds, {squashSound, "explode"})) << Join(sounds);
      const double squashed = (*events)[0]["time"];
      double sound = -1.0;
      for (const auto& e : *events)
        if (e["event"] == "sound" && SquashSounds({e}) == std::vector<std::string>{squashSound}) {
          sound = e["time"];
          break;
        }
      EXPECT_NEAR(sound - squashed, 0.0, 0.05) << "the squash sound comes with the squash";
      EXPECT_NEAR(TimeOf(*events, "sound", "explode") - squashed, 1.9, 0.05);
    }
  }
}

/// Every live creature: whether it flies, how many trails it carries, whether its path gives one.
json Creatures(Engine::Runtime&) {
  json v = json::array();
  for (const auto& ref : Swatfall::Game::Paths::instance->pathObjectPool()) {
    Swatfall::Game::PathObject* po = ref.get();
    if (!po) continue;
    int trails = 0;
    for (size_t i = 0; i < po->transform().childCount(); ++i)
      trails += po->transform().GetChild(i)->GetComponent<Engine::TrailRenderer>() != nullptr;
    const auto& path = po->pathObjectMove ? po->pathObjectMove->path : Engine::Ref<Swatfall::Game::Path>();
    v.push_back({{"name", po->gameObject().name()},
                 {"fly", po->type == Swatfall::Game::PathObject::Type::FLY},
                 {"trails", trails},
                 {"pathTrail", path && path->trailEffect != nullptr}});
  }
  return v;
}

TEST(HitFeedback, FlyersCarryTheirPathsTrailFromTheirFirstFrameAndCrawlersNone) {
  Probes()["creatures"] = Creatures;
  // Level 4 mixes flyers and crawlers; a probe every frame sees each creature as it spawns.
  std::string script = R"([{"wait": 4.5})";
  for (int i = 0; i < 240; ++i) script += R"(, {"probe": "creatures"}, {"frames": 1})";
  RunResult r = Play(script + "]", {.scene = "Main", .args = {"--level", "4"}, .setup = {}});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  int flyersWithTrail = 0, crawlers = 0;
  for (const json& all : ProbeValues(r, "creatures"))
    for (const json& c : all) {
      const int expected = c["fly"] && c["pathTrail"] ? 1 : 0;
      EXPECT_EQ(c["trails"], expected) << c.dump();
      flyersWithTrail += expected;
      crawlers += !c["fly"];
    }
  EXPECT_GT(flyersWithTrail, 0) << "no flyer on a trail path was seen";
  EXPECT_GT(crawlers, 0) << "no crawler was seen";
}

}  // namespace

namespace {

// A creature squashed at the view's left and right edges: its pop-up's label is on screen whole.
TEST(HitFeedback, ScorePopUpsAtTheEdgesStayWholeOnScreen) {
  RunResult r = Play(R"([
    {"wait": 6},
    {"creature": "target", "to": [-5.5, 0]}, {"click": [-5.5, 0]}, {"wait": 0.05},
    {"dump": "ScoreBonus(Clone)/Canvas/Label"}, {"wait": 1.2},
    {"creature": "decoy", "to": [5.5, -3]}, {"click": [5.5, -3]}, {"wait": 0.05},
    {"dump": "ScorePenalty(Clone)/Canvas/Label"}
  ])",
                     {.scene = "Game", .args = {"--level", "1"}, .setup = {}});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  const auto dumps = r.Named("dump");
  ASSERT_EQ(dumps.size(), 2u) << r.out;
  for (const auto& d : dumps) {
    const auto& rect = d["worldRect"];  // left, bottom, right, top
    EXPECT_GE(rect[0].get<double>(), -5.625 - 1e-3) << d["path"];
    EXPECT_LE(rect[2].get<double>(), 5.625 + 1e-3) << d["path"];
  }
}

}  // namespace
