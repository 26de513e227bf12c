#include "engine/time/Invoker.hpp"

#include <algorithm>

#include "engine/content/Registry.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/time/Time.hpp"

namespace Engine {

void Invoker::Invoke(Component& c, std::string_view method, float delay, float rate) {
  const MethodInfo* info = c.type() ? c.type()->FindMethod(method) : nullptr;
  if (!info || info->isRoutine || info->arg != ArgKind::None) {
    Log::Error("Trying to Invoke method: " + c.typeName() + "." + std::string(method) +
               " couldn't be called.");
    return;
  }
  double now = time_.timeAsDouble();
  entries_.push_back(Entry{Ref<Component>(&c), &c, std::string(method), info, now + std::max(0.0f, delay),
                           rate > 0.0f ? static_cast<double>(rate) : -1.0, seq_++});
}

void Invoker::Cancel(const Component& c) {
  for (auto& e : entries_)
    if (e.owner == &c) e.cancelled = true;
}

void Invoker::Cancel(const Component& c, std::string_view method) {
  for (auto& e : entries_)
    if (e.owner == &c && e.method == method) e.cancelled = true;
}

bool Invoker::IsInvoking(const Component& c, std::string_view method) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return !e.cancelled && e.owner == &c && e.method == method && e.target;
  });
}

bool Invoker::IsInvoking(const Component& c) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return !e.cancelled && e.owner == &c && e.target; });
}

void Invoker::Tick() {
  double now = time_.timeAsDouble();
  for (;;) {
    // Earliest due first; among equal times, the one scheduled first.
    Entry* next = nullptr;
    for (auto& e : entries_)
      if (!e.cancelled && e.due <= now &&
          (!next || e.due < next->due || (e.due == next->due && e.seq < next->seq)))
        next = &e;
    if (!next) break;
    Component* target = next->target.get();
    const MethodInfo* info = next->info;
    if (!target) {
      next->cancelled = true;
      continue;
    }
    if (next->rate > 0.0) {
      next->due += next->rate;
    } else {
      next->cancelled = true;
    }
    // The call may schedule or cancel calls: `next` is not used after it.
    try {
      info->call(*target, CallArg{});
    } catch (const std::exception& ex) {
      Log::Error(target->typeName() + "." + info->name + ": " + ex.what());
    }
  }
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const Entry& e) { return e.cancelled || !e.target; }),
                 entries_.end());
}

}  // namespace Engine
