// Tree changes made from inside callbacks: every component gets one OnDestroy for one Awake,
// one OnDisable for each OnEnable, and every unload ends.
#include <gtest/gtest.h>

#include <map>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "support/TestPaths.hpp"

using namespace Engine;

namespace {

// The values of When and Change index the name tables in CaseName and bound the loops in AllCases.
// A new value needs its name at the same place in the table, and Routine and LoadScene must stay
// last or the loops stop short.
enum class When { Awake, OnEnable, Start, Update, OnDisable, OnDestroy, DelayedCall, Routine };
enum class Change {
  DestroySelf,
  DestroySibling,
  DestroyParent,
  Reparent,
  AddComponent,
  RemoveComponent,
  Instantiate,
  LoadScene
};

struct Counts {
  int awake = 0, enable = 0, disable = 0, destroy = 0;
};
// Counts are kept by instance ID outside the components, so they can still be read after the
// components are destroyed. The static map outlives a test, so each test that reads it clears it
// first.
std::map<int, Counts>& Tally() {
  static std::map<int, Counts> t;
  return t;
}

// Counts its Awake, OnEnable, OnDisable and OnDestroy calls and, when armed, makes one tree change
// from inside the callback chosen by when. The count goes up before the change, so a change that
// destroys the probe itself cannot lose the call that is running.
class TreeProbe : public Component {
 public:
  bool armed = false;
  When when = When::Awake;
  Change change = Change::DestroySelf;
  Ref<GameObject> sibling;
  Ref<Component> partner;  // a second component on the same object

  void Awake() override {
    ++Tally()[GetInstanceID()].awake;
    ActIf(When::Awake);
  }
  void OnEnable() override {
    ++Tally()[GetInstanceID()].enable;
    ActIf(When::OnEnable);
  }
  // DelayedCall and Routine are not callbacks, so ActIf is never asked about them; Start sets them
  // going instead. Invoke finds Act by the name registered below, and the coroutine waits one
  // frame before it calls Act.
  void Start() override {
    ActIf(When::Start);
    if (armed && when == When::DelayedCall) Invoke("Act", 0.0f);
    if (armed && when == When::Routine) StartCoroutine(ActNextFrame());
  }
  void Update() override { ActIf(When::Update); }
  void OnDisable() override {
    ++Tally()[GetInstanceID()].disable;
    ActIf(When::OnDisable);
  }
  void OnDestroy() override {
    ++Tally()[GetInstanceID()].destroy;
    ActIf(When::OnDestroy);
  }
  Routine ActNextFrame() {
    co_await NextFrame();
    Act();
  }
  void ActIf(When w) {
    if (armed && when == w) Act();
  }
  void Act();
};

void TreeProbe::Act() {
  if (!armed) return;
  // Cleared before the change, because the change can run this probe's own callbacks again while
  // Act is still on the stack. Each probe therefore acts at most once. The test above also covers
  // the delayed call and the coroutine, which do not come through ActIf.
  armed = false;
  Runtime& rt = runtime();
  switch (change) {
    case Change::DestroySelf:
      rt.DestroyImmediate(&gameObject());
      break;
    case Change::DestroySibling:
      rt.DestroyImmediate(sibling.get());
      break;
    case Change::DestroyParent:
      rt.DestroyImmediate(gameObject().parent());
      break;
    case Change::Reparent:
      transform().SetParent(nullptr);
      break;
    case Change::AddComponent:
      // The new probe has armed at its default of false, so it counts its callbacks but changes
      // nothing.
      gameObject().AddComponent<TreeProbe>();
      break;
    case Change::RemoveComponent:
      rt.DestroyImmediate(partner.get());
      break;
    case Change::Instantiate:
      // Instantiate takes a reference, so the Ref has to be tested before it is dereferenced.
      if (sibling) rt.Instantiate(*sibling);
      break;
    case Change::LoadScene:
      rt.LoadSceneNow("Empty");
      break;
  }
}

ENGINE_REGISTER(TreeProbe) { type.Method("Act", &TreeProbe::Act); }

struct Case {
  When when;
  Change change;
};

// Builds the change first, then the callback: {Update, Reparent} gives "ReparentInUpdate". Name
// uses it for the test names, which GoogleTest wants unique and without spaces, and PrintTo uses
// it in failure messages.
std::string CaseName(const Case& c) {
  static const char* whens[] = {"Awake",     "OnEnable",  "Start",       "Update",
                                "OnDisable", "OnDestroy", "DelayedCall", "Routine"};
  static const char* changes[] = {"DestroySelf",  "DestroySibling",  "DestroyParent", "Reparent",
                                  "AddComponent", "RemoveComponent", "Instantiate",   "LoadScene"};
  return std::string(changes[static_cast<int>(c.change)]) + "In" + whens[static_cast<int>(c.when)];
}
void PrintTo(const Case& c, std::ostream* os) { *os << CaseName(c); }
std::string Name(const ::testing::TestParamInfo<Case>& info) { return CaseName(info.param); }

// Pairs each of the 8 callbacks with each of the 8 changes, 64 cases in all.
std::vector<Case> AllCases() {
  std::vector<Case> out;
  for (int w = 0; w <= static_cast<int>(When::Routine); ++w)
    for (int c = 0; c <= static_cast<int>(Change::LoadScene); ++c)
      out.push_back({static_cast<When>(w), static_cast<Change>(c)});
  return out;
}

struct TreeChangeInCallback : ::testing::TestWithParam<Case> {
  Runtime rt{TestPaths::Data("/content")};
  LogCapture log;
};

// Parent P with children A and B; the probe on B (with a partner probe) makes the change. B
// is the later sibling, so a destruction of P reaches it first.
TEST_P(TreeChangeInCallback, EveryComponentGetsOneOnDestroyAndTheUnloadEnds) {
  const Case c = GetParam();
  Tally().clear();
  rt.NewScene("Test");
  GameObject& p = rt.CreateObject("P");
  p.AddComponent<TreeProbe>();
  GameObject& a = rt.CreateObject("A", &p);
  a.AddComponent<TreeProbe>();
  GameObject& b = rt.CreateObject("B", &p);
  b.SetActive(false);  // so the probe is armed before its Awake
  auto& actor = b.AddComponent<TreeProbe>();
  auto& partner = b.AddComponent<TreeProbe>();
  actor.armed = true;
  actor.when = c.when;
  actor.change = c.change;
  actor.sibling = Ref<GameObject>(a);
  actor.partner = Ref<Component>(partner);

  // Awake and OnEnable cases act inside this call. The three frames after it give Start, Update,
  // the delayed call and the coroutine, which needs a frame after Start, their chance.
  b.SetActive(true);
  rt.Run(3);
  // Nothing has switched B off by itself so far, so OnDisable cases are set off here. B is looked
  // up again by path instead of through the reference b.
  if (c.when == When::OnDisable)
    if (GameObject* bb = rt.FindAny("P/B")) bb->SetActive(false);
  rt.Run(2);
  // The scene goes: that is where OnDestroy cases act, and every case must let it end.
  ASSERT_TRUE(rt.LoadSceneNow("Empty"));
  rt.Run(2);
  // Changes made during the first unload may leave objects behind, so a second load clears the
  // tree before the scenes and counts are compared.
  ASSERT_TRUE(rt.LoadSceneNow("Empty"));

  EXPECT_EQ(rt.activeScene().rootCount(), 0u);
  EXPECT_EQ(rt.persistentScene().rootCount(), 0u);
  ASSERT_FALSE(Tally().empty());
  for (const auto& [id, n] : Tally()) {
    SCOPED_TRACE("component " + std::to_string(id));
    EXPECT_LE(n.awake, 1);
    // Compared with awake and not with 1, because a component destroyed before it ever woke must
    // get no OnDestroy either.
    EXPECT_EQ(n.destroy, n.awake);
    EXPECT_EQ(n.disable, n.enable);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TreeChangeInCallback, ::testing::ValuesIn(AllCases()), Name);

struct SceneTreeTest : ::testing::Test {
  Runtime rt{TestPaths::Data("/content")};
  LogCapture log;
  void SetUp() override {
    Tally().clear();
    rt.NewScene("Test");
  }
};

TEST_F(SceneTreeTest, ComponentAddedDuringTeardownIsRefusedWithAClearError) {
  GameObject& go = rt.CreateObject("Doomed");
  auto& probe = go.AddComponent<TreeProbe>();
  probe.armed = true;
  probe.when = When::OnDestroy;
  probe.change = Change::AddComponent;
  rt.DestroyImmediate(&go);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "AddComponent(TreeProbe) on \"Doomed\" refused"));
  ASSERT_EQ(Tally().size(), 1u);  // the refused one never woke
}

TEST_F(SceneTreeTest, ChildMovedOutDuringItsParentsTeardownIsDestroyedWithIt) {
  GameObject& p = rt.CreateObject("P");
  GameObject& child = rt.CreateObject("C", &p);
  auto& probe = child.AddComponent<TreeProbe>();
  probe.armed = true;
  probe.when = When::OnDestroy;
  // The child tries to become a root while its parent is being torn down. The root count of 0 at
  // the end shows that it did not escape that way.
  probe.change = Change::Reparent;
  Ref<GameObject> c(child);
  rt.DestroyImmediate(&p);
  EXPECT_FALSE(c);
  EXPECT_EQ(rt.activeScene().rootCount(), 0u);
}

// Destroyed at the frame's end, many at once: the survivors keep their order, children whose
// parent goes in the same frame go with it, and nothing destroyed is left in any list.
TEST_F(SceneTreeTest, ManyDestroyedInOneFrameLeaveTheSurvivorsInOrder) {
  auto names = [](const std::vector<std::unique_ptr<GameObject>>& list) {
    std::string out;
    for (const auto& g : list) out += g->name() + " ";
    return out;
  };
  GameObject& p = rt.CreateObject("P");
  std::vector<GameObject*> kids, roots;
  for (int i = 0; i < 10; ++i) kids.push_back(&rt.CreateObject("C" + std::to_string(i), &p));
  GameObject& doomed = rt.CreateObject("D");
  for (int i = 0; i < 3; ++i) rt.CreateObject("E" + std::to_string(i), &doomed);
  for (int i = 0; i < 5; ++i) roots.push_back(&rt.CreateObject("R" + std::to_string(i)));
  // The order is mixed and includes the first and last child, so removal must not depend on the
  // order of the requests. Of C0 to C9, that leaves C1, C4, C5, C6 and C8.
  for (int i : {9, 2, 3, 7, 0}) rt.Destroy(kids[static_cast<size_t>(i)]);
  // E1 is asked for by itself and goes again with its parent D in the same frame.
  rt.Destroy(doomed.child(1));
  rt.Destroy(&doomed);
  rt.Destroy(roots[1]);
  rt.Destroy(roots[3]);
  rt.Frame(1.0 / 60.0);
  EXPECT_EQ(names(p.children()), "C1 C4 C5 C6 C8 ");
  EXPECT_EQ(names(rt.activeScene().roots()), "P R0 R2 R4 ");
  // C4 began at index 4 and now follows only C1, so the index must be renewed after the removals.
  EXPECT_EQ(kids[4]->siblingIndex(), 1);
  EXPECT_EQ(rt.Find("P/C8"), p.child(4));
  // The lists stay whole for what comes next.
  rt.Destroy(kids[5]);
  // C10 is added while C5 still waits for its destruction; it must end up last, with C5 gone from
  // the middle.
  rt.CreateObject("C10", &p);
  rt.Frame(1.0 / 60.0);
  EXPECT_EQ(names(p.children()), "C1 C4 C6 C8 C10 ");
}

TEST_F(SceneTreeTest, DestroyAskedFromOnDestroyHappensRightAfterThatDestruction) {
  GameObject& first = rt.CreateObject("First");
  GameObject& other = rt.CreateObject("Other");
  other.AddComponent<TreeProbe>();
  auto& probe = first.AddComponent<TreeProbe>();
  probe.armed = true;
  probe.when = When::OnDestroy;
  probe.change = Change::DestroySibling;
  probe.sibling = Ref<GameObject>(other);
  Ref<GameObject> o(other);
  rt.DestroyImmediate(&first);
  EXPECT_FALSE(o);  // applied before DestroyImmediate returned
  // Both probes must have exactly one OnDestroy, although the second destruction was asked for
  // from inside the first.
  for (const auto& [id, n] : Tally()) EXPECT_EQ(n.destroy, 1);
}

TEST_F(SceneTreeTest, PassesKeepTheirListsWhileTheTreeChanges) {
  // An Update that adds objects makes the lists rebuild during the pass; the pass goes on
  // over the lists it started with, and the new object updates from the next frame.
  struct Spawner : Component {
    int updates = 0;
    void Update() override {
      // The spawned object carries a Spawner too, and each one creates an object in its first
      // Update only.
      if (updates++ == 0) runtime().CreateObject("Spawned").AddComponent<Spawner>();
      runtime().activeScene().lists();
    }
  };
  auto& first = rt.CreateObject("S").AddComponent<Spawner>();
  rt.Run(1);
  EXPECT_EQ(first.updates, 1);
  // Looked up before the second frame, in which this Spawner makes another object that is also
  // called "Spawned".
  auto* spawned = rt.Find("Spawned")->GetComponent<Spawner>();
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->updates, 0);
  rt.Run(1);
  EXPECT_EQ(spawned->updates, 1);
}

TEST_F(SceneTreeTest, CopiesOfOneFrameAreBoundedAndTheNextFrameCopiesAgain) {
  GameObject& original = rt.CreateObject("Seed");
  rt.Run(1);
  int made = 0;
  // The bound is inclusive, so the loop makes kMaxCopiesPerFrame + 11 calls. The last 11 are over
  // the limit and return null, and together they log a single error.
  for (int i = 0; i <= Runtime::kMaxCopiesPerFrame + 10; ++i)
    if (rt.Instantiate(original)) ++made;
  EXPECT_EQ(made, Runtime::kMaxCopiesPerFrame);
  EXPECT_EQ(
      log.Count(LogLevel::Error, "copies in one frame; \"Seed\" and the rest of this frame's are not made"),
      1);
  rt.Run(1);
  EXPECT_NE(rt.Instantiate(original), nullptr);
}

}  // namespace
