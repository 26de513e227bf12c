// Physics components from content: registered fields, copies, and one world per scene that
// goes when its scene unloads.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "PhysicsTestSupport.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Log.hpp"

namespace {

using namespace Engine;
namespace fs = std::filesystem;

// Each test gets its own content folder on disk and a runtime that reads from it, so scenes are
// loaded from JSON text instead of being built in code. `physics` points at the system added to
// `rt` and must not be used once `rt` is reset.
struct PhysicsContentTest : ::testing::Test {
  fs::path root;
  std::unique_ptr<Runtime> rt;
  PhysicsSystem* physics = nullptr;

  PhysicsContentTest() {
    // mkdtemp overwrites the X's in place with a unique suffix, so it needs a mutable string, not
    // a literal.
    std::string pattern = (fs::temp_directory_path() / "swatfall-physics-XXXXXX").string();
    root = mkdtemp(pattern.data());
    fs::create_directories(root / "scenes");
    Write("Yard", R"({"objects": [
      {"name": "Crate", "transform": {"position": [1, 2, 0]}, "components": [
        {"type": "BoxCollider2D", "size": [2, 1], "offset": [0.5, 0], "isTrigger": true},
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0, "mass": 3,
         "linearDrag": 0.5, "angularDrag": 1}]}
    ]})");
    // Post gives no collider fields, so the tests probe only its centre, (-4, 0), well away from
    // the crate's box.
    Write("Field", R"({"objects": [{"name": "Post", "transform": {"position": [-4, 0, 0]},
      "components": [{"type": "BoxCollider2D"}]}]})");
    Write("Broken", R"({"objects": [{"name": "Bad", "components": [
      {"type": "Rigidbody2D", "bodyType": "Flying"}]}]})");
    rt = std::make_unique<Runtime>(root);
    physics = &rt->AddSystem(std::make_unique<PhysicsSystem>(*rt));
  }
  ~PhysicsContentTest() override {
    // The runtime goes first, while the content folder it was built on still exists.
    rt.reset();
    fs::remove_all(root);
  }
  void Write(const std::string& scene, const std::string& text) {
    std::ofstream(root / "scenes" / (scene + ".json")) << text;
  }
  GameObject* At(Vector2 p) {
    Collider2D* c = Physics2D::OverlapPoint(*rt, p);
    return c ? &c->gameObject() : nullptr;
  }
};

TEST_F(PhysicsContentTest, FieldsLoadFromScenesAndCopyToInstances) {
  ASSERT_TRUE(rt->LoadSceneNow("Yard"));
  GameObject* crate = rt->Find("Crate");
  ASSERT_TRUE(crate);
  auto* box = crate->GetComponent<BoxCollider2D>();
  auto* rb = crate->GetComponent<Rigidbody2D>();
  ASSERT_TRUE(box && rb);
  EXPECT_EQ(box->size(), (Vector2{2, 1}));
  EXPECT_TRUE(box->isTrigger());
  EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
  EXPECT_EQ(rb->gravityScale(), 0.0f);
  EXPECT_EQ(rb->mass(), 3.0f);
  EXPECT_EQ(rb->linearDrag(), 0.5f);
  EXPECT_EQ(rb->angularDrag(), 1.0f);
  // The box spans x 0.5 to 2.5 around the offset centre (1.5, 2).
  EXPECT_EQ(At({2.4f, 2}), crate);
  EXPECT_EQ(At({0.4f, 2}), nullptr);

  // The copy's centre is 10 + 0.5 = 10.5 and its half width 1, so the two probes below straddle
  // the right edge at 11.5. Had the offset been lost, the edge would be at 11 and the first probe
  // would miss.
  GameObject* copy = rt->Instantiate(*crate, Vector3{10, 0, 0}, Vector3{});
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Kinematic);
  EXPECT_EQ(At({11.4f, 0}), copy);  // x 9.5 to 11.5
  EXPECT_EQ(At({11.6f, 0}), nullptr);

  const TypeInfo* t = Registry::Instance().Find("BoxCollider2D");
  ASSERT_TRUE(t);
  // Looking up the base type name must also find derived components: the scene's colliders are all
  // BoxCollider2D.
  EXPECT_TRUE(t->IsA(*Registry::Instance().Find("Collider2D")));
  EXPECT_NE(rt->FindComponentsByTypeName("Collider2D").size(), 0u);
}

TEST_F(PhysicsContentTest, AnUnknownBodyTypeIsAContentError) {
  LogCapture log;
  EXPECT_FALSE(rt->LoadSceneNow("Broken"));
  // The message has to name both the bad value and the accepted ones.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Flying"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Dynamic, Kinematic, Static"));
}

TEST_F(PhysicsContentTest, EachSceneHasAWorldDroppedWhenItUnloads) {
  ASSERT_TRUE(rt->LoadSceneNow("Yard"));
  GameObject& keeper = rt->CreateObject("Keeper");
  keeper.transform().SetPosition({0, -6, 0});
  keeper.AddComponent<BoxCollider2D>();
  rt->DontDestroyOnLoad(keeper);
  // One step gives both scenes their world: Yard for the crate, the persistent scene for the
  // keeper.
  rt->Frame(0.02);
  EXPECT_EQ(physics->worldCount(), 2u);
  ASSERT_NE(physics->WorldOf(rt->activeScene()), nullptr);
  EXPECT_EQ(At({0, -6}), &keeper);

  ASSERT_TRUE(rt->LoadSceneNow("Field"));
  EXPECT_EQ(physics->worldCount(), 1u);  // the new scene's world comes when needed
  EXPECT_EQ(At({2.4f, 2}), nullptr);
  // No frame has run since the load, so the query itself must take in the new scene's collider.
  EXPECT_EQ(At({-4, 0}), rt->Find("Post"));
  EXPECT_EQ(At({0, -6}), &keeper);
  rt->Run(3);
  EXPECT_EQ(physics->worldCount(), 2u);

  // A scene replaced without an unload notice leaves an empty world, dropped at the next step.
  rt->NewScene("Empty");
  rt->Frame(0.02);
  EXPECT_EQ(physics->worldCount(), 1u);
  EXPECT_EQ(At({0, -6}), &keeper);
}

TEST_F(PhysicsContentTest, AnObjectKeptAcrossLoadsMovesToThePersistentWorld) {
  ASSERT_TRUE(rt->LoadSceneNow("Yard"));
  rt->Frame(0.02);
  GameObject* crate = rt->Find("Crate");
  rt->DontDestroyOnLoad(*crate);
  ASSERT_TRUE(rt->LoadSceneNow("Field"));
  // Checked before and after a step: the query must find the crate straight after the load, and
  // the step must not lose it.
  EXPECT_EQ(At({2.4f, 2}), crate);
  rt->Frame(0.02);
  EXPECT_EQ(At({2.4f, 2}), crate);
  EXPECT_NE(physics->WorldOf(rt->persistentScene()), nullptr);
}

}  // namespace
