/*
 * Turns JSON files under a content root into object trees and reports what is wrong in them.
 * BuildScene hands each listed object to BuildObject, which recurses through children; where an
 * object names a template, LoadTemplate builds that file through the same BuildObject, keeps the
 * result, and CloneTree copies it into place. Faults are collected while building goes on, so one
 * load can report several, and a scene with faults yields no objects. The budget, the chain of
 * templates being loaded and the depth handed to the next one are members shared by the nested
 * builds, so LoadTemplate saves and restores them.
 */
#include "engine/content/AssetDatabase.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/content/Codec.hpp"
#include "engine/content/JsonText.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/Cloner.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SceneQuery.hpp"

namespace Engine {

namespace fs = std::filesystem;

namespace {
// A function-local static is constructed on first use, so kinds may be registered from static
// initialisers in other files whatever order those run in.
std::vector<AssetDatabase::AssetKind>& Kinds() {
  static std::vector<AssetDatabase::AssetKind> kinds;
  return kinds;
}
// Budgets of one scene or template file, counted through every template it uses: a template
// instance is a full copy of the template's tree, so a few small files that use each other
// twice over would otherwise expand to billions of objects, and a chain of templates would nest
// (and recurse while loading) without end. The largest shipped scene holds a few hundred objects
// and nests about ten deep.
/// Deepest object nesting, whole templates included.
constexpr int kMaxDepth = 64;
/// Deepest nesting while a template first loads, counted from the root of the file that uses
/// it: bounds the recursion of loading. Looser than kMaxDepth, since a template found too deep
/// where it is used is that use's fault, not the template's, once its own depth is known.
constexpr int kMaxLoadDepth = 4 * kMaxDepth;
/// Most templates being loaded inside one another at once (a template whose root is an instance
/// of another adds no depth, but still one more file to load first).
constexpr int kMaxTemplateChain = 64;
/// Most objects one scene or template may expand to.
constexpr int kMaxObjects = 20000;

// Accepts only relative names made of parts joined by '/': "ui/button" passes, while "/ui",
// "ui//button" and "../ui" are refused, so a name cannot climb out of its folder by its spelling.
bool SafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  // The bound is inclusive so that a trailing slash yields one more, empty part: for "a/" the
  // start becomes 2, equal to the size, and the name is refused.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    std::string_view part =
        name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // An embedded NUL would cut the path short once it reaches the operating system as a C string.
  return name.find('\0') == std::string_view::npos;
}
}  // namespace

AssetDatabase::AssetDatabase(Runtime& runtime, fs::path root) : runtime_(runtime), root_(std::move(root)) {}
AssetDatabase::~AssetDatabase() = default;

// The list belongs to the process, not to one database; CheckAll walks the kinds in the order they
// were registered.
void AssetDatabase::RegisterAssetKind(AssetKind kind) { Kinds().push_back(std::move(kind)); }

namespace {
// The type says what the untyped pointer returned by the load function really points to.
struct Loader {
  std::string folder;
  std::type_index type;
  AssetDatabase::AssetLoader load;
};
std::vector<Loader>& Loaders() {
  static std::vector<Loader> loaders;
  return loaders;
}
}  // namespace

void AssetDatabase::RegisterAssetLoader(std::string folder, std::type_index type, AssetLoader load) {
  Loaders().push_back({std::move(folder), type, std::move(load)});
}

// The first loader registered for the folder answers, so a second one for the same folder is not
// reached. `type` must not be null; it is set before loading, hence also when the load fails, and
// is left alone when no folder matches.
std::shared_ptr<void> AssetDatabase::LoadAsset(std::string_view folder, const std::string& name,
                                               std::type_index* type, std::string* error) {
  for (const Loader& l : Loaders()) {
    if (l.folder != folder) continue;
    *type = l.type;
    return l.load(*this, name, error);
  }
  if (error) *error = "no asset kind loads from \"" + std::string(folder) + "\"";
  return nullptr;
}

// Names are taken from the parent of the root, so they begin with the content folder itself: with
// root "game/content", the file "game/content/scenes/a.json" becomes "content/scenes/a.json". A
// path outside that parent keeps its full form.
std::string AssetDatabase::RelativeName(const fs::path& p) const {
  // Lexical, so a content folder reached through a link is still named as the author knows it.
  fs::path rel = p.lexically_relative(root_.parent_path());
  return rel.empty() || *rel.begin() == ".." ? p.generic_string() : rel.generic_string();
}

bool AssetDatabase::ReadJson(const fs::path& file, json& out, std::string* error) {
  return ReadJsonFile(file, out, error);
}

// Tries the extensions in the order given and returns the first that names a regular file. An
// empty path means a refused name or no file; callers do not learn which.
fs::path AssetDatabase::Resolve(std::string_view folder, std::string_view name,
                                std::initializer_list<const char*> extensions) const {
  if (!SafeName(name)) return {};
  for (const char* ext : extensions) {
    fs::path p = root_ / folder / (std::string(name) + ext);
    // The error-code form makes a path that cannot be examined count as absent instead of
    // throwing.
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p;
  }
  return {};
}

bool AssetDatabase::SceneExists(std::string_view name) const {
  return !Resolve("scenes", name, {".json"}).empty();
}

// Looks only at the top level of the folder. A missing folder sets the error code and gives an
// empty range, so the result is simply empty.
std::vector<std::string> AssetDatabase::SceneNames() const {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(root_ / "scenes", ec))
    if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
  // Directory order is unspecified; sorting makes the list the same on every run.
  std::sort(out.begin(), out.end());
  return out;
}

// Read on first use and kept until Reload. A missing, unreadable or non-object file gives an empty
// object, so callers can look keys up without a check of their own.
const json& AssetDatabase::settings() {
  if (!settings_) {
    settings_ = std::make_unique<json>(json::object());
    fs::path p = root_ / "settings.json";
    std::error_code ec;
    if (fs::exists(p, ec)) {
      std::string err;
      // A failed read may have touched the value, so it is replaced as a whole.
      if (!ReadJson(p, *settings_, &err) || !settings_->is_object()) *settings_ = json::object();
    }
  }
  return *settings_;
}

// An absent key and a value that is not a string both give an empty text.
std::string AssetDatabase::SettingText(std::string_view key) {
  const json& all = settings();
  const auto it = all.find(key);
  return it != all.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// ---- objects -------------------------------------------------------------------------------

void AssetDatabase::ReadTransform(GameObject& go, const json& j, LoadContext& ctx, const std::string& p) {
  // Each key changes its own part of the transform, so an override that names one key leaves the
  // others as the template set them. An unknown key is reported and the remaining ones are still
  // read.
  if (!j.is_object()) return ctx.Error(p, "expected an object, got " + detail::JsonTypeName(j));
  Transform& t = go.transform();
  bool rect = t.isRect();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    std::string kp = p + "/" + k;
    const json& v = it.value();
    if (k == "position") {
      // On a rect transform "position" means the anchored position, and the z that was read is
      // dropped.
      Vector3 x = t.localPosition();
      Codec<Vector3>::Read(v, x, ctx, kp);
      if (rect)
        static_cast<RectTransform&>(t).SetAnchoredPosition({x.x, x.y});
      else
        t.SetLocalPosition(x);
    } else if (k == "rotation") {
      // Starts from the present angles, so a bare number turns the object about z and keeps its x
      // and y angles.
      Vector3 e = t.localEulerAngles();
      if (v.is_number())
        Codec<float>::Read(v, e.z, ctx, kp);
      else
        Codec<Vector3>::Read(v, e, ctx, kp);
      t.SetLocalEulerAngles(e);
    } else if (k == "scale") {
      Vector3 s = t.localScale();
      if (v.is_number()) {
        // A bare number scales x and y alone: 2 gives (2, 2, 1). If it cannot be read, the present
        // scale stays.
        float uniform = s.x;
        if (ReadAuthoredFloat(v, uniform, ctx, kp)) s = {uniform, uniform, 1.0f};
      } else {
        // z is preset to 1, so a value that leaves z untouched yields 1 and not the present z.
        s.z = 1.0f;
        Codec<Vector3>::Read(v, s, ctx, kp);
      }
      t.SetLocalScale(s);
    } else if (rect && (k == "anchorMin" || k == "anchorMax" || k == "pivot" || k == "anchoredPosition" ||
                        k == "sizeDelta" || k == "size" || k == "anchors")) {
      auto& r = static_cast<RectTransform&>(t);
      Vector2 x{};
      if (k == "anchors") {
        // [xmin, ymin, xmax, ymax]: a shorthand for both anchors.
        Rect a;
        Codec<Rect>::Read(v, a, ctx, kp);
        r.SetAnchorMin({a.x, a.y});
        // The Rect only carries four numbers here: width and height hold xmax and ymax, not sizes,
        // so [0.25, 0, 0.75, 1] puts the maximum anchor at (0.75, 1).
        r.SetAnchorMax({a.width, a.height});
        continue;
      }
      // Read into a zero vector, not into the present value as position is. "size" and "sizeDelta"
      // mean the same and share the last branch.
      Codec<Vector2>::Read(v, x, ctx, kp);
      if (k == "anchorMin")
        r.SetAnchorMin(x);
      else if (k == "anchorMax")
        r.SetAnchorMax(x);
      else if (k == "pivot")
        r.SetPivot(x);
      else if (k == "anchoredPosition")
        r.SetAnchoredPosition(x);
      else
        r.SetSizeDelta(x);
    } else {
      // The rect-only keys land here too when the transform is a plain one, hence the hint.
      ctx.Error(kp, "unknown transform key \"" + k + "\"" +
                        (rect ? "" : " (anchors, pivot and size need a \"rect\" transform)"));
    }
  }
}

// Only a missing, unknown or unplaceable type stops the component from being made. Once it exists,
// a bad field is reported by its own pointer and the rest are still read.
void AssetDatabase::ReadComponent(GameObject& go, const json& j, LoadContext& ctx, const std::string& p) {
  if (!j.is_object()) return ctx.Error(p, "expected a component object, got " + detail::JsonTypeName(j));
  if (!j.contains("type") || !j["type"].is_string())
    return ctx.Error(p + "/type", "a component needs its \"type\"");
  std::string typeName = j["type"].get<std::string>();
  const TypeInfo* t = Registry::Instance().Find(typeName);
  if (!t) return ctx.Error(p + "/type", "unknown component type \"" + typeName + "\"");
  if (!t->create) return ctx.Error(p + "/type", "component type \"" + typeName + "\" cannot be placed");
  // Added through the NoWake form because its fields have not been read yet. The object owns the
  // component from here on; `c` refers to the one it holds.
  Component& c = go.AddComponentNoWake(t->create(), t);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k == "type") continue;
    // Handled before the field lookup, since the enabled state is set on the component itself and
    // not through a registered field.
    if (k == "enabled") {
      bool on = true;
      Codec<bool>::Read(it.value(), on, ctx, p + "/enabled");
      c.SetEnabledNoNotify(on);
      continue;
    }
    const FieldInfo* f = t->FindField(k);
    if (!f) {
      ctx.Error(p + "/" + k, "unknown field \"" + k + "\" of component " + typeName);
      continue;
    }
    f->Read(c, it.value(), ctx, p + "/" + k);
  }
  // Collects the checks of the type and of its bases, most derived first, and puts them off until
  // references are resolved. The component is captured by reference, so it must still be alive
  // when they run.
  for (const TypeInfo* x = t; x; x = x->base)
    if (x->check) ctx.AfterResolve([&c, check = x->check, p](LoadContext& c2) { check(c, c2, p); });
}

// Works on the clone an instance has just been given, never on the stored template, so other
// instances keep the template's values.
void AssetDatabase::ApplyOverrides(GameObject& go, const json& j, LoadContext& ctx, const std::string& p) {
  // {"Child/Path" or "": {"ComponentType": {"field": value}}}
  if (!j.is_object()) return ctx.Error(p, "expected an object of child path -> component -> fields");
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string cp = PointerChild(p, it.key());  // child paths contain '/'
    GameObject* target = it.key().empty() || it.key() == "." ? &go : go.FindChild(it.key());
    if (!target) {
      ctx.Error(cp, "the template has no child \"" + it.key() + "\"");
      continue;
    }
    if (!it.value().is_object()) {
      ctx.Error(cp, "expected an object of component -> fields");
      continue;
    }
    for (auto ct = it.value().begin(); ct != it.value().end(); ++ct) {
      std::string fp = cp + "/" + ct.key();
      if (ct.key() == "active") {
        bool on = true;
        Codec<bool>::Read(ct.value(), on, ctx, fp);
        target->SetActiveNoNotify(on);
        continue;
      }
      // Both spellings lead to ReadTransform, which goes by the target's actual transform when
      // deciding whether anchors and sizes are allowed.
      if (ct.key() == "transform" || ct.key() == "rect") {
        ReadTransform(*target, ct.value(), ctx, fp);
        continue;
      }
      Component* c = target->GetComponent(ct.key());
      if (!c) {
        ctx.Error(fp, "\"" + target->name() + "\" has no component " + ct.key());
        continue;
      }
      if (!ct.value().is_object()) {
        ctx.Error(fp, "expected an object of field -> value");
        continue;
      }
      // Only the fields named here are written; the others keep what the clone copied from the
      // template.
      for (auto ft = ct.value().begin(); ft != ct.value().end(); ++ft) {
        if (ft.key() == "enabled") {
          bool on = true;
          Codec<bool>::Read(ft.value(), on, ctx, fp + "/enabled");
          c->SetEnabledNoNotify(on);
          continue;
        }
        // Looked up on the component's actual type, not on the type name used as the key.
        const FieldInfo* f = c->type()->FindField(ft.key());
        if (!f) {
          ctx.Error(fp + "/" + ft.key(), "unknown field \"" + ft.key() + "\" of component " + ct.key());
          continue;
        }
        f->Read(*c, ft.value(), ctx, fp + "/" + ft.key());
      }
    }
  }
}

// Serves new objects and template instances alike. On an instance, "components" and "children" add
// to what the template brought, while "overrides" is accepted only there and is an unknown key on
// a new object.
void AssetDatabase::ReadObjectBody(GameObject& go, const json& j, LoadContext& ctx, const std::string& p,
                                   int depth, bool isInstance) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    std::string kp = p + "/" + k;
    const json& v = it.value();
    // A new object's "rect" was read when it was created, since it decides the kind of transform.
    // An instance has its transform from the template, so there "rect" is read further down like
    // "transform".
    if (k == "name" || k == "template" || (k == "rect" && !isInstance)) {
      continue;  // handled by the caller
    } else if (k == "tag") {
      std::string s;
      Codec<std::string>::Read(v, s, ctx, kp);
      go.SetTag(s);
    } else if (k == "layer") {
      int l = 0;
      Codec<int>::Read(v, l, ctx, kp);
      go.SetLayer(l);
    } else if (k == "active") {
      bool on = true;
      Codec<bool>::Read(v, on, ctx, kp);
      go.SetActiveNoNotify(on);
    } else if (k == "transform" || (k == "rect" && isInstance)) {
      ReadTransform(go, v, ctx, kp);
    } else if (k == "components") {
      if (!v.is_array()) {
        ctx.Error(kp, "expected a list of components");
        continue;
      }
      for (size_t i = 0; i < v.size(); ++i) ReadComponent(go, v[i], ctx, kp + "/" + std::to_string(i));
    } else if (k == "children") {
      if (!v.is_array()) {
        ctx.Error(kp, "expected a list of objects");
        continue;
      }
      for (size_t i = 0; i < v.size(); ++i) {
        // A null child has already been reported; its siblings are still built so that their
        // faults show in the same load.
        auto child = BuildObject(v[i], ctx, kp + "/" + std::to_string(i), depth + 1);
        if (child) go.AdoptChildNoNotify(std::move(child));
      }
    } else if (k == "overrides" && isInstance) {
      ApplyOverrides(go, v, ctx, kp);
    } else {
      ctx.Error(kp, "unknown object key \"" + k + "\"");
    }
  }
}

// Asks to add `objects` objects reaching down to level `deepest` of the current file, and charges
// them only when both limits hold. An object at depth 60 using a template 5 levels deep reaches
// 65, over the limit of 64, and is refused. `through` is text added to the message.
bool AssetDatabase::Spend(int objects, int deepest, LoadContext& ctx, const std::string& p,
                          const std::string& through) {
  if (deepest > kMaxDepth || budget_.depthBase + deepest > kMaxLoadDepth) {
    ctx.Error(p, "objects nested deeper than " + std::to_string(kMaxDepth) + " levels" + through);
    return false;
  }
  if (budget_.overspent) return false;  // one fault per file, not one per object after it
  // Reaching the limit exactly is allowed: with 19990 spent, a template of 10 objects fits and one
  // of 11 does not. Since only accepted objects are charged, the remainder never drops below zero.
  if (objects > kMaxObjects - budget_.objects) {
    ctx.Error(p, "more than " + std::to_string(kMaxObjects) + " objects in one file" + through);
    budget_.overspent = true;
    return false;
  }
  budget_.objects += objects;
  budget_.deepest = std::max(budget_.deepest, deepest);
  return true;
}

// Returns null when the object cannot be made at all. Faults inside its body are reported through
// the context and the object is still returned, so callers must look at the collected errors
// before using the tree.
std::unique_ptr<GameObject> AssetDatabase::BuildObject(const json& j, LoadContext& ctx, const std::string& p,
                                                       int depth) {
  if (!j.is_object()) {
    ctx.Error(p, "expected an object, got " + detail::JsonTypeName(j));
    return nullptr;
  }
  std::unique_ptr<GameObject> go;
  bool isInstance = j.contains("template");
  if (isInstance) {
    if (!j["template"].is_string()) {
      ctx.Error(p + "/template", "expected a template name");
      return nullptr;
    }
    const std::string name = j["template"].get<std::string>();
    // Passed through a member because LoadTemplate picks it up only if it really has to read the
    // file. With the current file starting at 10 and this object at depth 5, the template counts
    // from 15.
    nextTemplateBase_ = budget_.depthBase + depth;  // a template loaded now counts from here
    GameObject* t = Template(name, ctx, p + "/template");
    // A template already loaded leaves the value unused; it is cleared so that a later, unrelated
    // load does not start from it.
    nextTemplateBase_ = 0;
    if (!t) return nullptr;
    // Recorded by LoadTemplate when the template succeeded. A root with one child has size 2 and
    // depth 1, so used at depth 3 it costs 2 objects and reaches level 4.
    const TemplateSize size = templateSizes_[t];
    // Charged before cloning, so a tree over the budget is never copied.
    if (!Spend(size.objects, depth + size.depth, ctx, p + "/template", " (with template \"" + name + "\")"))
      return nullptr;
    go = CloneTree(runtime_, *t);
  } else {
    if (!Spend(1, depth, ctx, p, "")) return nullptr;
    std::string name = "GameObject";
    if (j.contains("name")) Codec<std::string>::Read(j["name"], name, ctx, p + "/name");
    // The kind of transform is fixed by the constructor, so the presence of "rect" must be known
    // before the object is made.
    bool rect = j.contains("rect");
    go = std::make_unique<GameObject>(runtime_, name, rect);
    if (rect) ReadTransform(*go, j["rect"], ctx, p + "/rect");
  }
  if (isInstance && j.contains("name")) {
    std::string name;
    Codec<std::string>::Read(j["name"], name, ctx, p + "/name");
    go->SetName(name);
  }
  ReadObjectBody(*go, j, ctx, p, depth, isInstance);
  return go;
}

// Reads the template's raw JSON because this is wanted just when building it has failed and there
// are no objects to ask. Any trouble gives an empty list, and only names written directly in the
// file's own "children" are found.
std::vector<std::string> AssetDatabase::ChildNames(const json& templateName) const {
  std::vector<std::string> names;
  if (!templateName.is_string()) return names;
  const fs::path file = Resolve("templates", templateName.get<std::string>(), {".json"});
  json j;
  std::string err;
  if (file.empty() || !ReadJson(file, j, &err) || !j.is_object() || !j.contains("children") ||
      !j["children"].is_array())
    return names;
  for (const json& child : j["children"])
    if (child.is_object() && child.contains("name") && child["name"].is_string())
      names.push_back(child["name"].get<std::string>());
  return names;
}

// Needs an object that has an "unpack" key. When that is true, the template's children become
// scene roots and its own root is dropped; when false, the object is placed as usual.
void AssetDatabase::BuildUnpacked(const json& j, LoadContext& ctx, const std::string& p,
                                  std::vector<std::unique_ptr<GameObject>>& roots) {
  bool unpack = false;
  Codec<bool>::Read(j["unpack"], unpack, ctx, p + "/unpack");
  if (!j.contains("template"))
    return ctx.Error(p + "/unpack",
                     "\"unpack\" places the objects of a template: name one with \"template\"");
  // A copy without "unpack", which ReadObjectBody would report as an unknown key.
  json instance = json::object();
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "unpack") continue;
    if (unpack && it.key() != "template" && it.key() != "overrides") {
      ctx.Error(p + "/" + it.key(), "an unpacked template places only its children: \"" + it.key() +
                                        "\" belongs in its overrides or in an object of its own");
      continue;
    }
    instance[it.key()] = it.value();
  }
  // The group is built whole, so its root counts toward the object budget even when only the
  // children are kept.
  auto group = BuildObject(instance, ctx, p, 0);
  if (!group) {
    if (unpack) ctx.NotPlaced(ChildNames(j["template"]));
    return;
  }
  if (!unpack) return roots.push_back(std::move(group));
  // The children change owner before the group goes out of scope and is destroyed.
  for (auto& child : group->ReleaseChildrenNoNotify()) roots.push_back(std::move(child));
}

// Appends faults to `errors` and returns the roots only if that list is empty at the end. Faults
// already in it count too, so a caller that wants the objects must pass an empty list.
std::vector<std::unique_ptr<GameObject>> AssetDatabase::BuildScene(std::string_view name,
                                                                   ContentErrors& errors) {
  std::vector<std::unique_ptr<GameObject>> roots;
  fs::path file = Resolve("scenes", name, {".json"});
  std::string label = "scenes/" + std::string(name) + ".json";
  if (file.empty()) {
    errors.push_back({label, "", "no such scene"});
    return roots;
  }
  LoadContext ctx(RelativeName(file), this, &errors);
  json j;
  std::string err;
  if (!ReadJson(file, j, &err)) {
    ctx.Error("", err);
    return roots;
  }
  // Each scene starts with a full budget; templates loaded on the way swap in their own.
  budget_ = {};
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    ctx.Error("", "a scene is an object with an \"objects\" list");
    return roots;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "objects" && it.key() != "name")
      ctx.Error("/" + it.key(), "unknown scene key \"" + it.key() + "\"");
  const json& objs = j["objects"];
  for (size_t i = 0; i < objs.size(); ++i) {
    const std::string op = "/objects/" + std::to_string(i);
    if (objs[i].is_object() && objs[i].contains("unpack"))
      BuildUnpacked(objs[i], ctx, op, roots);
    else if (auto go = BuildObject(objs[i], ctx, op, 0))
      roots.push_back(std::move(go));
  }
  std::vector<GameObject*> raw;
  for (auto& r : roots) raw.push_back(r.get());
  // Done once all roots exist, so an object may refer to one that comes later in the file.
  ctx.ResolveDeferred([&](const std::string& path) { return FindPath(raw, path, false); });
  if (!errors.empty()) roots.clear();
  return roots;
}

// For callers outside a build: the faults of a broken template are joined into one text with "; ".
// The returned object stays owned by the database.
GameObject* AssetDatabase::Template(const std::string& name, std::string* error) {
  std::string missing;
  if (GameObject* t = LoadTemplate(name, &missing)) return t;
  if (error) {
    *error = missing;
    if (auto it = brokenTemplates_.find(name); it != brokenTemplates_.end())
      for (const auto& e : it->second) *error += (error->empty() ? "" : "; ") + e.ToString();
  }
  return nullptr;
}

// For use inside a build. A broken template's stored faults are passed on as they are; a missing
// or self-containing one is reported at `pointer`, where it was asked for.
GameObject* AssetDatabase::Template(const std::string& name, LoadContext& ctx, const std::string& pointer) {
  std::string missing;
  if (GameObject* t = LoadTemplate(name, &missing)) return t;
  if (auto it = brokenTemplates_.find(name); it != brokenTemplates_.end())
    ctx.AddTemplateErrors(it->second);
  else
    ctx.Error(pointer, missing);
  return nullptr;
}

// Null comes with a reason in one of two places: `missing` for a file that is absent or a template
// inside itself, otherwise the faults kept in brokenTemplates_. Success and stored faults are both
// remembered until Reload, so a file is not read again for each use.
GameObject* AssetDatabase::LoadTemplate(const std::string& name, std::string* missing) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
  if (brokenTemplates_.contains(name)) return nullptr;
  // If "a" uses "b" and "b" uses "a", the second request for "a" finds it still loading. That
  // becomes a fault of "b", which in turn breaks "a".
  if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), name) != loadingTemplates_.end()) {
    *missing = "template \"" + name + "\" contains itself";
    return nullptr;
  }
  fs::path file = Resolve("templates", name, {".json"});
  if (file.empty()) {
    *missing = "no template \"" + name + "\" (templates/" + name + ".json)";
    return nullptr;
  }
  ContentErrors errs;
  LoadContext ctx(RelativeName(file), this, &errs);
  if (loadingTemplates_.size() >= static_cast<size_t>(kMaxTemplateChain)) {
    // Refused before reading: each file of the chain would load the next inside itself.
    ctx.Error("", "templates used inside one another more than " + std::to_string(kMaxTemplateChain) +
                      " deep (from \"" + loadingTemplates_.front() + "\")");
    brokenTemplates_[name] = std::move(errs);
    return nullptr;
  }
  loadingTemplates_.push_back(name);
  // The file gets a budget of its own, so its size is measured alone, whichever file asked for it
  // first. The inner exchange also zeroes the handed-over depth, so it serves this load only.
  const BuildBudget outer = std::exchange(budget_, {std::exchange(nextTemplateBase_, 0)});
  json j;
  std::string err;
  std::unique_ptr<GameObject> root;
  if (!ReadJson(file, j, &err))
    ctx.Error("", err);
  else
    root = BuildObject(j, ctx, "", 0);
  if (root) {
    // Only this template's root is searched, so its references cannot reach objects of the scene
    // that uses it.
    std::vector<GameObject*> raw{root.get()};
    ctx.ResolveDeferred([&](const std::string& path) { return FindPath(raw, path, false); });
  }
  // Undone before the outcome is examined, so a failed template leaves the outer build's chain and
  // budget as they were.
  loadingTemplates_.pop_back();
  const BuildBudget spent = std::exchange(budget_, outer);
  if (!errs.empty() || !root) {
    // A stored failure needs at least one fault, since callers read the reason from there.
    if (errs.empty()) errs.push_back({RelativeName(file), "", "template \"" + name + "\" is empty"});
    brokenTemplates_[name] = std::move(errs);
    return nullptr;
  }
  root->MarkAsTemplate();
  GameObject* out = root.get();
  // Kept for later uses, whose Spend call needs the full size, nested templates included.
  templateSizes_[out] = {spent.objects, spent.deepest};
  templates_[name] = std::move(root);
  return out;
}

// Loaded templates and settings are set aside, not destroyed, so pointers and references obtained
// before stay valid until the next Reload, which frees them first.
void AssetDatabase::Reload() {
  retired_.clear();
  for (auto& [name, root] : templates_) retired_.push_back(std::move(root));
  templates_.clear();
  brokenTemplates_.clear();
  cache_.clear();
  names_.clear();
  retiredSettings_ = std::move(settings_);
}

// Compares addresses, so a clone or a template retired by Reload gives an empty name.
std::string AssetDatabase::TemplateName(const GameObject* root) const {
  for (const auto& [n, t] : templates_)
    if (t.get() == root) return n;
  return {};
}

void AssetDatabase::CheckSettings(const json& j, const std::string& file, ContentErrors& errors) {
  if (!j.is_object()) return errors.push_back({file, "", "expected an object"});
  // Settings named "...URL" are web addresses the game opens; only http and https are opened.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    // The length test comes first because k.size() - 3 would wrap round for shorter keys. The
    // match is case-sensitive, and a key that is just "URL" counts.
    if (k.size() < 3 || k.compare(k.size() - 3, 3, "URL") != 0) continue;
    const bool web = it->is_string() && (it->get_ref<const std::string&>().rfind("https://", 0) == 0 ||
                                         it->get_ref<const std::string&>().rfind("http://", 0) == 0);
    if (!web)
      errors.push_back(
          {file, PointerChild("", k), "expected a web address \"https://...\", got " + JsonPreview(*it)});
  }
}

// Visits files at any depth below the folder; a folder that does not exist is no fault. The name
// passed on is relative and without extension, the form Resolve takes: "templates/ui/button.json"
// is visited as "ui/button".
void AssetDatabase::ForEachFile(const std::string& folder, const std::vector<std::string>& extensions,
                                ContentErrors& errors,
                                const std::function<void(const fs::path&, const std::string&)>& visit) {
  const fs::path dir = root_ / folder;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return;
  // The error-code forms throughout: a link that loops or leads nowhere is one fault of that
  // file, and the walk goes on past it.
  fs::recursive_directory_iterator it(dir, ec), end;
  if (ec) return errors.push_back({RelativeName(dir), "", "cannot be read: " + ec.message()});
  for (; it != end; it.increment(ec)) {
    if (ec) {
      errors.push_back({RelativeName(dir), "", "cannot be read: " + ec.message()});
      break;
    }
    const fs::path& file = it->path();
    if (std::find(extensions.begin(), extensions.end(), file.extension().string()) == extensions.end())
      continue;
    // A separate code, so one file's failure is not mistaken for a failure of the walk.
    std::error_code sec;
    const fs::file_status status = fs::status(file, sec);
    if (sec || !fs::is_regular_file(status)) {
      // A directory whose name ends in a listed extension is skipped without a fault.
      if (!fs::is_directory(status))
        errors.push_back({RelativeName(file), "",
                          "cannot be read: " + (sec ? sec.message() : std::string("not a regular file"))});
      continue;
    }
    visit(file, file.lexically_relative(dir).replace_extension().generic_string());
  }
}

// Gathers the faults of scenes, templates, settings and registered kinds into one list. The two
// modes are set before the first build and are not switched back here.
ContentErrors AssetDatabase::CheckAll() {
  ContentErrors errors;
  SetFullChecks(true);
  SetCheckerMode(true);
  // Built only for the faults; the returned objects are dropped at once.
  for (const auto& s : SceneNames()) BuildScene(s, errors);
  std::error_code ec;
  ForEachFile("templates", {".json"}, errors, [&](const fs::path&, const std::string& name) {
    std::string missing;
    if (LoadTemplate(name, &missing)) return;
    // A scene using this template may have added the same faults already, hence AddUnique.
    if (auto it = brokenTemplates_.find(name); it != brokenTemplates_.end()) AddUnique(errors, it->second);
  });
  fs::path settingsFile = root_ / "settings.json";
  if (fs::exists(settingsFile, ec)) {
    json j;
    std::string err;
    if (!ReadJson(settingsFile, j, &err))
      errors.push_back({RelativeName(settingsFile), "", err});
    else
      CheckSettings(j, RelativeName(settingsFile), errors);
  }
  for (const auto& k : Kinds())
    ForEachFile(k.folder, k.extensions, errors, [&](const fs::path& file, const std::string& name) {
      std::string err;
      // The kind's check gets the name without folder or extension; the fault is filed under the
      // file's path.
      if (!k.check(*this, name, &err)) errors.push_back({RelativeName(file), "", err});
    });
  return errors;
}

}  // namespace Engine
