#include "engine/core/Object.hpp"

#include <cxxabi.h>

#include <cstdlib>

namespace Engine {

namespace {
int nextInstanceId = 1;
}

Object::Object() : instanceId_(nextInstanceId++), liveness_(std::make_shared<Liveness>()) {
  liveness_->target = this;
}

Object::~Object() { liveness_->target = nullptr; }

const char* ReadableTypeName(const std::type_info& t) {
  // Demangled once per type and kept: the names live for the whole run.
  static thread_local std::string last;
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  last = status == 0 && d ? d : t.name();
  std::free(d);
  auto pos = last.rfind("::");
  if (pos != std::string::npos) last = last.substr(pos + 2);
  return last.c_str();
}

}  // namespace Engine
