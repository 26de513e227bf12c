/*
 * Ties each object to a shared liveness block that outlives it while handles hold on, and turns
 * type ids into short readable names.
 */
#include "engine/core/Object.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <typeindex>
#include <unordered_map>

namespace Engine {

namespace {
int nextInstanceId = 1;
}

Object::Object() : instanceId_(nextInstanceId++), liveness_(std::make_shared<Liveness>()) {
  liveness_->target = this;
}

Object::~Object() { liveness_->target = nullptr; }

const char* ReadableTypeName(const std::type_info& t) {
  // Demangled once per type and thread, and kept: the names live for the whole run.
  static thread_local std::unordered_map<std::type_index, std::string> names;
  // Growing the map moves no elements, so pointers handed out by earlier calls stay valid.
  auto [it, added] = names.try_emplace(std::type_index(t));
  if (added) {
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && d ? d : t.name();
    std::free(d);
    // Keeps what follows the last "::", so Engine::Transform is stored as Transform.
    auto pos = name.rfind("::");
    it->second = pos == std::string::npos ? name : name.substr(pos + 2);
  }
  return it->second.c_str();
}

}  // namespace Engine
