#pragma once
// Copies of object trees (Instantiate, template instances): every registered field is copied,
// and references into the copied tree are re-pointed at the copies.
#include <memory>

namespace Engine {

class Runtime;
class GameObject;

/// A detached copy of `original` and everything below it, not awake and in no scene.
std::unique_ptr<GameObject> CloneTree(Runtime& runtime, const GameObject& original);

}  // namespace Engine
