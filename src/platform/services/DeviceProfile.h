#pragma once
// The device profile: what the simulated phone services answer (which apps are installed,
// sign-in and report outcomes, dialog answers, ad fill, latencies...). It is a JSON object with
// one member per service section; each service's module declares its own section type and
// checks it (docs/device-profile.md):
//
//   struct PackagesSection {
//     static constexpr std::string_view kName = "packages";
//     std::vector<std::string> installed;            // defaults are the member initialisers
//     void Read(const ProfileNode& node) { node.Object({"installed"}); node.Read("installed", installed); }
//   };
//   schema.Add<PackagesSection>();
//   ... profile.Get<PackagesSection>().installed
//
// A problem is one line "file:line: json-pointer: message", as scene data reports them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/data/Value.h"

namespace rl {

struct JsonDocument;

// Device profiles larger than this are refused before they are parsed.
inline constexpr size_t kMaxDeviceProfileBytes = 1 << 20;
// The longest latency or viewing time a profile may give: "never" in practice (30,000 years),
// and still a time the service stand-ins' clocks add to without losing the frame.
inline constexpr double kMaxProfileSeconds = 1e12;

// Where a profile's values came from, for the problems found in it.
struct ProfileSource {
  std::string where;                       // "assets/config/device.json", or "x.scenario:4: device"
  const JsonDocument* document = nullptr;  // with the line of every value; null for a patched profile
};

// One value of the profile being checked, with its place. The Read functions of a member leave
// `out` as it is (the section's default) when the member is absent, and report a member of the
// wrong kind as a problem, also leaving `out` alone.
class ProfileNode {
 public:
  ProfileNode(const Value& value, const ProfileSource& source, std::vector<std::string>& problems, uint32_t index = 0,
              std::string pointer = {})
      : value_(&value), source_(&source), problems_(&problems), index_(index), pointer_(std::move(pointer)) {}

  const Value& value() const { return *value_; }
  const std::string& pointer() const { return pointer_; }
  void Problem(std::string_view message) const;

  // True when the value is an object; every member not in `known` is a problem (a misspelt
  // setting must not pass silently). A non-object is one problem.
  bool Object(std::initializer_list<std::string_view> known) const;
  // A member, or empty when absent.
  std::optional<ProfileNode> Member(std::string_view key) const;
  void ForEachMember(const std::function<void(const std::string& key, const ProfileNode& member)>& fn) const;
  void ForEachEntry(const std::function<void(size_t position, const ProfileNode& entry)>& fn) const;

  void Read(std::string_view key, bool& out) const;
  void Read(std::string_view key, std::string& out) const;
  void Read(std::string_view key, std::vector<std::string>& out) const;
  // Seconds of latency or duration: a finite number from 0 up.
  void ReadSeconds(std::string_view key, double& out) const;
  // One of `choices`.
  void ReadChoice(std::string_view key, std::string& out, std::initializer_list<std::string_view> choices) const;
  // A repeating pattern of `choices`: a non-empty list, or one choice standing for a list of one.
  void ReadPattern(std::string_view key, std::vector<std::string>& out,
                   std::initializer_list<std::string_view> choices) const;

 private:
  const Value* value_;
  const ProfileSource* source_;
  std::vector<std::string>* problems_;
  uint32_t index_;       // into the document's lines
  std::string pointer_;  // JSON pointer, "" for the root
};

// Each call of the entry of a repeating pattern: entry `count % size`.
inline const std::string& PatternEntry(const std::vector<std::string>& pattern, uint64_t count) {
  return pattern[count % pattern.size()];
}

// The sections a profile may hold.
class DeviceProfileSchema {
 public:
  // `T` has `static constexpr std::string_view kName`, default member values, and
  // `void Read(const ProfileNode&)` that checks its section and reads it into itself.
  template <class T>
  void Add() {
    entries_.push_back({std::string(T::kName), std::type_index(typeid(T)), [](const ProfileNode* node) {
                          auto section = std::make_shared<T>();
                          if (node) section->Read(*node);
                          return std::shared_ptr<const void>(std::move(section));
                        }});
  }

 private:
  friend class DeviceProfile;
  struct Entry {
    std::string name;
    std::type_index type;
    std::function<std::shared_ptr<const void>(const ProfileNode*)> read;  // null node: absent, defaults
  };
  std::vector<Entry> entries_;
};

// The profile of one run: its checked sections, changed during the run by merge patches. Main
// thread only.
class DeviceProfile {
 public:
  // Every section at its defaults.
  explicit DeviceProfile(const DeviceProfileSchema& schema);
  ~DeviceProfile();
  DeviceProfile(const DeviceProfile&) = delete;
  DeviceProfile& operator=(const DeviceProfile&) = delete;

  // Reads and checks a profile file; false with every problem in `problems` (the profile then
  // stays as it was). Files over kMaxDeviceProfileBytes, text that is not exactly one JSON
  // object, duplicate keys, unknown sections and bad settings are problems.
  bool Load(const std::filesystem::path& file, std::vector<std::string>& problems);
  // The same for text in memory; `name` names it in problems.
  bool LoadText(std::string_view text, const std::string& name, std::vector<std::string>& problems);
  // Applies a JSON merge patch (RFC 7386: members replace, null removes, objects merge). A
  // patched profile that does not check is refused whole, its problems named `where`.
  bool Patch(const Value& patch, const std::string& where, std::vector<std::string>& problems);

  // The current settings of a section the schema declared.
  template <class T>
  const T& Get() const {
    return *static_cast<const T*>(Find(std::type_index(typeid(T))));
  }
  // The profile as JSON, after every patch.
  const Value& value() const { return value_; }

  // Called after every successful Load or Patch, in subscription order.
  using ListenerId = uint64_t;
  ListenerId Subscribe(std::function<void()> changed);
  void Unsubscribe(ListenerId id);

 private:
  bool Check(const Value& root, const ProfileSource& source, std::vector<std::string>& problems);
  void Notify();
  const void* Find(std::type_index type) const;

  const DeviceProfileSchema& schema_;
  Value value_ = Value(Value::Object{});
  std::vector<std::shared_ptr<const void>> sections_;  // in schema order
  std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
  ListenerId nextListener_ = 1;
};

// RFC 7386 merge patch of `target` by `patch`, in time linear in their members.
void ApplyMergePatch(Value& target, const Value& patch);

// The first key that appears twice in one object of `v`, as "<pointer>: duplicate key \"k\"";
// none when every object's keys differ. A patch is held to this as a profile file is.
std::optional<std::string> FindDuplicateKey(const Value& v, const std::string& pointer = "");

}  // namespace rl
