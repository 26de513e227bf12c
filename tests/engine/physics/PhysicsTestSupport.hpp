#pragma once
// A runtime with a PhysicsSystem and an empty scene, and small builders for collider objects.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/Renderer.hpp"
#include "support/TestPaths.hpp"

namespace PhysicsTest {

/// Stands in for a sprite: only its sort key matters to the point query.
class TestSprite : public Engine::Renderer {
 public:
  void Draw(Engine::RenderContext&) override {}
};

struct PhysicsFixture : ::testing::Test {
  Engine::Runtime rt{TestPaths::Data("/content")};
  Engine::PhysicsSystem& physics = rt.AddSystem(std::make_unique<Engine::PhysicsSystem>(rt));

  PhysicsFixture() { rt.NewScene("Physics"); }

  /// An object at `position` with a 1 x 1 box collider.
  Engine::GameObject& Box(const char* name, Engine::Vector2 position, Engine::GameObject* parent = nullptr) {
    Engine::GameObject& go = rt.CreateObject(name, parent);
    go.transform().SetLocalPosition(position);
    go.AddComponent<Engine::BoxCollider2D>();
    return go;
  }
  Engine::Rigidbody2D& Body(Engine::GameObject& go, Engine::RigidbodyType2D type) {
    auto& rb = go.AddComponent<Engine::Rigidbody2D>();
    rb.SetBodyType(type);
    return rb;
  }
  /// The object whose collider the point query finds, or null.
  Engine::GameObject* At(Engine::Vector2 p) {
    Engine::Collider2D* c = Engine::Physics2D::OverlapPoint(rt, p);
    return c ? &c->gameObject() : nullptr;
  }
};

}  // namespace PhysicsTest
