/*
 * Keeps a list of pending calls and fires those that are due. Both ways of asking go through one
 * check of the method, which appends an entry; cancelling only flags entries. Each pass picks the
 * earliest due entry, updates its state, makes the call, then searches again from the start, since
 * the call may have changed the list. Flagged entries, and those whose target is gone, are erased
 * when the pass ends.
 */
#include "engine/time/Invoker.hpp"

#include <algorithm>
#include <cmath>

#include "engine/content/Registry.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Log.hpp"
#include "engine/time/Time.hpp"

namespace Engine {

void Invoker::Invoke(Component& c, std::string_view method, float delay) { Add(c, method, delay, -1.0f); }

void Invoker::InvokeRepeating(Component& c, std::string_view method, float delay, float rate) {
  const double now = time_.timeAsDouble();
  delay = std::max(0.0f, delay);
  // Written as !(rate > 0) so that NaN is refused too. The sums catch rates lost to rounding: near
  // a delay of 1e8, floats lie 8 apart, so adding a rate of 1 changes nothing and the request is
  // refused.
  if (!(rate > 0.0f) || !std::isfinite(rate) || delay + rate == delay || now + rate == now) {
    Log::Error("InvokeRepeating: the repeat rate " + std::to_string(rate) + " of " + c.typeName() + "." +
               std::string(method) + " on \"" + c.gameObject().Path() +
               "\" must be a positive number of seconds the clock can advance by");
    return;
  }
  Add(c, method, delay, rate);
}

void Invoker::Add(Component& c, std::string_view method, float delay, float rate) {
  const MethodInfo* info = c.type() ? c.type()->FindMethod(method) : nullptr;
  // Routines and methods that take an argument are refused, since Run passes an empty CallArg.
  if (!info || info->isRoutine || info->arg != ArgKind::None) {
    Log::Error("Trying to Invoke method: " + c.typeName() + "." + std::string(method) +
               " couldn't be called.");
    return;
  }
  c.hadTimers_ = true;
  entries_.push_back(Entry{Ref<Component>(&c), &c, std::string(method), info, time_.timeAsDouble(),
                           std::max(0.0f, delay), rate, seq_++});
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
  const double now = time_.timeAsDouble();
  // Only what was asked for before this pass began.
  const unsigned long long asked = seq_;
  for (auto& e : entries_) e.callsThisFrame = 0;
  for (;;) {
    // Earliest due first; among equal times, the one scheduled first.
    Entry* next = nullptr;
    for (auto& e : entries_)
      if (!e.cancelled && e.seq < asked && WaitOver(now, e.start, e.NextOffset()) &&
          (!next || e.Due() < next->Due() || (e.Due() == next->Due() && e.seq < next->seq)))
        next = &e;
    if (!next) break;
    Run(*next);  // may add entries: `next` is not used after it
  }
  std::erase_if(entries_, [](const Entry& e) { return e.cancelled || !e.target; });
}

void Invoker::Run(Entry& e) {
  Component* target = e.target.get();
  if (!target) {
    // Without the flag, the search in Tick would pick this entry again and never end.
    e.cancelled = true;
    return;
  }
  const MethodInfo* info = e.info;
  // All changes to `e` come before the call: the method may schedule more, and a growing list may
  // move its entries.
  if (e.rate > 0.0f) {
    ++e.calls;
    if (++e.callsThisFrame >= kMaxCatchUp && WaitOver(time_.timeAsDouble(), e.start, e.NextOffset())) {
      Log::Warning("InvokeRepeating: " + target->typeName() + "." + info->name + " on \"" +
                   target->gameObject().Path() + "\" fell behind by more than " +
                   std::to_string(kMaxCatchUp) + " calls in one frame; the rest are skipped");
      // Restarts the schedule from now: if a 0.5 s repeat is still due after its 1000th call of
      // the frame, the next one comes 0.5 s from now.
      e.start = time_.timeAsDouble();
      e.delay = e.rate;
      e.calls = 0;
    }
  } else {
    e.cancelled = true;
  }
  try {
    info->call(*target, CallArg{});
  } catch (const std::exception& ex) {
    Log::Error(target->typeName() + "." + info->name + ": " + ex.what());
  }
}

}  // namespace Engine
