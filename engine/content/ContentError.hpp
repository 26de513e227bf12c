#pragma once
#include <algorithm>
#include <string>
#include <vector>

namespace Engine {

/// Largest magnitude of an authored number: positions, sizes, times, speeds all lie far below,
/// and a value beyond it (1e30 for a length) is a typing slip that would overflow what is
/// computed from it. Fields with a range of their own check it on top of this.
inline constexpr float kMaxAuthoredMagnitude = 1e6f;

/// One fault in authored content: the file, the JSON pointer of the bad value, and why.
struct ContentError {
  std::string file;
  std::string pointer;
  std::string message;
  std::string ToString() const {
    return file + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " + message;
  }
  bool operator==(const ContentError&) const = default;
};

using ContentErrors = std::vector<ContentError>;

/// Adds the faults of `more` that `errors` does not hold yet: a fault in a template is one
/// fault, however many scenes and templates use it.
inline void AddUnique(ContentErrors& errors, const ContentErrors& more) {
  for (const auto& e : more)
    if (std::find(errors.begin(), errors.end(), e) == errors.end()) errors.push_back(e);
}

}  // namespace Engine
