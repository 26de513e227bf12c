/*
 * Stores position, rotation and scale relative to the parent and works out world values when
 * asked. Each local change stamps the transform from one shared clock; version() takes the newest
 * stamp up the parent chain, and localToWorld() rebuilds its cached matrix only when that number
 * has changed. World z, angles and scale skip the matrix and are gathered by walking up the
 * parents. Reparenting is handed to the scene tree.
 */
#include "engine/core/Transform.hpp"

#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"

namespace Engine {

namespace {
// Starts above the 0 in versionClock_, so the first version() call on a transform works its value
// out.
unsigned long long transformClock = 1;
}

void Transform::MarkChanged() {
  localDirty_ = true;
  ownVersion_ = ++transformClock;
}

// Ticks without stamping a transform: cached versions are recomputed, and a matrix is rebuilt only
// if its version comes out different.
void Transform::MarkParentChanged() { ++transformClock; }

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  MarkChanged();
}
void Transform::SetLocalEulerAngles(Vector3 e) {
  localEuler_ = e;
  MarkChanged();
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  MarkChanged();
}

void Transform::CopyFrom(const Transform& o) {
  localPosition_ = o.localPosition_;
  localEuler_ = o.localEuler_;
  localScale_ = o.localScale_;
  MarkChanged();
}

unsigned long long Transform::version() const {
  if (versionClock_ != transformClock) {
    const Transform* p = parent();
    version_ = p ? std::max(ownVersion_, p->version()) : ownVersion_;
    versionClock_ = transformClock;
  }
  return version_;
}

void Transform::UpdateLocalMatrix() const {
  local_ = Matrix2D::TRS({localPosition_.x, localPosition_.y}, localEuler_.z, {localScale_.x, localScale_.y});
  localDirty_ = false;
}

const Matrix2D& Transform::localToWorld() const {
  unsigned long long v = version();
  if (v != worldVersionSeen_) {
    // A plain transform reuses local_ when just a parent moved; a rect rebuilds it on every new
    // version.
    if (localDirty_ || isRect()) UpdateLocalMatrix();
    Transform* p = parent();
    world_ = p ? p->localToWorld() * local_ : local_;
    worldVersionSeen_ = v;
  }
  return world_;
}

Vector3 Transform::position() const {
  const Matrix2D& m = localToWorld();
  float z = localPosition_.z;
  for (Transform* p = parent(); p; p = p->parent()) z += p->localPosition_.z;
  return {m.tx, m.ty, z};
}

void Transform::SetPosition(Vector3 w) {
  Transform* p = parent();
  if (!p) {
    SetLocalPosition(w);
    return;
  }
  Vector2 l = p->InverseTransformPoint({w.x, w.y});
  // Depth bypasses the 2D matrix: world z 5 under a parent at 2 stores 3.
  float pz = p->position().z;
  SetLocalPosition({l.x, l.y, w.z - pz});
}

Vector3 Transform::eulerAngles() const {
  float z = localEuler_.z;
  for (Transform* p = parent(); p; p = p->parent()) z += p->localEuler_.z;
  return {localEuler_.x, localEuler_.y, Mathf::Repeat360(z)};
}

// Subtracts the parents' sum: world 90 under 30 stores 60. The stored angle is not wrapped;
// eulerAngles() wraps on reading.
void Transform::SetEulerAngles(Vector3 e) {
  float pz = 0.0f;
  for (Transform* p = parent(); p; p = p->parent()) pz += p->localEuler_.z;
  SetLocalEulerAngles({e.x, e.y, e.z - pz});
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent()) s = Vector3::Scale(s, p->localScale_);
  return s;
}

Transform* Transform::parent() const {
  GameObject* p = gameObject().parent();
  return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject& go = gameObject();
  go.runtime().tree().SetParent(go, newParent ? &newParent->gameObject() : nullptr, worldPositionStays);
}

size_t Transform::childCount() const { return gameObject().childCount(); }
Transform* Transform::GetChild(size_t i) const {
  GameObject* c = gameObject().child(i);
  return c ? &c->transform() : nullptr;
}
Transform* Transform::Find(std::string_view path) const {
  GameObject* c = gameObject().FindChild(path);
  return c ? &c->transform() : nullptr;
}
int Transform::GetSiblingIndex() const { return gameObject().siblingIndex(); }
void Transform::SetSiblingIndex(int i) { gameObject().SetSiblingIndex(i); }
void Transform::SetAsFirstSibling() { gameObject().SetSiblingIndex(0); }
// Far past a real sibling count; SceneTree::SetSiblingIndex clamps such an index to the end.
void Transform::SetAsLastSibling() { gameObject().SetSiblingIndex(1 << 30); }

}  // namespace Engine
