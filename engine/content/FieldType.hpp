#pragma once
// What the loader, dumps and copies need to know about an authored field's C++ type, without
// the JSON parser: its kind, and for the kinds that wrap another type (enumerations, references,
// assets, lists, registered structs) the few operations on a value that the codecs in Codec.cpp
// call. Component files register their fields through this header only.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/content/LoadContext.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/time/EventList.hpp"

namespace Engine {

class AssetDatabase;
class GameObject;
class Transform;

/// Specialised by each asset type: `static constexpr const char* kKey` ("sprite", "clip",
/// "controller") and `static std::shared_ptr<T> Load(AssetDatabase&, const std::string& name,
/// std::string* error)`, `static std::string NameOf(const T&)`.
template <class T>
struct AssetTraits;

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vector2,
  Vector3,
  Rect,
  Color,
  Enum,
  Ref,
  Asset,
  List,
  Struct,
  Events
};

/// One per C++ field type (FieldTypeOf<M>); values are passed by address.
struct FieldType {
  FieldKind kind = FieldKind::Bool;
  /// The enumeration, struct, referenced or asset type; the element type's for lists.
  std::type_index cppType = typeid(void);

  // Enumerations, stored as their int value.
  int (*getEnum)(const void* value) = nullptr;
  void (*setEnum)(void* value, int v) = nullptr;

  // References: Ref<GameObject>, Ref<Transform> or a reference to a component type.
  bool refObject = false;
  bool refTransform = false;
  Object* (*getRef)(const void* value) = nullptr;
  void (*setRef)(void* value, Object* target) = nullptr;

  // Shared assets.
  const char* assetKey = nullptr;
  std::shared_ptr<void> (*loadAsset)(AssetDatabase& db, const std::string& name,
                                     std::string* error) = nullptr;
  std::string (*assetName)(const void* value) = nullptr;  // the value is set
  bool (*hasAsset)(const void* value) = nullptr;
  void (*setAsset)(void* value, std::shared_ptr<void> asset) = nullptr;

  // Lists.
  const FieldType* element = nullptr;
  size_t (*size)(const void* list) = nullptr;
  /// Clears the list and makes `n` default elements.
  void (*reset)(void* list, size_t n) = nullptr;
  void* (*at)(void* list, size_t i) = nullptr;
};

/// The name content errors and dumps use for the type ("float", "list of Vector2", "Sprite").
std::string FieldTypeName(const FieldType& type);

template <class T>
struct IsSharedAsset : std::false_type {};
template <class A>
struct IsSharedAsset<std::shared_ptr<A>> : std::true_type {};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {
  using Element = T;
};

template <class M>
FieldType MakeFieldType();
}  // namespace detail

/// The description of field type M, made once.
template <class M>
const FieldType& FieldTypeOf() {
  static const FieldType type = detail::MakeFieldType<M>();
  return type;
}
// Made where GameObject and Transform are complete, so that a component with such a field needs
// neither header.
template <>
const FieldType& FieldTypeOf<Ref<GameObject>>();
template <>
const FieldType& FieldTypeOf<Ref<Transform>>();

namespace detail {
template <class M>
FieldType MakeFieldType() {
  FieldType t;
  t.cppType = typeid(M);
  if constexpr (std::is_same_v<M, bool>) {
    t.kind = FieldKind::Bool;
  } else if constexpr (std::is_same_v<M, int>) {
    t.kind = FieldKind::Int;
  } else if constexpr (std::is_same_v<M, float>) {
    t.kind = FieldKind::Float;
  } else if constexpr (std::is_same_v<M, std::string>) {
    t.kind = FieldKind::String;
  } else if constexpr (std::is_same_v<M, Vector2>) {
    t.kind = FieldKind::Vector2;
  } else if constexpr (std::is_same_v<M, Vector3>) {
    t.kind = FieldKind::Vector3;
  } else if constexpr (std::is_same_v<M, Rect>) {
    t.kind = FieldKind::Rect;
  } else if constexpr (std::is_same_v<M, Color>) {
    t.kind = FieldKind::Color;
  } else if constexpr (std::is_same_v<M, EventList>) {
    t.kind = FieldKind::Events;
  } else if constexpr (std::is_enum_v<M>) {
    t.kind = FieldKind::Enum;
    t.getEnum = [](const void* v) { return static_cast<int>(*static_cast<const M*>(v)); };
    t.setEnum = [](void* v, int n) { *static_cast<M*>(v) = static_cast<M>(n); };
  } else if constexpr (IsRef<M>::value) {
    using T = typename IsRef<M>::Target;
    t.kind = FieldKind::Ref;
    t.cppType = typeid(T);
    t.refObject = std::is_same_v<T, GameObject>;
    t.refTransform = std::is_same_v<T, Transform>;
    t.getRef = [](const void* v) -> Object* { return static_cast<const M*>(v)->get(); };
    t.setRef = [](void* v, Object* o) { *static_cast<M*>(v) = M(static_cast<T*>(o)); };
  } else if constexpr (IsSharedAsset<M>::value) {
    using A = typename M::element_type;
    t.kind = FieldKind::Asset;
    t.cppType = typeid(A);
    t.assetKey = AssetTraits<A>::kKey;
    t.loadAsset = [](AssetDatabase& db, const std::string& name,
                     std::string* error) -> std::shared_ptr<void> {
      return AssetTraits<A>::Load(db, name, error);
    };
    t.assetName = [](const void* v) { return AssetTraits<A>::NameOf(**static_cast<const M*>(v)); };
    t.hasAsset = [](const void* v) { return static_cast<bool>(*static_cast<const M*>(v)); };
    t.setAsset = [](void* v, std::shared_ptr<void> a) {
      *static_cast<M*>(v) = std::static_pointer_cast<A>(a);
    };
  } else if constexpr (IsList<M>::value) {
    using E = typename IsList<M>::Element;
    t.kind = FieldKind::List;
    t.element = &FieldTypeOf<E>();
    t.cppType = typeid(E);
    t.size = [](const void* v) { return static_cast<const M*>(v)->size(); };
    t.reset = [](void* v, size_t n) {
      static_cast<M*>(v)->clear();
      static_cast<M*>(v)->resize(n);
    };
    t.at = [](void* v, size_t i) -> void* { return &(*static_cast<M*>(v))[i]; };
  } else if constexpr (std::is_class_v<M>) {
    // Class types that are none of the above are registered structs (RegisterStruct).
    t.kind = FieldKind::Struct;
  } else {
    static_assert(sizeof(M) == 0, "unsupported type for an authored field");
  }
  return t;
}
}  // namespace detail

/// Re-points the references inside a value of `type` at their copies.
void RemapValue(const FieldType& type, void* value, const CloneMap& map);

// ---- enumerations --------------------------------------------------------------------------

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> values;
};
const EnumInfo* FindEnumInfo(std::type_index t);
void AddEnumInfo(std::type_index t, EnumInfo info);

template <class E>
void RegisterEnum(std::string name, std::vector<std::pair<std::string, int>> values) {
  AddEnumInfo(typeid(E), EnumInfo{std::move(name), std::move(values)});
}

// ---- registered structs --------------------------------------------------------------------

struct StructField {
  std::string name;
  const FieldType* type = nullptr;
  std::function<void*(void* object)> address;
};
struct StructInfo {
  std::string name;
  std::vector<StructField> fields;
};
const StructInfo* FindStructInfo(std::type_index t);
StructInfo& AddStructInfo(std::type_index t, std::string name);

/// Registers a plain struct's fields so it can be a field type:
///   RegisterStruct<Level::Target>("Target").Field("count", &Level::Target::count);
template <class S>
class StructBuilder {
 public:
  explicit StructBuilder(StructInfo& info) : info_(info) {}
  template <class M>
  StructBuilder& Field(std::string name, M S::*member) {
    info_.fields.push_back(StructField{std::move(name), &FieldTypeOf<M>(), [member](void* o) -> void* {
                                         return &(static_cast<S*>(o)->*member);
                                       }});
    return *this;
  }

 private:
  StructInfo& info_;
};

template <class S>
StructBuilder<S> RegisterStruct(std::string name) {
  return StructBuilder<S>(AddStructInfo(typeid(S), std::move(name)));
}

}  // namespace Engine
