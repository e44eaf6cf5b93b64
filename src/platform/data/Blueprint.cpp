/*
 * Turns the parsed values of one scene or template file into a FileBlueprint, adding a problem for
 * what it rejects and then reading on. Read walks the top-level keys, ReadEntryList and ReadEntry
 * recurse through objects, children and overrides, and ReadComponents and ReadFields match
 * component types and field names against the registry. Names, paths and field values in the
 * result point into the DataFile's values, so the file has to outlive the blueprint. Template uses
 * met anywhere in the walk gather in the reader and move into the blueprint at the end.
 */
#include "platform/data/Blueprint.h"

#include <algorithm>
#include <set>
#include <string_view>

#include <fmt/format.h>

namespace rl {
namespace {

std::string Quoted(std::string_view s) { return fmt::format("\"{}\"", s); }

std::string Expected(const char* what, const Value& got) {
  return fmt::format("expected {}, got {}", what, got.kindName());
}

// Keys seen in one JSON object, to report repeats.
class KeySet {
 public:
  // Returns false for a key already seen. Only views are stored, which works because the keys
  // belong to the parsed document and stay put while an object is read.
  bool Insert(std::string_view key) {
    if (std::find(keys_.begin(), keys_.end(), key) != keys_.end()) return false;
    keys_.push_back(key);
    return true;
  }

 private:
  std::vector<std::string_view> keys_;
};

enum class EntryKind {
  Object,    // a scene object, a child, or a template's root
  Override,  // the keys applied to a deeper object of an instance
};

class BlueprintReader {
 public:
  BlueprintReader(DataFile& file, const TypeRegistry& registry) : file_(file), registry_(registry) {}

  FileBlueprint Read(bool isTemplate) {
    FileBlueprint blueprint;
    blueprint.isTemplate = isTemplate;
    Node root = file_.root();
    if (!root.value->isObject()) {
      file_.AddProblem(root, Expected("an object", *root.value));
      return blueprint;
    }
    KeySet keys;
    bool hasObject = false;
    file_.ForEachMember(root, [&](const std::string& key, const Node& n) {
      // AddProblem returns void, so this reports the repeat and leaves the lambda at once. The
      // first value of a repeated key is the one kept.
      if (!keys.Insert(key)) return file_.AddProblem(n, "duplicate key " + Quoted(key));
      const char* nameKey = isTemplate ? "template" : "scene";
      if (key == nameKey) {
        if (!n.value->isString()) return file_.AddProblem(n, Expected("a string", *n.value));
        blueprint.name = n.value->asString();
        blueprint.nameLoc = file_.LocOf(n);
      } else if (isTemplate && key == "object") {
        // Set before the entry is read, so an "object" of the wrong kind gets its own problem and
        // not "missing" as well. Either way a template file without problems ends up with exactly
        // one object, which DataLibrary::Verdict relies on.
        hasObject = true;
        ObjectEntry object;
        if (ReadEntry(n, EntryKind::Object, object)) blueprint.objects.push_back(std::move(object));
      } else if (!isTemplate && key == "objects") {
        ReadEntryList(n, blueprint.objects);
      } else {
        file_.AddProblem(n, "unknown key " + Quoted(key));
      }
    });
    if (isTemplate && !hasObject) file_.AddProblem(root, "missing \"object\"");
    blueprint.uses = std::move(uses_);
    return blueprint;
  }

 private:
  void ReadEntryList(const Node& n, std::vector<ObjectEntry>& out) {
    if (!n.value->isList()) return file_.AddProblem(n, Expected("a list", *n.value));
    // An upper bound: entries that are not JSON objects are reported and dropped.
    out.reserve(n.value->asList().size());
    file_.ForEachEntry(n, [&](size_t, const Node& entry) {
      ObjectEntry object;
      if (ReadEntry(entry, EntryKind::Object, object)) out.push_back(std::move(object));
    });
  }

  // False when the entry is not a JSON object at all.
  bool ReadEntry(const Node& n, EntryKind kind, ObjectEntry& out) {
    if (!n.value->isObject()) {
      file_.AddProblem(n, Expected("an object", *n.value));
      return false;
    }
    out.loc = file_.LocOf(n);
    // Overrides are read last: whether they are allowed depends on "template", wherever it stands.
    std::optional<Node> overrides;
    KeySet keys;
    file_.ForEachMember(n, [&](const std::string& key, const Node& m) {
      if (!keys.Insert(key)) return file_.AddProblem(m, "duplicate key " + Quoted(key));
      if (key == "overrides") overrides = m;
      else ReadObjectKey(key, m, kind, out);
    });
    if (overrides) {
      // The kind is tested first because an override never has a templateName (ReadObjectKey
      // refuses it), so the second test would give it the wrong message.
      if (kind == EntryKind::Override) file_.AddProblem(*overrides, "\"overrides\" is not allowed in an override");
      else if (!out.templateName) file_.AddProblem(*overrides, "\"overrides\" needs a \"template\" to apply to");
      else ReadOverrides(*overrides, out);
    }
    if (kind == EntryKind::Object && !out.name) {
      // Kept without a name, so that what is inside is still checked.
      file_.AddProblem(n, "missing \"name\"");
      // Static, so the pointer stays valid after the reader is gone. Every Object entry that is
      // kept therefore has a non-null name; an override may leave it null.
      static const std::string kNoName;
      out.name = &kNoName;
      out.incomplete = true;
    }
    return true;
  }

  // Handles one key for both kinds of entry; the kind matters only for "template". A value that is
  // refused leaves its member unset, so it reads later as if the key had not been written.
  void ReadObjectKey(const std::string& key, const Node& m, EntryKind kind, ObjectEntry& out) {
    const Value& v = *m.value;
    std::string error;
    if (key == "name" || key == "tag" || key == "template") {
      if (!v.isString()) return file_.AddProblem(m, Expected("a string", v));
      if (key == "name") out.name = &v.asString();
      else if (key == "tag") out.tag = &v.asString();
      else if (kind == EntryKind::Override) file_.AddProblem(m, "\"template\" is not allowed in an override");
      else UseTemplate(v.asString(), m, out);
    } else if (key == "layer") {
      int64_t layer;
      if (!field::ReadInt(v, 0, 31, layer, error)) return file_.AddProblem(m, error);
      // The value has passed the 0 to 31 bounds, so narrowing it to int32_t loses nothing.
      out.layer = static_cast<int32_t>(layer);
    } else if (key == "active" || key == "persistent") {
      if (!v.isBool()) return file_.AddProblem(m, Expected("a boolean", v));
      if (key == "active") {
        out.active = v.asBool();
      } else {
        out.persistent = v.asBool();
        // Recorded for false as well as true, so persistentLoc is meaningful whenever persistent
        // is set.
        out.persistentLoc = file_.LocOf(m);
      }
    } else if (key == "position" || key == "rotation" || key == "scale") {
      Vec3 x;
      if (!field::ReadVec3(v, x, error)) return file_.AddProblem(m, error);
      if (key == "position") out.position = x;
      else if (key == "rotation") out.rotation = EulerDegrees(x);
      else out.scale = x;
    } else if (key == "components") {
      ReadComponents(m, out);
    } else if (key == "children") {
      // Children are full objects even inside an override, because ReadEntryList reads them as
      // EntryKind::Object: each needs a name and may use a template of its own.
      ReadEntryList(m, out.children);
    } else {
      file_.AddProblem(m, "unknown key " + Quoted(key));
    }
  }

  void UseTemplate(const std::string& name, const Node& m, ObjectEntry& out) {
    out.templateName = &name;
    out.templateLoc = file_.LocOf(m);
    if (usedNames_.insert(name).second) uses_.push_back({name, out.templateLoc});
  }

  // Called only once templateName is set. The path is kept as written: no template is expanded
  // here, so whether it leads to an object is not known yet.
  void ReadOverrides(const Node& n, ObjectEntry& out) {
    if (!n.value->isObject()) return file_.AddProblem(n, Expected("an object", *n.value));
    file_.ForEachMember(n, [&](const std::string& path, const Node& m) {
      OverrideEntry o;
      o.path = &path;
      o.loc = file_.LocOf(m);
      if (ReadEntry(m, EntryKind::Override, o.keys)) out.overrides.push_back(std::move(o));
    });
  }

  void ReadComponents(const Node& n, ObjectEntry& out) {
    if (!n.value->isList()) return file_.AddProblem(n, Expected("a list", *n.value));
    out.components.reserve(n.value->asList().size());
    file_.ForEachEntry(n, [&](size_t, const Node& entry) {
      ComponentEntry c;
      if (ReadComponent(entry, c)) out.components.push_back(std::move(c));
      else out.incomplete = true;
    });
  }

  // False drops the component: its type is missing or unknown, or it has a repeated or unknown
  // key. A bad "enabled" or a bad field only adds a problem, and the component is kept without it.
  bool ReadComponent(const Node& n, ComponentEntry& out) {
    if (!n.value->isObject()) {
      file_.AddProblem(n, Expected("an object", *n.value));
      return false;
    }
    out.loc = file_.LocOf(n);
    // The type decides which fields exist, wherever "type" stands in the entry.
    const Value* type = n.value->Member("type");
    if (type && type->isString()) out.type = registry_.Find(type->asString());
    bool sound = true;
    KeySet keys;
    file_.ForEachMember(n, [&](const std::string& key, const Node& m) {
      if (!keys.Insert(key)) {
        sound = false;
        return file_.AddProblem(m, "duplicate key " + Quoted(key));
      }
      if (key == "type") {
        if (!m.value->isString()) file_.AddProblem(m, Expected("a string", *m.value));
        else if (!out.type) file_.AddProblem(m, "unknown component type " + Quoted(m.value->asString()));
      } else if (key == "enabled") {
        if (m.value->isBool()) out.enabled = m.value->asBool();
        else file_.AddProblem(m, Expected("a boolean", *m.value));
      } else if (key == "fields") {
        // Without a known type there are no fields to match names against, so only the kind of the
        // value is checked.
        if (out.type) ReadFields(m, out);
        else if (!m.value->isObject()) file_.AddProblem(m, Expected("an object", *m.value));
      } else {
        sound = false;
        file_.AddProblem(m, "unknown key " + Quoted(key));
      }
    });
    // Tests the raw value and not out.type, so a "type" that is present but wrong is not also
    // reported as missing.
    if (!type) file_.AddProblem(n, "missing \"type\"");
    return out.type != nullptr && sound;
  }

  void ReadFields(const Node& n, ComponentEntry& out) {
    if (!n.value->isObject()) return file_.AddProblem(n, Expected("an object", *n.value));
    out.fields.reserve(n.value->asObject().size());
    KeySet keys;
    file_.ForEachMember(n, [&](const std::string& key, const Node& m) {
      if (!keys.Insert(key)) return file_.AddProblem(m, "duplicate key " + Quoted(key));
      const FieldInfo* info = out.type->Field(key);
      if (!info) return file_.AddProblem(m, fmt::format("{} has no field {}", out.type->name, Quoted(key)));
      // Only the field's name has been checked. The value is stored unconverted, with its
      // FieldInfo and place for whoever applies it.
      out.fields.push_back({info, m.value, file_.LocOf(m)});
    });
  }

  DataFile& file_;
  const TypeRegistry& registry_;
  // Shared by the whole walk, so a template named at several depths is still listed once.
  std::set<std::string, std::less<>> usedNames_;
  std::vector<TemplateUse> uses_;
};

}  // namespace

// Makes a new reader for each call, since Read moves uses_ out and usedNames_ would carry over to
// a second file.
FileBlueprint ReadBlueprint(DataFile& file, bool isTemplate, const TypeRegistry& registry) {
  return BlueprintReader(file, registry).Read(isTemplate);
}

// A root that is not an object gives false. A scene's "objects" key does not count, as only
// "template" and "object" are looked up.
bool LooksLikeTemplate(const DataFile& file) {
  const Value& root = *file.root().value;
  return root.isObject() && (root.Member("template") || root.Member("object"));
}

}  // namespace rl
