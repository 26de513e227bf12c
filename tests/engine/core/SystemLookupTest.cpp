#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Runtime.hpp"
#include "support/TestPaths.hpp"

using namespace Engine;

namespace {

struct Ticker : System {};
struct FastTicker final : Ticker {};
struct Clock final : System {};
/// An interface that a system may also implement.
struct Owner {
  virtual ~Owner() = default;
};
struct OwningSystem final : System, Owner {};

TEST(SystemLookup, FindsTheFirstSystemOfATypeOrInterfaceAndSeesSystemsAddedLater) {
  Runtime rt{TestPaths::Data("/content")};
  // Asked before any exists: nothing, and the answer is not kept past the next AddSystem.
  EXPECT_EQ(rt.GetSystem<Ticker>(), nullptr);
  EXPECT_EQ(rt.GetSystem<Owner>(), nullptr);
  Clock& clock = rt.AddSystem(std::make_unique<Clock>());
  EXPECT_EQ(rt.GetSystem<Ticker>(), nullptr);
  FastTicker& fast = rt.AddSystem(std::make_unique<FastTicker>());
  EXPECT_EQ(rt.GetSystem<Ticker>(), &fast) << "a derived system answers for its base";
  EXPECT_EQ(rt.GetSystem<FastTicker>(), &fast);
  rt.AddSystem(std::make_unique<Ticker>());
  EXPECT_EQ(rt.GetSystem<Ticker>(), &fast) << "the first added wins";
  OwningSystem& owner = rt.AddSystem(std::make_unique<OwningSystem>());
  EXPECT_EQ(rt.GetSystem<Owner>(), static_cast<Owner*>(&owner)) << "found through its interface";
  EXPECT_EQ(rt.GetSystem<Clock>(), &clock);

  // Each runtime answers for its own systems.
  Runtime other{TestPaths::Data("/content")};
  EXPECT_EQ(other.GetSystem<Clock>(), nullptr);
  EXPECT_EQ(rt.GetSystem<Clock>(), &clock);
}

}  // namespace
