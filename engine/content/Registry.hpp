#pragma once
// The reflection registry: every component type registers, next to its definition, its name,
// its authored fields and the methods and routines callable by name. The content loader, event
// lists, delayed calls, StartCoroutine by name and the automation driver all read it.
//
//   ENGINE_REGISTER(Dialog) {
//     type.Field("playClickSFX", &Dialog::playClickSFX);
//     type.Method("Show", &Dialog::Show);          // void(bool)
//     type.Routine("RunCourtine", &Dialog::Run);   // Routine()
//   }
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/content/FieldType.hpp"
#include "engine/content/JsonFwd.hpp"
#include "engine/content/LoadContext.hpp"
#include "engine/core/Component.hpp"
#include "engine/time/EventList.hpp"
#include "engine/time/Routine.hpp"

namespace Engine {

class Component;

enum class ArgKind { None, Bool, Int, Float, String, Object };
const char* ArgKindName(ArgKind k);

struct FieldInfo {
  std::string name;
  std::string typeName;
  const FieldType* type = nullptr;
  /// Calls `fn` with the address of the field's value. A property hands over a copy, and stores
  /// it back through its setter when `fn` returns true.
  std::function<void(Component&, const std::function<bool(void*)>& fn)> modify;
  std::function<void(const Component&, const std::function<void(const void*)>& fn)> view;
  /// Only fields held in the component itself are re-pointed when a tree is copied.
  bool isProperty = false;
  std::function<void(const Component& src, Component& dst)> copy;
  // Typed fast paths for animation, set when the field has that type.
  std::function<void(Component&, float)> setFloat;
  std::function<float(const Component&)> getFloat;
  std::function<void(Component&, bool)> setBool;
  std::function<void(Component&, Color)> setColor;
  std::function<Color(const Component&)> getColor;
  // Shared assets (sprites, clips): the asset's type, and a setter that takes one already loaded.
  std::type_index assetType = typeid(void);
  std::function<void(Component&, const std::shared_ptr<void>&)> setAsset;

  /// Reads the field's JSON value (Codec.cpp); a property keeps its value when the read fails.
  void Read(Component& c, const json& j, LoadContext& ctx, const std::string& pointer) const;
  json Write(const Component& c) const;
  void Remap(Component& c, const CloneMap& map) const;
};

// Either call or routine is filled, as isRoutine tells; the other stays empty and would throw
// std::bad_function_call.
struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  bool isRoutine = false;
  std::function<void(Component&, const CallArg&)> call;
  std::function<Routine(Component&)> routine;
};

struct TypeInfo {
  std::string name;
  std::string baseName;
  const TypeInfo* base = nullptr;
  std::type_index cppType = typeid(void);
  /// Position in Registry::types().
  int index = -1;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
  /// Whether a component is of this C++ type or derived from it.
  bool (*isInstance)(const Component&) = nullptr;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  /// Content rules beyond field types (ranges, references of the right kind), run when the
  /// component's scene or template has been read and its references resolved; base rules too.
  std::function<void(const Component&, LoadContext&, const std::string& pointer)> check;
  // Which per-frame hooks the type overrides, so empty ones cost nothing.
  bool hasUpdate = true;
  bool hasLateUpdate = true;
  bool hasFixedUpdate = true;

  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
  bool IsA(const TypeInfo& other) const;
  /// Every field, base fields first.
  std::vector<const FieldInfo*> AllFields() const;
};

class Registry {
 public:
  static Registry& Instance();

  template <class T>
  TypeInfo& Add(std::string name);
  /// Links base types; called once before the first scene loads. Safe to call again.
  void Finalize();

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index t) const;
  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

 private:
  // Owns the entries. Each sits in its own allocation, so the raw pointers in the two maps, and
  // those handed out by Find, survive growth of the vector.
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

namespace detail {
template <class A>
constexpr ArgKind ArgKindOf() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>)
    return ArgKind::Bool;
  else if constexpr (std::is_same_v<D, int> || std::is_enum_v<D>)
    return ArgKind::Int;
  else if constexpr (std::is_same_v<D, float>)
    return ArgKind::Float;
  else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
    return ArgKind::String;
  else
    return ArgKind::Object;
}
template <class A>
A ArgAs(const CallArg& a) {
  if constexpr (std::is_same_v<A, bool>) {
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* i = std::get_if<int>(&a)) return *i != 0;
    return false;
  } else if constexpr (std::is_same_v<A, int> || std::is_enum_v<A>) {
    int v = 0;
    if (auto* i = std::get_if<int>(&a))
      v = *i;
    else if (auto* f = std::get_if<float>(&a))
      v = static_cast<int>(*f);
    else if (auto* b = std::get_if<bool>(&a))
      v = *b ? 1 : 0;
    return static_cast<A>(v);
  } else if constexpr (std::is_same_v<A, float>) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    return 0.0f;
  } else if constexpr (std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view>) {
    if (auto* s = std::get_if<std::string>(&a)) return A(*s);
    return A();
  } else if constexpr (std::is_same_v<A, Ref<GameObject>>) {
    if (auto* r = std::get_if<Ref<GameObject>>(&a)) return *r;
    return {};
  } else if constexpr (std::is_pointer_v<A>) {
    auto* r = std::get_if<Ref<GameObject>>(&a);
    GameObject* go = r ? r->get() : nullptr;
    if constexpr (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<A>>, GameObject>)
      return go;
    else
      return GetComponentOf<std::remove_cv_t<std::remove_pointer_t<A>>>(go);
  } else {
    static_assert(sizeof(A) == 0, "unsupported argument type for a method called by name");
  }
}
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// Fields and methods of the registered base type are inherited.
  TypeBuilder& Base(std::string baseName) {
    info_.baseName = std::move(baseName);
    return *this;
  }
  template <class M>
  TypeBuilder& Field(std::string name, M T::*member) {
    FieldInfo& f = info_.fields.emplace_back();
    f.name = std::move(name);
    f.type = &FieldTypeOf<M>();
    f.typeName = FieldTypeName(*f.type);
    f.modify = [member](Component& c, const std::function<bool(void*)>& fn) {
      fn(&(static_cast<T&>(c).*member));
    };
    f.view = [member](const Component& c, const std::function<void(const void*)>& fn) {
      fn(&(static_cast<const T&>(c).*member));
    };
    f.copy = [member](const Component& s, Component& d) {
      static_cast<T&>(d).*member = static_cast<const T&>(s).*member;
    };
    if constexpr (std::is_same_v<M, float>) {
      f.setFloat = [member](Component& c, float v) { static_cast<T&>(c).*member = v; };
      f.getFloat = [member](const Component& c) { return static_cast<const T&>(c).*member; };
    } else if constexpr (std::is_same_v<M, bool>) {
      f.setBool = [member](Component& c, bool v) { static_cast<T&>(c).*member = v; };
    } else if constexpr (std::is_same_v<M, Color>) {
      f.setColor = [member](Component& c, Color v) { static_cast<T&>(c).*member = v; };
      f.getColor = [member](const Component& c) { return static_cast<const T&>(c).*member; };
    } else if constexpr (IsSharedAsset<M>::value) {
      using A = typename M::element_type;
      f.assetType = typeid(A);
      f.setAsset = [member](Component& c, const std::shared_ptr<void>& v) {
        static_cast<T&>(c).*member = std::static_pointer_cast<A>(v);
      };
    }
    return *this;
  }
  /// A field reached through a getter and a setter (for state that must react to changes).
  template <class V>
  TypeBuilder& Property(std::string name, V (T::*get)() const, void (T::*set)(V)) {
    using D = std::decay_t<V>;
    FieldInfo& f = info_.fields.emplace_back();
    f.name = std::move(name);
    f.type = &FieldTypeOf<D>();
    f.typeName = FieldTypeName(*f.type);
    f.isProperty = true;
    f.modify = [get, set](Component& c, const std::function<bool(void*)>& fn) {
      D v = (static_cast<T&>(c).*get)();
      if (fn(&v)) (static_cast<T&>(c).*set)(v);
    };
    f.view = [get](const Component& c, const std::function<void(const void*)>& fn) {
      const D v = (static_cast<const T&>(c).*get)();
      fn(&v);
    };
    f.copy = [get, set](const Component& s, Component& d) {
      (static_cast<T&>(d).*set)((static_cast<const T&>(s).*get)());
    };
    if constexpr (std::is_same_v<D, float>) {
      f.setFloat = [set](Component& c, float v) { (static_cast<T&>(c).*set)(v); };
      f.getFloat = [get](const Component& c) { return (static_cast<const T&>(c).*get)(); };
    } else if constexpr (std::is_same_v<D, bool>) {
      f.setBool = [set](Component& c, bool v) { (static_cast<T&>(c).*set)(v); };
    } else if constexpr (std::is_same_v<D, Color>) {
      f.setColor = [set](Component& c, Color v) { (static_cast<T&>(c).*set)(v); };
      f.getColor = [get](const Component& c) { return (static_cast<const T&>(c).*get)(); };
    } else if constexpr (IsSharedAsset<D>::value) {
      using A = typename D::element_type;
      f.assetType = typeid(A);
      f.setAsset = [set](Component& c, const std::shared_ptr<void>& v) {
        (static_cast<T&>(c).*set)(std::static_pointer_cast<A>(v));
      };
    }
    return *this;
  }
  template <class R>
  TypeBuilder& Method(std::string name, R (T::*fn)()) {
    info_.methods.push_back(MethodInfo{std::move(name),
                                       ArgKind::None,
                                       false,
                                       [fn](Component& c, const CallArg&) { (static_cast<T&>(c).*fn)(); },
                                       {}});
    return *this;
  }
  template <class R, class A>
  TypeBuilder& Method(std::string name, R (T::*fn)(A)) {
    info_.methods.push_back(MethodInfo{
        std::move(name),
        detail::ArgKindOf<A>(),
        false,
        [fn](Component& c, const CallArg& a) { (static_cast<T&>(c).*fn)(detail::ArgAs<std::decay_t<A>>(a)); },
        {}});
    return *this;
  }
  /// Content rules of this type: `fn(component, ctx, pointer)` reports faults with ctx.Error.
  TypeBuilder& Check(void (*fn)(const T&, LoadContext&, const std::string&)) {
    info_.check = [fn](const Component& c, LoadContext& ctx, const std::string& p) {
      fn(static_cast<const T&>(c), ctx, p);
    };
    return *this;
  }
  /// A timed routine started by name (StartCoroutine("Init")).
  TypeBuilder& Routine(std::string name, Engine::Routine (T::*fn)()) {
    info_.methods.push_back(MethodInfo{
        std::move(name), ArgKind::None, true, {}, [fn](Component& c) { return (static_cast<T&>(c).*fn)(); }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <class T>
TypeInfo& Registry::Add(std::string name) {
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->cppType = typeid(T);
  info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  // &T::Update names Component::Update unless T (or a base between) declares its own.
  info->hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  info->hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  info->hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  TypeInfo& ref = *info;
  ref.index = static_cast<int>(types_.size());
  byName_[name] = &ref;
  byType_[typeid(T)] = &ref;
  types_.push_back(std::move(info));
  return ref;
}

// Does its work in the constructor, so defining a static object is enough to register a type
// during static initialisation.
template <class T>
struct Registrar {
  Registrar(const char* name, void (*fn)(TypeBuilder<T>&)) {
    TypeBuilder<T> b(Registry::Instance().template Add<T>(name));
    fn(b);
  }
};

}  // namespace Engine

// The function is declared first because the registrar needs its address before the body is seen;
// the braces after the macro become that body. Type is pasted into identifiers, so it must be a
// plain name without ::, and two uses for one type in a source file clash.
#define ENGINE_REGISTER_AS(Type, Name)                                                          \
  static void EngineRegister_##Type(::Engine::TypeBuilder<Type>& type);                         \
  static const ::Engine::Registrar<Type> kEngineRegistrar_##Type(Name, &EngineRegister_##Type); \
  static void EngineRegister_##Type([[maybe_unused]] ::Engine::TypeBuilder<Type>& type)

// The registered name is the class name as written, so renaming the class changes the name content
// must use.
#define ENGINE_REGISTER(Type) ENGINE_REGISTER_AS(Type, #Type)
