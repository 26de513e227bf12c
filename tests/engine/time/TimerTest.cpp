// Timed waits and delayed calls end on the first frame whose game time reaches them as the
// author wrote them, at any frame rate; calls and routines added while they run wait a frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "support/TestPaths.hpp"

using namespace Engine;

namespace {

class Clocked : public Component {
 public:
  long long resumedAt = 0;
  long long calledAt = 0;
  int calls = 0;
  int selfInvokes = 0;
  std::vector<long long> callFrames;

  Routine WaitFor(float seconds) {
    co_await Wait(seconds);
    resumedAt = time().frameCount();
  }
  // Waits that may be zero, in a loop: each child routine ends without waiting when they are.
  int spins = 0;
  Routine Pause(float seconds) {
    for (float slept = 0.0f; slept < seconds; slept += 0.01f) co_await Wait(0.01f);
  }
  Routine Spin(float seconds) {
    for (;;) {
      ++spins;
      co_await Pause(seconds);
    }
  }
  void Called() {
    calledAt = time().frameCount();
    ++calls;
    callFrames.push_back(time().frameCount());
  }
  // Asks for itself again at once; capped so a fault shows as a count, not a hang.
  void Again() {
    ++selfInvokes;
    callFrames.push_back(time().frameCount());
    if (selfInvokes < 1000) Invoke("Again", 0.0f);
  }
};

ENGINE_REGISTER(Clocked) {
  type.Method("Called", &Clocked::Called);
  type.Method("Again", &Clocked::Again);
}

struct Wait {
  float seconds;
  int fps;
  long long frames;  // frames after the one it was asked in
};

void PrintTo(const Wait& w, std::ostream* os) { *os << w.seconds << " s at " << w.fps << " fps"; }

struct FrameBoundaryWaits : ::testing::TestWithParam<Wait> {
  Runtime rt{TestPaths::Data("/content")};
  Clocked* c = nullptr;
  void SetUp() override {
    rt.NewScene("Test");
    c = &rt.CreateObject("C").AddComponent<Clocked>();
    rt.Run(5, 1.0 / GetParam().fps);  // away from time zero
  }
  void RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 400 && !done(); ++i) rt.Frame(1.0 / GetParam().fps);
  }
};

TEST_P(FrameBoundaryWaits, RoutineWaitResumesOnTheFirstFrameThatReachesIt) {
  const long long asked = rt.time().frameCount();
  c->StartCoroutine(c->WaitFor(GetParam().seconds));
  RunUntil([&] { return c->resumedAt != 0; });
  EXPECT_EQ(c->resumedAt - asked, GetParam().frames);
}

TEST_P(FrameBoundaryWaits, DelayedCallRunsOnTheFirstFrameThatReachesIt) {
  const long long asked = rt.time().frameCount();
  c->Invoke("Called", GetParam().seconds);
  RunUntil([&] { return c->calls != 0; });
  EXPECT_EQ(c->calledAt - asked, GetParam().frames);
}

TEST_P(FrameBoundaryWaits, RepeatingCallKeepsToItsRate) {
  const long long asked = rt.time().frameCount();
  c->InvokeRepeating("Called", GetParam().seconds, GetParam().seconds);
  RunUntil([&] { return c->calls >= 8; });
  ASSERT_GE(c->callFrames.size(), 8u);
  for (size_t k = 0; k < 8; ++k) {
    // The k-th call falls due at (k + 1) waits.
    const double due = (k + 1) * static_cast<double>(GetParam().seconds) * GetParam().fps;
    EXPECT_EQ(c->callFrames[k] - asked, static_cast<long long>(std::ceil(due - 1e-4))) << "call " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameBoundaryWaits,
                         ::testing::Values(Wait{0.05f, 30, 2}, Wait{0.05f, 60, 3}, Wait{0.05f, 120, 6},
                                           Wait{0.2f, 30, 6}, Wait{0.2f, 60, 12}, Wait{0.2f, 120, 24},
                                           Wait{0.1f, 60, 6}, Wait{1.0f / 60.0f, 60, 1}));

struct DelayedCallTest : ::testing::Test {
  Runtime rt{TestPaths::Data("/content")};
  Clocked* c = nullptr;
  LogCapture log;
  void SetUp() override {
    rt.NewScene("Test");
    c = &rt.CreateObject("C").AddComponent<Clocked>();
  }
};

TEST_F(DelayedCallTest, CallAddedWhileCallsRunWaitsForTheNextFrame) {
  c->Invoke("Again", 0.0f);
  rt.Run(3);
  EXPECT_EQ(c->selfInvokes, 3);
  EXPECT_EQ(c->callFrames, (std::vector<long long>{1, 2, 3}));
}

TEST_F(DelayedCallTest, RepeatRateTheClockCannotAdvanceIsAnError) {
  for (float rate : {0.0f, -1.0f, 1e-30f, std::nanf(""), INFINITY}) {
    log.Clear();
    c->InvokeRepeating("Called", 1000.0f, rate);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "InvokeRepeating")) << rate;
    EXPECT_FALSE(c->IsInvoking("Called")) << rate;
  }
}

TEST_F(DelayedCallTest, CatchUpAfterALongFrameIsBounded) {
  c->InvokeRepeating("Called", 0.0f, 1e-7f);
  rt.Frame(1.0 / 3.0);
  EXPECT_GT(c->calls, 0);
  EXPECT_LE(c->calls, Invoker::kMaxCatchUp);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Called"));
  // A steady 0.01 s tick still keeps pace with a long frame.
  Clocked& steady = rt.CreateObject("S").AddComponent<Clocked>();
  steady.InvokeRepeating("Called", 0.0f, 0.01f);
  rt.Frame(1.0 / 3.0);
  EXPECT_EQ(steady.calls, 34);
}

TEST_F(DelayedCallTest, ARoutineThatNeverWaitsIsStoppedNamingItsComponent) {
  c->StartCoroutine(c->Spin(0.0f));
  rt.Run(3);
  EXPECT_EQ(c->spins, kMaxChildrenWithoutWait + 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "a routine of Clocked on \"C\" ran 10000 awaited routines that "
                           "ended without waiting, all in one frame"));
  // The same loop with a real wait goes on, a step a frame.
  Clocked& paced = rt.CreateObject("P").AddComponent<Clocked>();
  paced.StartCoroutine(paced.Spin(0.01f));
  rt.Run(100, 1.0 / 60.0);
  EXPECT_GE(paced.spins, 100);
  EXPECT_LE(paced.spins, 101);
}

}  // namespace
