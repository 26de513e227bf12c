#pragma once
// How each authored field type is read from JSON, written back (for dumps), and re-pointed
// when a tree of objects is copied. One Codec<T> per type; class types that are not otherwise
// known are read as registered structs.
#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/content/ContentError.hpp"
#include "engine/content/JsonText.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/time/EventList.hpp"

namespace Engine {

using json = nlohmann::json;

class GameObject;
class Component;
class Transform;
class AssetDatabase;

/// Where a reference is resolved: the objects of the scene or template being loaded.
class LoadContext {
 public:
  LoadContext(std::string file, AssetDatabase* assets, ContentErrors* errors)
      : file_(std::move(file)), assets_(assets), errors_(errors) {}

  const std::string& file() const { return file_; }
  AssetDatabase* assets() const { return assets_; }
  void Error(const std::string& pointer, std::string message) {
    if (errors_) errors_->push_back({file_, pointer, std::move(message)});
  }
  /// The faults of a template this file uses, each kept once.
  void AddTemplateErrors(const ContentErrors& errors) {
    if (errors_) AddUnique(*errors_, errors);
  }
  size_t errorCount() const { return errors_ ? errors_->size() : 0; }

  /// Runs `resolve` with the object at `path` once the whole tree exists.
  void DeferRef(std::string path, std::string pointer, std::function<void(GameObject*)> resolve) {
    deferred_.push_back({std::move(path), std::move(pointer), std::move(resolve)});
  }
  /// Resolves every deferred reference against `find`; unknown paths are errors. Then runs the
  /// checks queued by AfterResolve, in order.
  void ResolveDeferred(const std::function<GameObject*(const std::string&)>& find);
  /// Runs `check` once every reference of the tree being loaded is resolved.
  void AfterResolve(std::function<void(LoadContext&)> check) { checks_.push_back(std::move(check)); }

  // The rest of the scene a template instance is being placed in, for the error texts.
  std::string objectLabel;

 private:
  struct Deferred {
    std::string path;
    std::string pointer;
    std::function<void(GameObject*)> resolve;
  };
  std::string file_;
  AssetDatabase* assets_;
  ContentErrors* errors_;
  std::vector<Deferred> deferred_;
  std::vector<std::function<void(LoadContext&)>> checks_;
};

/// Source object -> its copy, for re-pointing references inside a copied tree.
using CloneMap = std::unordered_map<const Object*, Object*>;

/// `pointer` extended by one object key, escaped as JSON pointers require ("~" and "/").
std::string PointerChild(const std::string& pointer, std::string_view key);

namespace detail {
std::string JsonTypeName(const json& j);
json WriteObjectRef(const GameObject* go);
GameObject* ObjectOf(Object* o);  // the game object of a game object or component
Object* ResolveRefTarget(GameObject* go, const std::type_info& type, bool wantsObject, bool wantsTransform);
std::string ComponentTypeNameOf(const std::type_info& type);
GameObject* LoadTemplateRef(LoadContext& ctx, const std::string& name, const std::string& pointer);
/// A reference is an object of exactly one key; reports the first other key.
void RefHasExtraKeys(const json& j, LoadContext& ctx, const std::string& pointer);
}  // namespace detail

struct StructInfo;
const StructInfo* FindStructInfo(std::type_index t);

/// Class types without a specialisation of their own are registered structs.
template <class T, class Enable = void>
struct Codec;

// ---- scalars -------------------------------------------------------------------------------

template <>
struct Codec<bool> {
  static const char* TypeName() { return "bool"; }
  static void Read(const json& j, bool& out, LoadContext& ctx, const std::string& p) {
    if (!j.is_boolean()) return ctx.Error(p, "expected true or false, got " + detail::JsonTypeName(j));
    out = j.get<bool>();
  }
  static json Write(const bool& v) { return v; }
  static void Remap(bool&, const CloneMap&) {}
};

template <>
struct Codec<int> {
  static const char* TypeName() { return "int"; }
  static void Read(const json& j, int& out, LoadContext& ctx, const std::string& p) {
    if (!j.is_number()) return ctx.Error(p, "expected an integer, got " + detail::JsonTypeName(j));
    // Compared as doubles: every 32-bit value is exact there, and no cast happens out of range.
    const double d = j.is_number_unsigned()  ? static_cast<double>(j.get<unsigned long long>())
                     : j.is_number_integer() ? static_cast<double>(j.get<long long>())
                                             : j.get<double>();
    if (j.is_number_float() && d != std::floor(d))
      return ctx.Error(p, "expected an integer, got " + JsonPreview(j));
    if (!(d >= INT32_MIN && d <= INT32_MAX)) return ctx.Error(p, "integer out of range: " + JsonPreview(j));
    out = static_cast<int>(d);
  }
  static json Write(const int& v) { return v; }
  static void Remap(int&, const CloneMap&) {}
};

/// Reads a number within +-kMaxAuthoredMagnitude; false, with a fault at `p`, otherwise.
bool ReadAuthoredFloat(const json& j, float& out, LoadContext& ctx, const std::string& p);

template <>
struct Codec<float> {
  static const char* TypeName() { return "float"; }
  static void Read(const json& j, float& out, LoadContext& ctx, const std::string& p) {
    ReadAuthoredFloat(j, out, ctx, p);
  }
  static json Write(const float& v) { return v; }
  static void Remap(float&, const CloneMap&) {}
};

template <>
struct Codec<std::string> {
  static const char* TypeName() { return "string"; }
  static void Read(const json& j, std::string& out, LoadContext& ctx, const std::string& p) {
    if (!j.is_string()) return ctx.Error(p, "expected a string, got " + detail::JsonTypeName(j));
    out = j.get<std::string>();
  }
  static json Write(const std::string& v) { return v; }
  static void Remap(std::string&, const CloneMap&) {}
};

bool ReadFloats(const json& j, float* out, int n, LoadContext& ctx, const std::string& p, int minCount);

template <>
struct Codec<Vector2> {
  static const char* TypeName() { return "Vector2"; }
  static void Read(const json& j, Vector2& out, LoadContext& ctx, const std::string& p) {
    float v[2] = {out.x, out.y};
    if (ReadFloats(j, v, 2, ctx, p, 2)) out = {v[0], v[1]};
  }
  static json Write(const Vector2& v) { return json::array({v.x, v.y}); }
  static void Remap(Vector2&, const CloneMap&) {}
};

template <>
struct Codec<Vector3> {
  static const char* TypeName() { return "Vector3"; }
  static void Read(const json& j, Vector3& out, LoadContext& ctx, const std::string& p) {
    float v[3] = {out.x, out.y, 0.0f};
    if (ReadFloats(j, v, 3, ctx, p, 2)) out = {v[0], v[1], v[2]};
  }
  static json Write(const Vector3& v) { return json::array({v.x, v.y, v.z}); }
  static void Remap(Vector3&, const CloneMap&) {}
};

template <>
struct Codec<Rect> {
  static const char* TypeName() { return "Rect"; }
  static void Read(const json& j, Rect& out, LoadContext& ctx, const std::string& p) {
    float v[4] = {};
    if (ReadFloats(j, v, 4, ctx, p, 4)) out = {v[0], v[1], v[2], v[3]};
  }
  static json Write(const Rect& v) { return json::array({v.x, v.y, v.width, v.height}); }
  static void Remap(Rect&, const CloneMap&) {}
};

/// Colours are "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] in 0..1.
template <>
struct Codec<Color> {
  static const char* TypeName() { return "Color"; }
  static void Read(const json& j, Color& out, LoadContext& ctx, const std::string& p);
  static json Write(const Color& v);
  static void Remap(Color&, const CloneMap&) {}
};

// ---- enumerations --------------------------------------------------------------------------

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> values;
};
const EnumInfo* FindEnumInfo(std::type_index t);
void AddEnumInfo(std::type_index t, EnumInfo info);

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const char* TypeName() {
    const EnumInfo* info = FindEnumInfo(typeid(E));
    return info ? info->name.c_str() : "enum";
  }
  static void Read(const json& j, E& out, LoadContext& ctx, const std::string& p) {
    const EnumInfo* info = FindEnumInfo(typeid(E));
    if (j.is_number_integer()) {
      // Only the declared values: anything else would reach a switch that knows none of it.
      const bool small = j.is_number_unsigned()
                             ? j.get<unsigned long long>() <= INT32_MAX
                             : j.get<long long>() >= INT32_MIN && j.get<long long>() <= INT32_MAX;
      const int n = small ? static_cast<int>(j.get<long long>()) : 0;
      bool known = small && !info;
      if (info)
        for (auto& [name, v] : info->values) known = known || (small && v == n);
      if (!known)
        return ctx.Error(
            p, std::string("no ") + TypeName() + " value " + JsonPreview(j) + KnownValues(info, true));
      out = static_cast<E>(n);
      return;
    }
    if (j.is_string() && info) {
      for (auto& [n, v] : info->values)
        if (n == j.get<std::string>()) {
          out = static_cast<E>(v);
          return;
        }
      return ctx.Error(p, "unknown " + info->name + " value " + JsonPreview(j) + KnownValues(info, false));
    }
    ctx.Error(p, std::string("expected a ") + TypeName() + " name or number, got " + detail::JsonTypeName(j));
  }
  static std::string KnownValues(const EnumInfo* info, bool numbers) {
    if (!info) return "";
    std::string names;
    for (auto& [n, v] : info->values)
      names += (names.empty() ? "" : ", ") + (numbers ? std::to_string(v) + " = " : std::string()) + n;
    return " (one of " + names + ")";
  }
  static json Write(const E& v) {
    if (const EnumInfo* info = FindEnumInfo(typeid(E)))
      for (auto& [n, iv] : info->values)
        if (iv == static_cast<int>(v)) return n;
    return static_cast<int>(v);
  }
  static void Remap(E&, const CloneMap&) {}
};

// ---- references ----------------------------------------------------------------------------

/// {"ref": "Path/To/Object"} within the same scene or template, {"template": "name"} for an
/// object template, or null.
template <class T>
struct Codec<Ref<T>> {
  static std::string TypeNameStr() {
    if constexpr (std::is_same_v<T, GameObject>)
      return "GameObject";
    else if constexpr (std::is_same_v<T, Transform>)
      return "Transform";
    else
      return detail::ComponentTypeNameOf(typeid(T));
  }
  static const char* TypeName() {
    static const std::string n = TypeNameStr();
    return n.c_str();
  }
  static void Read(const json& j, Ref<T>& out, LoadContext& ctx, const std::string& p) {
    if (j.is_null()) {
      out = {};
      return;
    }
    if (j.is_object() && j.size() > 1) return detail::RefHasExtraKeys(j, ctx, p);
    if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
      Ref<T>* slot = &out;
      ctx.DeferRef(j["ref"].get<std::string>(), p,
                   [slot, &ctx, p](GameObject* go) { Assign(go, *slot, ctx, p); });
      return;
    }
    if (j.is_object() && j.contains("template") && j["template"].is_string()) {
      GameObject* t = detail::LoadTemplateRef(ctx, j["template"].get<std::string>(), p);
      if (t) Assign(t, out, ctx, p);
      return;
    }
    ctx.Error(p, std::string("expected {\"ref\": path}, {\"template\": name} or null for a ") + TypeName() +
                     ", got " + (j.is_object() ? JsonPreview(j) : detail::JsonTypeName(j)));
  }
  static void Assign(GameObject* go, Ref<T>& out, LoadContext& ctx, const std::string& p) {
    Object* target =
        detail::ResolveRefTarget(go, typeid(T), std::is_same_v<T, GameObject>, std::is_same_v<T, Transform>);
    if (!target) return ctx.Error(p, std::string("the object has no ") + TypeName() + " component");
    out = Ref<T>(static_cast<T*>(target));
  }
  static json Write(const Ref<T>& v) {
    if (!v) return nullptr;
    return detail::WriteObjectRef(detail::ObjectOf(v.get()));
  }
  static void Remap(Ref<T>& v, const CloneMap& map) {
    if (!v) return;
    auto it = map.find(v.get());
    if (it != map.end()) v = Ref<T>(static_cast<T*>(it->second));
  }
};

// ---- assets --------------------------------------------------------------------------------

/// Specialised by each asset type: `static constexpr const char* kKey` ("sprite", "clip",
/// "controller") and `static std::shared_ptr<T> Load(AssetDatabase&, const std::string& name,
/// std::string* error)`, `static std::string NameOf(const T&)`.
template <class T>
struct AssetTraits;

template <class T>
struct Codec<std::shared_ptr<T>> {
  static const char* TypeName() { return AssetTraits<T>::kKey; }
  static void Read(const json& j, std::shared_ptr<T>& out, LoadContext& ctx, const std::string& p) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    const char* key = AssetTraits<T>::kKey;
    if (j.is_object() && j.size() > 1) return detail::RefHasExtraKeys(j, ctx, p);
    if (!(j.is_object() && j.contains(key) && j[key].is_string()))
      return ctx.Error(p, std::string("expected {\"") + key + "\": name} or null, got " +
                              (j.is_object() ? JsonPreview(j) : detail::JsonTypeName(j)));
    std::string err;
    if (!ctx.assets()) return;
    out = AssetTraits<T>::Load(*ctx.assets(), j[key].get<std::string>(), &err);
    if (!out) ctx.Error(p, err);
  }
  static json Write(const std::shared_ptr<T>& v) {
    if (!v) return nullptr;
    return json{{AssetTraits<T>::kKey, AssetTraits<T>::NameOf(*v)}};
  }
  static void Remap(std::shared_ptr<T>&, const CloneMap&) {}
};

// ---- containers ----------------------------------------------------------------------------

template <class T>
struct Codec<std::vector<T>> {
  static const char* TypeName() {
    static const std::string n = std::string("list of ") + Codec<T>::TypeName();
    return n.c_str();
  }
  static void Read(const json& j, std::vector<T>& out, LoadContext& ctx, const std::string& p) {
    if (!j.is_array())
      return ctx.Error(p,
                       std::string("expected a list (") + TypeName() + "), got " + detail::JsonTypeName(j));
    // Sized first: deferred references keep pointers to the elements.
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) Codec<T>::Read(j[i], out[i], ctx, p + "/" + std::to_string(i));
  }
  static json Write(const std::vector<T>& v) {
    json a = json::array();
    for (const auto& e : v) a.push_back(Codec<T>::Write(e));
    return a;
  }
  static void Remap(std::vector<T>& v, const CloneMap& map) {
    for (auto& e : v) Codec<T>::Remap(e, map);
  }
};

/// [{"target": {"ref": path}, "component": "Type", "method": "Name", "arg": value}, ...]
template <>
struct Codec<EventList> {
  static const char* TypeName() { return "event list"; }
  static void Read(const json& j, EventList& out, LoadContext& ctx, const std::string& p);
  static json Write(const EventList& v);
  static void Remap(EventList& v, const CloneMap& map);
};

// ---- registered structs --------------------------------------------------------------------

struct StructField {
  std::string name;
  std::function<void(void*, const json&, LoadContext&, const std::string&)> read;
  std::function<json(const void*)> write;
  std::function<void(void*, const CloneMap&)> remap;
};
struct StructInfo {
  std::string name;
  std::vector<StructField> fields;
};
const StructInfo* FindStructInfo(std::type_index t);
StructInfo& AddStructInfo(std::type_index t, std::string name);
void ReadStruct(const StructInfo& info, void* obj, const json& j, LoadContext& ctx, const std::string& p);

template <class T, class Enable>
struct Codec {
  static const char* TypeName() {
    const StructInfo* info = FindStructInfo(typeid(T));
    return info ? info->name.c_str() : "struct";
  }
  static void Read(const json& j, T& out, LoadContext& ctx, const std::string& p) {
    const StructInfo* info = FindStructInfo(typeid(T));
    if (!info) return ctx.Error(p, "internal: struct type not registered");
    ReadStruct(*info, &out, j, ctx, p);
  }
  static json Write(const T& v) {
    json o = json::object();
    if (const StructInfo* info = FindStructInfo(typeid(T)))
      for (auto& f : info->fields) o[f.name] = f.write(&v);
    return o;
  }
  static void Remap(T& v, const CloneMap& map) {
    if (const StructInfo* info = FindStructInfo(typeid(T)))
      for (auto& f : info->fields) f.remap(&v, map);
  }
};

/// Registers a plain struct's fields so it can be a field type:
///   RegisterStruct<Level::Target>("Target").Field("count", &Level::Target::count);
template <class S>
class StructBuilder {
 public:
  explicit StructBuilder(StructInfo& info) : info_(info) {}
  template <class M>
  StructBuilder& Field(std::string name, M S::*member) {
    info_.fields.push_back(StructField{
        std::move(name),
        [member](void* o, const json& j, LoadContext& ctx, const std::string& p) {
          Codec<M>::Read(j, static_cast<S*>(o)->*member, ctx, p);
        },
        [member](const void* o) { return Codec<M>::Write(static_cast<const S*>(o)->*member); },
        [member](void* o, const CloneMap& m) { Codec<M>::Remap(static_cast<S*>(o)->*member, m); }});
    return *this;
  }

 private:
  StructInfo& info_;
};

template <class S>
StructBuilder<S> RegisterStruct(std::string name) {
  return StructBuilder<S>(AddStructInfo(typeid(S), std::move(name)));
}

template <class E>
void RegisterEnum(std::string name, std::vector<std::pair<std::string, int>> values) {
  AddEnumInfo(typeid(E), EnumInfo{std::move(name), std::move(values)});
}

}  // namespace Engine
