#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/Registry.hpp"

using namespace Engine;

namespace {

// GetComponent<T> trusts the registry's base links where both types are registered, so each
// registered type must name exactly the registered types it derives from in C++.
TEST(ComponentTypesTest, RegisteredBasesMatchTheCppBases) {
  Registry& registry = Registry::Instance();
  registry.Finalize();
  for (const auto& type : registry.types()) {
    if (!type->create) continue;
    std::unique_ptr<Component> instance = type->create();
    for (const auto& other : registry.types())
      EXPECT_EQ(type->IsA(*other), other->isInstance(*instance))
          << type->name << (type->IsA(*other) ? " is registered as a " : " derives in C++ from ")
          << other->name;
  }
}

}  // namespace
