#pragma once
#include <string>
#include <vector>

namespace Engine {

/// One fault in authored content: the file, the JSON pointer of the bad value, and why.
struct ContentError {
  std::string file;
  std::string pointer;
  std::string message;
  std::string ToString() const {
    return file + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " + message;
  }
};

using ContentErrors = std::vector<ContentError>;

}  // namespace Engine
