#include "engine/core/Object.hpp"

namespace Engine {

namespace {
int nextInstanceId = 1;
}

Object::Object() : instanceId_(nextInstanceId++), liveness_(std::make_shared<Liveness>()) {
  liveness_->target = this;
}

Object::~Object() { liveness_->target = nullptr; }

}  // namespace Engine
