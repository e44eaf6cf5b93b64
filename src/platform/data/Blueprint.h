#pragma once
// What a scene or template file says, checked for known keys, value kinds, component types and
// field names, before any template is expanded. Values are pointers into the file's parsed
// values, which outlive the entries. Internal to the data layer.

#include <optional>
#include <string>
#include <vector>

#include "platform/data/DataFile.h"
#include "platform/data/Registry.h"

namespace rl {

struct FieldEntry {
  const FieldInfo* info = nullptr;
  const Value* value = nullptr;
  Loc loc;
};

struct ComponentEntry {
  const TypeInfo* type = nullptr;
  std::optional<bool> enabled;
  std::vector<FieldEntry> fields;
  Loc loc;
};

struct OverrideEntry;

// One object entry. Unset optionals keep the defaults, or what the template gives.
struct ObjectEntry {
  Loc loc;
  const std::string* templateName = nullptr;  // an instance of this template
  Loc templateLoc;
  const std::string* name = nullptr;
  const std::string* tag = nullptr;
  std::optional<int32_t> layer;
  std::optional<bool> active;
  std::optional<bool> persistent;
  Loc persistentLoc;
  std::optional<Vec3> position;
  std::optional<Quat> rotation;
  std::optional<Vec3> scale;
  bool incomplete = false;  // a component entry was left out for a problem
  std::vector<ComponentEntry> components;
  std::vector<ObjectEntry> children;
  std::vector<OverrideEntry> overrides;
};

// A deeper object of an instance, named by its path below the instance root.
struct OverrideEntry {
  const std::string* path = nullptr;
  Loc loc;
  ObjectEntry keys;
};

// A template named somewhere in a file, for following includes.
struct TemplateUse {
  std::string name;
  Loc loc;
};

struct FileBlueprint {
  bool isTemplate = false;
  std::string name;  // the "scene" or "template" name; empty when not written
  Loc nameLoc;
  std::vector<ObjectEntry> objects;  // a template file has exactly one, its root
  std::vector<TemplateUse> uses;     // first use of each template, in file order
};

// Reads a scene file (`isTemplate` false) or a template file. Every problem is added to `file`;
// entries with problems are left out and the rest is read on.
FileBlueprint ReadBlueprint(DataFile& file, bool isTemplate, const TypeRegistry& registry);

// Whether a parsed file looks like a template file (a "template" or "object" key at the top).
bool LooksLikeTemplate(const DataFile& file);

}  // namespace rl
