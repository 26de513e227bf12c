#pragma once
// Position, rotation (Euler angles in degrees) and scale of a game object, relative to its
// parent. The engine is 2D: the world matrix uses the z rotation and the x and y scale; x and
// y rotations are kept and reported but do not turn the drawing. World z is the sum of local z.
#include <string_view>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace Engine {

class Transform : public Component {
 public:
  Transform() = default;

  Vector3 localPosition() const { return localPosition_; }
  virtual void SetLocalPosition(Vector3 p);
  Vector3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vector3 e);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);

  /// World position.
  Vector3 position() const;
  void SetPosition(Vector3 p);
  /// World Euler angles: x and y local, z the sum of z angles up the chain, in [0, 360).
  Vector3 eulerAngles() const;
  void SetEulerAngles(Vector3 e);
  /// Product of the scales up the chain.
  Vector3 lossyScale() const;

  const Matrix2D& localToWorld() const;
  Matrix2D worldToLocal() const { return localToWorld().Inverse(); }
  Vector2 TransformPoint(Vector2 p) const { return localToWorld().MultiplyPoint(p); }
  Vector2 InverseTransformPoint(Vector2 p) const { return worldToLocal().MultiplyPoint(p); }
  /// Increases whenever this transform or a parent moves; lets caches notice. O(1) when no
  /// transform has moved since the last call, or since its parent answered one.
  unsigned long long version() const;

  // Hierarchy, as on the game object.
  Transform* parent() const;
  /// Re-parents; with worldPositionStays the world position, rotation and scale are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const;
  Transform* GetChild(size_t i) const;
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsFirstSibling();
  void SetAsLastSibling();

  virtual bool isRect() const { return false; }
  /// Copies the local transform (and rect layout) of another transform.
  virtual void CopyFrom(const Transform& o);
  void MarkChangedFromRuntime() { MarkChanged(); }
  /// The parent went away (detached): the version is worked out again from what is above now.
  static void MarkParentChanged();

 protected:
  void MarkChanged();
  virtual void UpdateLocalMatrix() const;
  mutable Matrix2D local_;
  mutable bool localDirty_ = true;
  Vector3 localPosition_{};
  Vector3 localEuler_{};
  Vector3 localScale_{1, 1, 1};

 private:
  mutable Matrix2D world_;
  mutable unsigned long long worldVersionSeen_ = ~0ull;
  unsigned long long ownVersion_ = 1;
  // version() is the largest ownVersion_ up the chain, kept with the value the change clock
  // had then: while no transform anywhere has changed since, it still holds, and a parent that
  // worked its own out this round answers its children at once. A change costs nothing more
  // than the tick (marking the subtree instead would visit every child on every move).
  mutable unsigned long long version_ = 1;
  mutable unsigned long long versionClock_ = 0;  // 0: never worked out
};

}  // namespace Engine
