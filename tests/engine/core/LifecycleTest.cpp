/*
 * Runs a Runtime frame by frame and checks which callbacks its components receive and in what
 * order. Recorder components add lines such as "a.Update" to the shared Journal(), and Take()
 * hands those lines over and leaves the journal empty, so an expectation covers just what happened
 * since the last Take(). Make() builds an object with a labelled Recorder. The tests go through
 * creation, activation, destruction, scene loads, copying, lookups and an exception thrown by a
 * callback.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "support/Recorder.hpp"
#include "support/TestPaths.hpp"

using namespace Engine;
using EngineTest::Journal;
using EngineTest::Recorder;

namespace {

struct LifecycleTest : ::testing::Test {
  Runtime rt{TestPaths::Data("/content")};
  void SetUp() override {
    rt.NewScene("Test");
    // The journal does not belong to rt, so lines left by an earlier test would otherwise turn up
    // in this test's first Take().
    Journal().clear();
  }
  Recorder& Make(const std::string& name, const std::string& label, GameObject* parent = nullptr) {
    auto& go = rt.CreateObject(name, parent);
    auto& r = go.AddComponent<Recorder>();
    // On an active object Awake and OnEnable have already run inside AddComponent, so their lines
    // carry the default label "r". Under an inactive parent they run later and carry the label
    // given here.
    r.label = label;
    return r;
  }
  std::vector<std::string> Take() { return std::exchange(Journal(), {}); }
};

TEST_F(LifecycleTest, AwakeAndEnableAtCreationStartBeforeFirstUpdate) {
  auto& go = rt.CreateObject("A");
  go.AddComponent<Recorder>();  // label "r" is set after Awake here: use the default
  EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  rt.Frame(0.02);  // one fixed step at 0.02 s
  EXPECT_EQ(Take(), (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, PhasesRunInTreeOrder) {
  auto& a = Make("A", "a");
  Make("B", "b", &a.gameObject());
  Make("C", "c");
  Take();
  rt.Frame(1.0 / 60);
  rt.Frame(1.0 / 60);
  auto j = Take();
  // The dot in ".Update" matters: "a.FixedUpdate" and "a.LateUpdate" also end in "Update" but must
  // not be counted.
  std::vector<std::string> updates;
  for (auto& s : j)
    if (s.ends_with(".Update")) updates.push_back(s);
  EXPECT_EQ(updates, (std::vector<std::string>{"a.Update", "b.Update", "c.Update", "a.Update", "b.Update",
                                               "c.Update"}));
}

// Destroys its victim (a component: its object stays active) from its Update once armed.
class Killer : public Component {
 public:
  // A Ref, so it empties when the victim is destroyed. Nothing clears armed, so Update asks again
  // in the following frame, with the Ref already empty.
  Ref<Component> victim;
  bool armed = false;
  void Update() override {
    if (armed) runtime().DestroyImmediate(victim.get());
  }
};

TEST_F(LifecycleTest, UpdateReachesOnlyLiveEnabledComponentsOfActiveObjects) {
  // Created first, so the killer's Update comes before b's in tree order and can remove b before
  // the pass gets there.
  auto& killer = rt.CreateObject("A").AddComponent<Killer>();
  auto& b = Make("B", "b");
  killer.victim = Ref<Component>(&b);
  auto& p = Make("P", "p");
  Make("C", "c", &p.gameObject());
  auto& d = Make("D", "d");
  auto updates = [&] {
    rt.Frame(1.0 / 60);
    std::vector<std::string> out;
    for (auto& e : Take())
      if (e.ends_with(".Update")) out.push_back(e);
    return out;
  };
  EXPECT_EQ(updates(), (std::vector<std::string>{"b.Update", "p.Update", "c.Update", "d.Update"}));
  killer.armed = true;  // b goes earlier in the same pass
  p.gameObject().SetActive(false);
  d.SetEnabled(false);
  // b is destroyed before its turn, p and c are inactive through P, and d is disabled although its
  // object is still active, so nobody is left to report.
  EXPECT_EQ(updates(), std::vector<std::string>{});
  p.gameObject().SetActive(true);
  Make("E", "e", &p.gameObject());
  // Reactivating P brings back p and c, while b stays destroyed and d stays disabled. E was
  // created after C under the same parent, so it comes last.
  EXPECT_EQ(updates(), (std::vector<std::string>{"p.Update", "c.Update", "e.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForAwakeUntilActivated) {
  auto& parent = rt.CreateObject("P");
  parent.SetActive(false);
  // P is already inactive here, so adding the component calls nothing, and a whole frame does not
  // wake it either.
  auto& r = Make("C", "c", &parent);
  EXPECT_TRUE(Take().empty());
  rt.Frame(1.0 / 60);
  EXPECT_TRUE(Take().empty());
  parent.SetActive(true);
  // Awake was held back until after Make had set the label, which is why the lines read "c." and
  // not "r.".
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  parent.SetActive(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));
  (void)r;
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndEmptiesRefs) {
  auto& r = Make("A", "a");
  Ref<GameObject> ref(&r.gameObject());
  Ref<Recorder> cref(&r);
  rt.Frame(1.0 / 60);
  Take();
  rt.Destroy(&r.gameObject());
  EXPECT_TRUE(ref);  // still there until the end of the frame
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(cref);
  auto j = Take();
  // The doomed object may still have been updated in its last frame, so only the last two lines
  // are fixed. The size check also keeps the unsigned j.size() - 2 from wrapping around.
  ASSERT_GE(j.size(), 2u);
  EXPECT_EQ(j[j.size() - 2], "a.OnDisable");
  EXPECT_EQ(j.back(), "a.OnDestroy");
  EXPECT_EQ(rt.Find("A"), nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateAndDelayed) {
  auto& a = Make("A", "a");
  auto& b = Make("B", "b");
  Ref<GameObject> ra(&a.gameObject()), rb(&b.gameObject());
  rt.DestroyImmediate(&a.gameObject());
  EXPECT_FALSE(ra);
  rt.Destroy(&b.gameObject(), 0.5f);
  // The delay of 0.5 s is 30 frames of 1/60 s. After 29 frames, about 0.483 s, B must still be
  // there; after 32, about 0.533 s, it must be gone, which leaves room for rounding around the
  // exact frame.
  for (int i = 0; i < 29; ++i) rt.Frame(1.0 / 60);
  EXPECT_TRUE(rb);
  for (int i = 0; i < 3; ++i) rt.Frame(1.0 / 60);
  EXPECT_FALSE(rb);
}

TEST_F(LifecycleTest, ComponentRemovalKeepsObject) {
  auto& a = Make("A", "a");
  Ref<Recorder> ra(&a);
  // Taken while the component is alive, because a must not be used once the frame below has
  // destroyed it.
  GameObject& go = a.gameObject();
  rt.Destroy(&a);
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(ra);
  EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(rt.Find("A"), &go);
}

TEST_F(LifecycleTest, ObjectsMadeDuringUpdateStartNextFrame) {
  struct Spawner : Component {
    void Update() override {
      if (!made) {
        made = true;
        auto& go = runtime().CreateObject("Spawned");
        go.AddComponent<Recorder>().label = "s";
      }
    }
    // Limits the spawner to one object; otherwise the second frame would add another Recorder
    // labelled "s".
    bool made = false;
  };
  rt.CreateObject("S").AddComponent<Spawner>();
  rt.Frame(1.0 / 60);
  auto j = Take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "s.Update"), 0);
  rt.Frame(1.0 / 60);
  j = Take();
  // Start waits for the second frame and comes before any other line in it, and the first Update
  // follows in that same frame.
  EXPECT_EQ(j.front(), "s.Start");
  EXPECT_EQ(std::count(j.begin(), j.end(), "s.Update"), 1);
}

TEST_F(LifecycleTest, PersistentObjectsSurviveSceneLoads) {
  auto& keep = Make("Keep", "k");
  auto& gone = Make("Gone", "g");
  rt.DontDestroyOnLoad(keep.gameObject());
  Ref<GameObject> rk(&keep.gameObject()), rg(&gone.gameObject());
  ASSERT_TRUE(rt.LoadSceneNow("Empty"));
  EXPECT_TRUE(rk);
  EXPECT_FALSE(rg);
  EXPECT_EQ(rt.Find("Keep"), rk.get());
}

TEST_F(LifecycleTest, SceneLoadRaisesNotificationAfterAwake) {
  std::vector<std::string> seen;
  // The listener notes how many journal lines exist when it is called. If that equals the final
  // count, here 4, no Awake or OnEnable came after the notification.
  rt.AddSceneLoadedListener(
      [&](Scene& s) { seen.push_back(s.name() + " after " + std::to_string(Journal().size())); });
  ASSERT_TRUE(rt.LoadSceneNow("Lifecycle"));
  ASSERT_EQ(seen.size(), 1u);
  auto j = Take();
  // Every object of the scene is awake and enabled before the notification.
  EXPECT_EQ(seen[0], "Lifecycle after " + std::to_string(j.size()));
  EXPECT_EQ(j, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
  rt.LoadScene("Empty");
  // LoadScene is given a frame to take effect, whereas LoadSceneNow above is checked straight
  // after the call.
  rt.Frame(1.0 / 60);
  j = Take();
  EXPECT_NE(std::find(j.begin(), j.end(), "root.OnDestroy"), j.end());
  EXPECT_EQ(rt.activeScene().name(), "Empty");
}

TEST_F(LifecycleTest, UnknownSceneIsReportedAndChangesNothing) {
  LogCapture log;
  rt.LoadScene("NoSuchScene");
  rt.Frame(1.0 / 60);
  EXPECT_EQ(rt.activeScene().name(), "Test");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchScene"));
}

TEST_F(LifecycleTest, InstantiateCopiesFieldsAndRepointsInnerReferences) {
  auto& root = rt.CreateObject("Tpl");
  auto& child = rt.CreateObject("Inner", &root);
  auto& outside = rt.CreateObject("Outside");
  auto& r = root.AddComponent<Recorder>();
  r.label = "orig";
  r.counter = 7;
  r.other = Ref<GameObject>(&child);
  auto& r2 = child.AddComponent<Recorder>();
  r2.other = Ref<GameObject>(&outside);
  root.transform().SetPosition({1, 2, 0});
  // The position and angles passed here replace the template's own (1, 2, 0). Inner has a
  // counterpart among the copied objects, so a reference to it must follow to the copy; Outside
  // has none, so the reference keeps its target.
  GameObject* copy = rt.Instantiate(root, {5, 6, 0}, {0, 0, 90});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Tpl(Clone)");
  auto* cr = copy->GetComponent<Recorder>();
  ASSERT_NE(cr, nullptr);
  EXPECT_EQ(cr->label, "orig");
  EXPECT_EQ(cr->counter, 7);
  EXPECT_EQ(cr->other.get(), copy->FindChild("Inner"));  // re-pointed into the copy
  EXPECT_EQ(copy->FindChild("Inner")->GetComponent<Recorder>()->other.get(), &outside);  // outside stays
  EXPECT_FLOAT_EQ(copy->transform().position().x, 5);
  EXPECT_FLOAT_EQ(copy->transform().eulerAngles().z, 90);
}

TEST_F(LifecycleTest, FindByNameTagAndType) {
  auto& a = Make("A", "a");
  a.gameObject().SetTag("Enemy");
  auto& b = Make("B", "b");
  b.gameObject().SetTag("Enemy");
  b.gameObject().SetActive(false);
  // B is inactive, so the tag search, Find and the plain type searches leave it out and count 1.
  // FindAny and the search given true still reach it.
  EXPECT_EQ(rt.FindGameObjectsWithTag("Enemy").size(), 1u);
  EXPECT_EQ(rt.Find("B"), nullptr);
  EXPECT_EQ(rt.FindAny("B"), &b.gameObject());
  EXPECT_EQ(rt.FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(rt.FindObjectsOfType<Recorder>(true).size(), 2u);
  EXPECT_EQ(rt.FindComponentsByTypeName("Recorder").size(), 1u);
}

TEST_F(LifecycleTest, FindByTypeFollowsEveryChangeOfTheTree) {
  // Lookups by type are kept between tree changes: each change below must show in the next one.
  auto labels = [&](bool includeInactive = false) {
    std::vector<std::string> out;
    for (Recorder* r : rt.FindObjectsOfType<Recorder>(includeInactive)) out.push_back(r->label);
    return out;
  };
  auto& a = Make("A", "a");
  auto& b = Make("B", "b");
  EXPECT_EQ(labels(), (std::vector<std::string>{"a", "b"}));
  auto& c = b.gameObject().AddComponent<Recorder>();
  c.label = "c";
  Make("D", "d", &a.gameObject());
  // d was made last but sits under A, so it comes before b; c shares b's object and follows it.
  EXPECT_EQ(labels(), (std::vector<std::string>{"a", "d", "b", "c"})) << "added, in tree order";
  a.gameObject().SetActive(false);
  EXPECT_EQ(labels(), (std::vector<std::string>{"b", "c"})) << "a subtree switched off";
  EXPECT_EQ(labels(true).size(), 4u);
  a.gameObject().SetActive(true);
  rt.DestroyImmediate(&c);
  EXPECT_EQ(labels(), (std::vector<std::string>{"a", "d", "b"})) << "a component destroyed";
  rt.Destroy(&b.gameObject());
  EXPECT_EQ(labels(), (std::vector<std::string>{"a", "d", "b"})) << "there until the end of the frame";
  rt.Frame(1.0 / 60);
  EXPECT_EQ(labels(), (std::vector<std::string>{"a", "d"})) << "destroyed";
  auto& kept = Make("Kept", "kept");
  rt.DontDestroyOnLoad(kept.gameObject());
  rt.NewScene("Other");
  EXPECT_EQ(labels(), (std::vector<std::string>{"kept"})) << "another scene: only the persistent object";
  Make("E", "e");
  // "kept" is the older object, yet it comes second: the active scene is listed before the
  // persistent one.
  EXPECT_EQ(labels(), (std::vector<std::string>{"e", "kept"}));
  kept.gameObject().AddComponent<Recorder>().label = "kept too";
  EXPECT_EQ(labels(), (std::vector<std::string>{"e", "kept", "kept too"}))
      << "a change in the persistent scene";
  EXPECT_EQ(rt.FindObjectOfType<Recorder>()->label, "e");
}

TEST_F(LifecycleTest, ErrorInUpdateIsLoggedAndFrameGoesOn) {
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  // Created before After, so the throwing Update runs first and after.Update can only appear if
  // the pass goes on past the exception.
  rt.CreateObject("T").AddComponent<Thrower>();
  auto& r = Make("After", "after");
  (void)r;
  LogCapture log;
  Take();
  rt.Frame(1.0 / 60);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
  auto j = Take();
  EXPECT_NE(std::find(j.begin(), j.end(), "after.Update"), j.end());
}

}  // namespace
