#pragma once
// Asking memory early for what a pass over many components reads next. A pass that reads a
// component, then its game object, then its transform waits for memory three times in a row
// for each one once a crowd outgrows the caches; asked for a few components ahead, those
// trips overlap with the work on the components in between. Only a hint: it changes no value.
#include <cstddef>
#include <vector>

#include "engine/core/GameObjectCore.hpp"

namespace Engine {

inline void Prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

/// Prefetches the `bytes` from `p` on, a cache line at a time.
inline void PrefetchBytes(const void* p, size_t bytes) {
  constexpr size_t kLine = 64;
  const char* c = static_cast<const char*>(p);
  for (size_t at = 0; at < bytes; at += kLine) Prefetch(c + at);
}

/// For a pass at `items[i]`: the component eight places on (its first `componentBytes`), the
/// game object of the one four on (read by now, so its pointer is at hand) and the transform
/// of the one two on. Items may be null.
template <class T>
void PrefetchPass(const std::vector<T*>& items, size_t i, size_t componentBytes) {
  constexpr size_t kComponent = 8, kObject = 4, kTransform = 2;
  // Heap objects start on 16 bytes, anywhere in a line: one more line covers where they end.
  constexpr size_t kStraddle = 48;
  const size_t n = items.size();
  if (i + kComponent < n && items[i + kComponent])
    PrefetchBytes(items[i + kComponent], componentBytes + kStraddle);
  if (i + kObject < n && items[i + kObject]) PrefetchBytes(&items[i + kObject]->gameObject(), 64 + kStraddle);
  if (i + kTransform < n && items[i + kTransform])
    PrefetchBytes(&items[i + kTransform]->transform(), sizeof(Transform) + kStraddle);
}

}  // namespace Engine
