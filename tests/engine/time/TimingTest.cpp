/*
 * Feeds a Runtime frames of chosen length and checks when routines, delayed calls and event
 * listeners run. The Waiter component writes frame numbers and tick counts into its public fields
 * from inside its own steps, and the tests compare them with the frames they have fed. Starting
 * something by name works only for names bound in the ENGINE_REGISTER block, so the tests that
 * pass strings depend on it.
 */
#include <gtest/gtest.h>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "support/Recorder.hpp"
#include "support/TestPaths.hpp"

using namespace Engine;

namespace {

// Records the frame in which each step of its routines ran.
class Waiter : public Component {
 public:
  std::vector<long long> frames;
  bool childDone = false;

  Routine WaitOneSecond() {
    co_await Wait(1.0f);
    frames.push_back(time().frameCount());
  }
  Routine Child() {
    co_await Wait(0.5f);
    co_await NextFrame();
    childDone = true;
  }
  Routine Parent() {
    frames.push_back(time().frameCount());
    co_await Child();
    frames.push_back(time().frameCount());
  }
  // Has no end of its own, so a growing frames vector shows that it still runs and an unchanged
  // size shows that something outside stopped it.
  Routine Forever() {
    for (;;) {
      frames.push_back(time().frameCount());
      co_await NextFrame();
    }
  }
  Routine Named() {
    // A fixed marker instead of a frame number lets the test compare the whole vector without
    // knowing the frame.
    frames.push_back(-1);
    co_return;
  }
  int ticks = 0;
  void Tick() { ++ticks; }
  void Once() { ++ticks; }
};

// Missing and Nope must stay out of this list, because two tests expect an error when they ask for
// them.
ENGINE_REGISTER(Waiter) {
  type.Routine("Named", &Waiter::Named);
  type.Method("Tick", &Waiter::Tick);
  type.Method("Once", &Waiter::Once);
}

struct TimingTest : ::testing::Test {
  Runtime rt{TestPaths::Data("/content")};
  Waiter* w = nullptr;
  void SetUp() override {
    rt.NewScene("Test");
    w = &rt.CreateObject("W").AddComponent<Waiter>();
  }
};

TEST_F(TimingTest, OneSecondWaitAtSixtyFpsResumesInFrameSixtyOrSixtyOne) {
  rt.Frame(1.0 / 60);  // frame 1: started in Update-time of frame 1
  w->StartCoroutine(w->WaitOneSecond());
  for (int i = 0; i < 70; ++i) rt.Frame(1.0 / 60);
  ASSERT_EQ(w->frames.size(), 1u);
  EXPECT_GE(w->frames[0], 60);
  EXPECT_LE(w->frames[0], 61);
}

TEST_F(TimingTest, WaitingForAnotherRoutineResumesWhenItEnds) {
  w->StartCoroutine(w->Parent());
  EXPECT_EQ(w->frames.size(), 1u);  // first step runs at once
  // The child needs about 30 frames for its half second and one more for NextFrame, so 40 is
  // enough and still ends the loop if the child hangs.
  for (int i = 0; i < 40 && !w->childDone; ++i) rt.Frame(1.0 / 60);
  ASSERT_TRUE(w->childDone);
  ASSERT_EQ(w->frames.size(), 2u);
  EXPECT_EQ(w->frames[1], rt.time().frameCount());  // same frame as the child's end
}

TEST_F(TimingTest, DeactivationAndDestructionStopRoutines) {
  w->StartCoroutine(w->Forever());
  rt.Run(3);
  size_t n = w->frames.size();
  w->gameObject().SetActive(false);
  rt.Run(3);
  EXPECT_EQ(w->frames.size(), n);
  EXPECT_EQ(rt.routines().count(), 0u);
  w->gameObject().SetActive(true);
  w->StartCoroutine(w->Forever());
  rt.Destroy(&w->gameObject());
  rt.Run(3);
  EXPECT_EQ(rt.routines().count(), 0u);
}

TEST_F(TimingTest, StartCoroutineByNameAndUnknownName) {
  LogCapture log;
  w->StartCoroutine("Named");
  EXPECT_EQ(w->frames, std::vector<long long>{-1});
  w->StartCoroutine("Missing");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Missing"));
}

class RepeatingRate : public ::testing::TestWithParam<int> {};

TEST_P(RepeatingRate, HundredTicksPerSecondAtAnyFrameRate) {
  Runtime rt{TestPaths::Data("/content")};
  rt.NewScene("Test");
  auto& w = rt.CreateObject("W").AddComponent<Waiter>();
  w.InvokeRepeating("Tick", 0.01f, 0.01f);
  int fps = GetParam();
  // These frames add up to one second. At 30 fps a frame lasts 33 ms and has to deliver three or
  // four ticks, while at 144 fps it lasts 7 ms and some frames deliver none.
  for (int i = 0; i < fps; ++i) rt.Frame(1.0 / fps);
  EXPECT_NEAR(w.ticks, 100, 1);
  for (int i = 0; i < fps; ++i) rt.Frame(1.0 / fps);
  EXPECT_NEAR(w.ticks, 200, 1);
}
INSTANTIATE_TEST_SUITE_P(Fps, RepeatingRate, ::testing::Values(30, 60, 144),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_F(TimingTest, InvokeOnceCancelAndUnknownMethod) {
  w->Invoke("Once", 0.1f);
  w->InvokeRepeating("Tick", 0.0f, 0.05f);
  EXPECT_TRUE(w->IsInvoking("Once"));
  rt.Run(12);  // 0.2 s
  EXPECT_FALSE(w->IsInvoking("Once"));
  int seen = w->ticks;
  w->CancelInvoke("Tick");
  rt.Run(12);
  EXPECT_EQ(w->ticks, seen);
  LogCapture log;
  w->Invoke("Nope", 0.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Nope"));
}

TEST_F(TimingTest, DeltaTimeIsCappedAndFrameCountAdvances) {
  // The two seconds asked for are cut to a third of a second, yet they count as one frame.
  rt.Frame(2.0);
  EXPECT_FLOAT_EQ(rt.time().deltaTime(), 1.0f / 3.0f);
  EXPECT_EQ(rt.time().frameCount(), 1);
  rt.time().SetTimeScale(0.5f);
  rt.Frame(0.1);
  EXPECT_FLOAT_EQ(rt.time().deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(rt.time().unscaledDeltaTime(), 0.1f);
}

TEST_F(TimingTest, EventListRunsAuthoredCallsThenListenersInOrder) {
  auto& target = rt.CreateObject("T");
  auto& rec = target.AddComponent<EngineTest::Recorder>();
  EventList ev;
  ev.calls.push_back({Ref<GameObject>(&target), "Recorder", "Add", 5});
  ev.calls.push_back({Ref<GameObject>(&target), "Recorder", "Poke", {}});
  std::vector<int> order;
  ev.AddListener([&] { order.push_back(rec.counter); });
  ev.AddListener([&] { order.push_back(-1); });
  ev.Invoke();
  EXPECT_EQ(order, (std::vector<int>{6, -1}));
  // Only the listeners go. The authored calls add 5 and 1 on each Invoke, so the counter moves
  // from 6 to 12 while order keeps its two entries.
  ev.RemoveAllListeners();
  ev.Invoke();
  EXPECT_EQ(rec.counter, 12);
  EXPECT_EQ(order.size(), 2u);
}

}  // namespace
