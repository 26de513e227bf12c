#pragma once
// Base of every engine object (game objects and components) and the non-owning handle Ref<T>.
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Engine {

class Object;

/// Shared between an object and the handles that point at it; the object clears it when it
/// is destroyed, so every handle reads as empty from then on.
struct Liveness {
  Object* target = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Unique for the whole run; never reused.
  int GetInstanceID() const { return instanceId_; }
  /// True once destruction has taken effect (handles are empty from then on).
  bool destroyed() const { return liveness_->target == nullptr; }
  const std::shared_ptr<Liveness>& liveness() const { return liveness_; }

  friend class Runtime;
  friend class SceneTree;

 protected:
  /// Called when destruction takes effect; the memory may live a little longer.
  void MarkDestroyed() { liveness_->target = nullptr; }

 private:
  int instanceId_;
  std::shared_ptr<Liveness> liveness_;
};

/// Thrown when code reaches through a handle whose target is missing or destroyed; the frame
/// loop logs it and goes on, as with any error in game code.
class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const char* type)
      : std::runtime_error(std::string("a reference to a missing or destroyed ") + type + " was used") {}
};

const char* ReadableTypeName(const std::type_info& t);

/// Non-owning handle to an engine object. Reads as empty once the target is destroyed
/// ("a reference to a destroyed object counts as missing").
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : block_(p ? p->liveness() : nullptr) {}
  Ref(T& p) : block_(p.liveness()) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : block_(o.block()) {}

  T* get() const { return block_ && block_->target ? static_cast<T*>(block_->target) : nullptr; }
  /// Throws MissingReference when empty.
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { block_.reset(); }
  const std::shared_ptr<Liveness>& block() const { return block_; }

 private:
  T* Checked() const {
    T* p = get();
    if (!p) throw MissingReference(ReadableTypeName(typeid(T)));
    return p;
  }
  std::shared_ptr<Liveness> block_;
};

}  // namespace Engine
