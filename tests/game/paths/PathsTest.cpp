#include <gtest/gtest.h>

#include "PathsFixture.hpp"
#include "engine/core/Transform.hpp"

namespace PathsTest {
namespace {

struct PathsRegistryTest : PathsFixture {
  PathObject& Creature(Vector3 at, bool wanted) {
    GameObject* go = rt.Instantiate(Template("creatures/bug"), at, {});
    auto* po = go->GetComponent<PathObject>();
    po->isTarget = wanted;
    registry().AddToPool(po);
    return *po;
  }
};

TEST_F(PathsRegistryTest, PauseStopsWhatIsRegisteredAndResumeRestartsIt) {
  Path& p = MakePath("line");
  p.instantiateMode = Path::InstantiateMode::LOOP;
  AddCreatures(p, {"bug", "bug"});
  p.Run();
  Frames(2);
  ASSERT_EQ(registry().pathObjectPool().size(), 1u);
  PathObject& first = *registry().pathObjectPool()[0];
  registry().PausePaths();
  EXPECT_TRUE(p.IsPaused());
  Vector3 at = first.transform().position();
  Frames(300);
  EXPECT_EQ(first.transform().position(), at);
  EXPECT_EQ(registry().pathObjectPool().size(), 1u);

  registry().ResumePaths();
  EXPECT_FALSE(p.IsPaused());
  Frames(120);
  EXPECT_NE(first.transform().position(), at);
  EXPECT_EQ(registry().pathObjectPool().size(), 2u);
}

TEST_F(PathsRegistryTest, CreatureSpawnedAfterThePauseWalks) {
  // The first wave's initial wait is not pausable, so its creature comes after the pause.
  Path& p = MakePath("line");
  p.delayBeforeInsantiate = 0.2f;
  AddCreatures(p, {"bug"});
  p.Run();
  registry().PausePaths();
  Frames(14);
  ASSERT_EQ(registry().pathObjectPool().size(), 1u);
  PathObject& late = *registry().pathObjectPool()[0];
  Frames(1);
  Vector3 at = late.transform().position();
  Frames(5);
  EXPECT_NE(late.transform().position(), at);
}

TEST_F(PathsRegistryTest, WantedCreatureNearTheCentre) {
  EXPECT_EQ(registry().GetWantedPathObjectNearCenter(6), nullptr);  // empty pool
  Creature({0, 5.0f, 0}, false);                                    // not wanted
  PathObject& inside = Creature({3.54f, -4.76f, 0}, true);          // 5.93 away
  Creature({0, -6.1f, 0}, true);
  for (float d : {6.0f, -6.0f}) EXPECT_EQ(registry().GetWantedPathObjectNearCenter(d), &inside) << d;
  EXPECT_EQ(registry().GetWantedPathObjectNearCenter(5.5f), nullptr);

  PathObject& other = Creature({-1, 1, 0}, true);
  bool sawInside = false, sawOther = false;
  for (int i = 0; i < 40; ++i) {
    PathObject* got = registry().GetWantedPathObjectNearCenter(6);
    sawInside |= got == &inside;
    sawOther |= got == &other;
  }
  EXPECT_TRUE(sawInside && sawOther);
}

TEST_F(PathsRegistryTest, SwapExchangesListsWithoutCopying) {
  Path& a = MakePath("line");
  Path& b = MakePath("line");
  Path& c = MakePath("line");
  AddCreatures(a, {"bug"});
  AddCreatures(c, {"crawler", "bug"});
  const auto* aList = a.pathObjects.data();
  const auto* cList = c.pathObjects.data();

  // One flag set (c's own): the draw is 0, so the partner is the first registered path, a.
  c.allowSwap = true;
  registry().SwapPathObjects(&c);
  EXPECT_EQ(c.pathObjects.data(), aList);
  EXPECT_EQ(a.pathObjects.data(), cList);
  EXPECT_FALSE(a.allowSwap || c.allowSwap);

  // With the caller first in the list, the swap is with itself: only its flag clears.
  a.allowSwap = true;
  registry().SwapPathObjects(&a);
  EXPECT_EQ(a.pathObjects.data(), cList);
  EXPECT_FALSE(a.allowSwap);
  EXPECT_TRUE(b.pathObjects.empty());
  registry().SwapPathObjects(nullptr);  // nothing
}

TEST_F(PathsRegistryTest, TheSwapPartnersFlagIsClearedToo) {
  Path& a = MakePath("line");
  Path& b = MakePath("line");
  AddCreatures(a, {"bug"});
  AddCreatures(b, {"crawler"});
  // Both flags set: the draw picks a (index 0) or b itself (index 1). Until it picks a, each
  // swap with itself only clears b's flag.
  bool exchanged = false;
  for (int i = 0; i < 64 && !exchanged; ++i) {
    a.allowSwap = b.allowSwap = true;
    const auto* before = b.pathObjects.data();
    registry().SwapPathObjects(&b);
    exchanged = b.pathObjects.data() != before;
    EXPECT_FALSE(b.allowSwap);
    if (!exchanged) {
      EXPECT_TRUE(a.allowSwap) << "a was not the partner";
    }
  }
  ASSERT_TRUE(exchanged);
  EXPECT_FALSE(a.allowSwap) << "the partner gives up its turn as well";
}

TEST_F(PathsRegistryTest, WaveInProgressKeepsTheListItBegan) {
  Path& a = MakePath("line");
  Path& b = MakePath("line");
  AddCreatures(a, {"bug", "crawler"});
  AddCreatures(b, {"bug", "bug"});
  a.Run();
  Frames(1);
  b.allowSwap = true;
  registry().SwapPathObjects(&b);  // b is second: the partner is a
  ASSERT_EQ(a.pathObjects[1]->name(), "Bug");
  Frames(101);
  EXPECT_EQ(PoolNames(), (std::vector<std::string>{"Bug", "Crawler"}));
}

TEST_F(PathsRegistryTest, PoolFollowsDestruction) {
  PathObject& a = Creature({}, false);
  PathObject& b = Creature({}, false);
  registry().AddToPool(nullptr);
  registry().DeleteByIntanceID(-12345);
  EXPECT_EQ(registry().pathObjectPool().size(), 2u);
  rt.Destroy(&a.gameObject());
  Frames(1);
  ASSERT_EQ(registry().pathObjectPool().size(), 1u);
  EXPECT_EQ(registry().pathObjectPool()[0].get(), &b);
  registry().ClearPathObjectPool();
  EXPECT_TRUE(registry().pathObjectPool().empty());
}

// A squash of many at once, removals between reads, and a creature pooled twice: the pool
// keeps the spawn order of what is left.
TEST_F(PathsRegistryTest, ManyRemovalsKeepTheSpawnOrder) {
  std::vector<PathObject*> made;
  for (int i = 0; i < 12; ++i) {
    made.push_back(&Creature({}, false));
    made.back()->gameObject().SetName("C" + std::to_string(i));
  }
  for (int i : {0, 4, 5, 11}) rt.Destroy(&made[static_cast<size_t>(i)]->gameObject());
  Frames(1);
  EXPECT_EQ(PoolNames(), (std::vector<std::string>{"C1", "C2", "C3", "C6", "C7", "C8", "C9", "C10"}));
  registry().DeleteByIntanceID(made[7]->GetInstanceID());
  registry().AddToPool(made[2]);  // pooled twice: each removal takes the first entry
  registry().DeleteByIntanceID(made[2]->GetInstanceID());
  registry().DeleteByIntanceID(made[1]->GetInstanceID());
  EXPECT_EQ(PoolNames(), (std::vector<std::string>{"C3", "C6", "C8", "C9", "C10", "C2"}));
  registry().DeleteByIntanceID(made[2]->GetInstanceID());
  registry().DeleteByIntanceID(made[2]->GetInstanceID());
  EXPECT_EQ(PoolNames(), (std::vector<std::string>{"C3", "C6", "C8", "C9", "C10"}));
  registry().DeleteByIntanceID(made[9]->GetInstanceID());
  EXPECT_EQ(PoolNames(), (std::vector<std::string>{"C3", "C6", "C8", "C10"}));
}

TEST_F(PathsRegistryTest, FirstLiveRegistryKeepsTheInstance) {
  Paths* first = Paths::instance.get();
  GameObject& second = rt.CreateObject("SecondPaths");
  second.AddComponent<Paths>();
  EXPECT_EQ(Paths::instance.get(), first);
}

}  // namespace
}  // namespace PathsTest
