// The pointer changes at most once a frame: what the game reads in each frame for the events that
// the platform reported before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Input.hpp"

namespace Engine {
namespace {

// One letter per event: P press, R release, M move; each at x = its index in the frame's
// string plus 10 times the frame number, so the position tells which event was delivered.
// The reading of a frame: "D" down, "U" up, "H" held, "-" none, then the pointer's x.
std::vector<std::string> Play(const std::vector<std::string>& frames) {
  Input in;
  std::vector<std::string> seen;
  for (size_t f = 0; f < frames.size(); ++f) {
    for (size_t i = 0; i < frames[f].size(); ++i) {
      const Vector2 p{static_cast<float>(10 * f + i), 0.0f};
      if (frames[f][i] == 'P') in.Press(p);
      if (frames[f][i] == 'R') in.Release(p);
      if (frames[f][i] == 'M') in.Move(p);
    }
    std::string s;
    if (in.GetMouseButtonDown()) s += 'D';
    if (in.GetMouseButtonUp()) s += 'U';
    if (in.GetMouseButton()) s += 'H';
    if (s.empty()) s = "-";
    seen.push_back(s + std::to_string(static_cast<int>(in.mousePosition().x)));
    in.EndFrame();
  }
  return seen;
}

TEST(Input, OneChangeOfThePointerPerFrame) {
  struct Case {
    const char* what;
    std::vector<std::string> frames, seen;
  } cases[] = {
      {"press, hold, release", {"P", "", "R", ""}, {"DH0", "H0", "U20", "-20"}},
      {"a one-frame click is released next frame", {"PR", ""}, {"DH0", "U1"}},
      {"moves after a waiting release follow it", {"PRMM", ""}, {"DH0", "U3"}},
      {"a move before the release stays in its frame", {"PMR", ""}, {"DH1", "U2"}},
      {"click, click: one change a frame", {"PRPR", "", "", ""}, {"DH0", "U1", "DH2", "U3"}},
      {"a press waits behind a delivered release", {"PR", "P", ""}, {"DH0", "U1", "DH10"}},
      {"a release then a press in one frame", {"P", "RP", ""}, {"DH0", "U10", "DH11"}},
      {"a second press while held changes nothing", {"P", "P", "R"}, {"DH0", "H10", "U20"}},
      {"a release with nothing held is only a move", {"R", "P"}, {"-0", "DH10"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Play(c.frames), c.seen) << c.what;
}

TEST(Input, ReleaseWithoutAPointGoesWhereThePointerLastWas) {
  Input in;
  in.Press({1, 1});
  in.Move({5, 6});
  in.Release();  // waits for the next frame, at the moved point
  EXPECT_TRUE(in.GetMouseButtonDown());
  in.EndFrame();
  EXPECT_TRUE(in.GetMouseButtonUp());
  EXPECT_EQ(in.mousePosition(), Vector3(5, 6, 0));
}

}  // namespace
}  // namespace Engine
