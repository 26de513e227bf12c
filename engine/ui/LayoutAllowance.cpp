/*
 * Answers which layout rules an object is excused from, and reports an error in content for an
 * allowance that excuses nothing or gives no reason.
 */
#include "engine/ui/LayoutAllowance.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"

namespace Engine {

const LayoutAllowance* LayoutAllowance::Of(const GameObject& go) {
  const auto* a = go.GetComponent<LayoutAllowance>();
  // A disabled or destroyed allowance counts as none, so switching the component off brings the
  // object's faults back. Parents are not searched.
  return a && !a->destroyed() && a->enabled() ? a : nullptr;
}

namespace {
void CheckAllowance(const LayoutAllowance& a, LoadContext& ctx, const std::string& pointer) {
  if (!a.bleed && !a.overlap && !a.small && !a.overflow)
    ctx.Error(pointer, "LayoutAllowance allows nothing: set bleed, overlap, small or overflow");
  if (a.reason.empty())
    ctx.Error(pointer, "LayoutAllowance needs a \"reason\" saying why the object may do this");
}
}  // namespace

ENGINE_REGISTER(LayoutAllowance) {
  type.Field("bleed", &LayoutAllowance::bleed);
  type.Field("overlap", &LayoutAllowance::overlap);
  type.Field("small", &LayoutAllowance::small);
  type.Field("overflow", &LayoutAllowance::overflow);
  type.Field("reason", &LayoutAllowance::reason);
  type.Check(&CheckAllowance);
}

}  // namespace Engine
