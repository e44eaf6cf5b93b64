/*
 * Loads, checks and patches a JSON settings profile and hands out each declared section as a typed
 * object. Load reads a file and passes its text to LoadText, which parses it, refuses duplicate
 * keys and calls Check; Patch merges into a copy of the current value and calls the same Check.
 * Check lets every schema entry read its section through ProfileNode, which adds problems to a
 * shared list instead of stopping at the first. Only a run that adds no problems replaces the
 * sections and the value, after which the listeners are told.
 */
#include "platform/services/DeviceProfile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "platform/data/JsonDocument.h"

namespace rl {
namespace {

std::string Quoted(std::string_view text) { return fmt::format("\"{}\"", text); }

std::string ChoiceList(std::initializer_list<std::string_view> choices) {
  std::string out;
  for (std::string_view c : choices) out += (out.empty() ? "" : ", ") + Quoted(c);
  return out;
}

bool IsChoice(const Value& v, std::initializer_list<std::string_view> choices) {
  // The kind is tested first, so a number or null is simply not a choice. The match is exact,
  // including case.
  return v.isString() && std::find(choices.begin(), choices.end(), v.asString()) != choices.end();
}

// The size in values of the value at `index` of the document (1 without a document).
uint32_t SizeAt(const JsonDocument* doc, uint32_t index) {
  // A patched profile has no document, so the indexes summed from this are not real places there;
  // Problem prints no line in that case and never uses them.
  return doc && index < doc->lines.size() ? doc->lines[index].size : 1;
}

uint32_t LineAt(const JsonDocument& doc, uint32_t index) {
  return index < doc.lines.size() ? doc.lines[index].line : 1;
}

// Duplicate keys are refused anywhere in the profile: the parser keeps both, and which of them
// a section would read is not something an author should have to know.
void FindDuplicates(const Value& v, const JsonDocument& doc, uint32_t index, const std::string& pointer,
                    const std::string& where, std::vector<std::string>& problems) {
  // Values are numbered parent first, so the first child follows its container and each next one
  // lies a whole subtree further on. In {"a": [1, 2], "b": 3} the root is 0, "a" is 1 with size 3,
  // and "b" is 1 + 3 = 4.
  uint32_t child = index + 1;
  if (v.isObject()) {
    // Each key's first place: one look-up a member, so that a large object stays linear.
    std::unordered_map<std::string_view, uint32_t> first;
    for (const auto& [key, member] : v.asObject()) {
      std::string memberPointer = pointer + "/" + EscapePointerSegment(key);
      // emplace keeps the existing entry when the key is taken, so a third copy is also reported
      // against the line of the first.
      auto [seen, added] = first.emplace(key, child);
      if (!added)
        problems.push_back(fmt::format("{}:{}: {}: duplicate key {} (first at line {})", where, LineAt(doc, child),
                                       memberPointer, Quoted(key), LineAt(doc, seen->second)));
      // A duplicate's value is searched as well, so that problems inside it come out in the same
      // pass.
      FindDuplicates(member, doc, child, memberPointer, where, problems);
      child += SizeAt(&doc, child);
    }
  } else if (v.isList()) {
    const Value::List& entries = v.asList();
    for (size_t i = 0; i < entries.size(); ++i) {
      FindDuplicates(entries[i], doc, child, pointer + "/" + std::to_string(i), where, problems);
      child += SizeAt(&doc, child);
    }
  }
}

}  // namespace

// Depth first, in document order: a key is tested before its value is entered, and the search ends
// at the first repeat. It needs no JsonDocument, so it works on values that have no line numbers.
std::optional<std::string> FindDuplicateKey(const Value& v, const std::string& pointer) {
  if (v.isObject()) {
    std::unordered_set<std::string_view> keys;
    for (const auto& [key, member] : v.asObject()) {
      std::string memberPointer = pointer + "/" + EscapePointerSegment(key);
      if (!keys.insert(key).second) return fmt::format("{}: duplicate key {}", memberPointer, Quoted(key));
      if (std::optional<std::string> inner = FindDuplicateKey(member, memberPointer)) return inner;
    }
  } else if (v.isList()) {
    const Value::List& entries = v.asList();
    for (size_t i = 0; i < entries.size(); ++i)
      if (std::optional<std::string> inner = FindDuplicateKey(entries[i], pointer + "/" + std::to_string(i)))
        return inner;
  }
  return std::nullopt;
}

// --- ProfileNode ---------------------------------------------------------------------------------

void ProfileNode::Problem(std::string_view message) const {
  // The root's pointer is empty, which would leave a gap in the message, so it is shown as "/".
  std::string pointer = pointer_.empty() ? "/" : pointer_;
  if (source_->document)
    problems_->push_back(
        fmt::format("{}:{}: {}: {}", source_->where, LineAt(*source_->document, index_), pointer, message));
  else problems_->push_back(fmt::format("{}: {}: {}", source_->where, pointer, message));
}

// The result speaks only of the value's kind. Unknown members are reported but still give true, so
// a section can go on to read its known settings and report their problems too.
bool ProfileNode::Object(std::initializer_list<std::string_view> known) const {
  if (!value_->isObject()) {
    Problem(fmt::format("expected an object, got {}", value_->kindName()));
    return false;
  }
  ForEachMember([&](const std::string& key, const ProfileNode& member) {
    if (std::find(known.begin(), known.end(), key) == known.end())
      member.Problem(known.size() ? fmt::format("unknown setting {} (known: {})", Quoted(key), ChoiceList(known))
                                  : fmt::format("unknown setting {}", Quoted(key)));
  });
  return true;
}

// Gives the first member with this key, counting the document index past the members before it. A
// value that is not an object gives none without a problem, so it looks like an absent member;
// Object is what reports it.
std::optional<ProfileNode> ProfileNode::Member(std::string_view key) const {
  if (!value_->isObject()) return std::nullopt;
  uint32_t index = index_ + 1;
  for (const auto& [k, v] : value_->asObject()) {
    if (k == key) return ProfileNode(v, *source_, *problems_, index, pointer_ + "/" + EscapePointerSegment(k));
    index += SizeAt(source_->document, index);
  }
  return std::nullopt;
}

// The node passed to fn is a temporary, so fn must copy it to keep it beyond the call. Every node
// also points to the value, source and problem list of its parent, which must outlive it.
void ProfileNode::ForEachMember(const std::function<void(const std::string&, const ProfileNode&)>& fn) const {
  if (!value_->isObject()) return;
  uint32_t index = index_ + 1;
  for (const auto& [k, v] : value_->asObject()) {
    fn(k, ProfileNode(v, *source_, *problems_, index, pointer_ + "/" + EscapePointerSegment(k)));
    index += SizeAt(source_->document, index);
  }
}

void ProfileNode::ForEachEntry(const std::function<void(size_t, const ProfileNode&)>& fn) const {
  if (!value_->isList()) return;
  uint32_t index = index_ + 1;
  const Value::List& entries = value_->asList();
  for (size_t i = 0; i < entries.size(); ++i) {
    fn(i, ProfileNode(entries[i], *source_, *problems_, index, pointer_ + "/" + std::to_string(i)));
    index += SizeAt(source_->document, index);
  }
}

void ProfileNode::Read(std::string_view key, bool& out) const {
  std::optional<ProfileNode> m = Member(key);
  if (!m) return;
  if (!m->value().isBool()) return m->Problem(fmt::format("expected true or false, got {}", m->value().kindName()));
  out = m->value().asBool();
}

void ProfileNode::Read(std::string_view key, std::string& out) const {
  std::optional<ProfileNode> m = Member(key);
  if (!m) return;
  if (!m->value().isString()) return m->Problem(fmt::format("expected a string, got {}", m->value().kindName()));
  out = m->value().asString();
}

void ProfileNode::Read(std::string_view key, std::vector<std::string>& out) const {
  std::optional<ProfileNode> m = Member(key);
  if (!m) return;
  if (!m->value().isList()) return m->Problem(fmt::format("expected a list of strings, got {}", m->value().kindName()));
  // Collected aside so that one bad entry leaves the default whole, while every bad entry is still
  // reported. An empty list is accepted here, unlike in ReadPattern.
  std::vector<std::string> read;
  bool ok = true;
  m->ForEachEntry([&](size_t, const ProfileNode& entry) {
    if (!entry.value().isString()) {
      entry.Problem(fmt::format("expected a string, got {}", entry.value().kindName()));
      ok = false;
    } else {
      read.push_back(entry.value().asString());
    }
  });
  if (ok) out = std::move(read);
}

void ProfileNode::ReadSeconds(std::string_view key, double& out) const {
  std::optional<ProfileNode> m = Member(key);
  if (!m) return;
  const Value& v = m->value();
  if (!v.isNumber()) return m->Problem(fmt::format("expected a number of seconds, got {}", v.kindName()));
  double seconds = v.asDouble();
  // NaN would pass both range comparisons, so isfinite has to catch it. Both 0 and the maximum
  // itself are allowed.
  if (!std::isfinite(seconds) || seconds < 0.0 || seconds > kMaxProfileSeconds)
    return m->Problem(fmt::format("expected a number of seconds from 0 to {:g}, got {}", kMaxProfileSeconds, seconds));
  out = seconds;
}

void ProfileNode::ReadChoice(std::string_view key, std::string& out,
                             std::initializer_list<std::string_view> choices) const {
  std::optional<ProfileNode> m = Member(key);
  if (!m) return;
  if (!IsChoice(m->value(), choices)) return m->Problem(fmt::format("expected one of {}", ChoiceList(choices)));
  out = m->value().asString();
}

void ProfileNode::ReadPattern(std::string_view key, std::vector<std::string>& out,
                              std::initializer_list<std::string_view> choices) const {
  std::optional<ProfileNode> m = Member(key);
  if (!m) return;
  const Value& v = m->value();
  if (v.isString()) {
    if (!IsChoice(v, choices)) return m->Problem(fmt::format("expected one of {}", ChoiceList(choices)));
    out = {v.asString()};
    return;
  }
  // PatternEntry takes the count modulo the list's size, so an empty list must never get through.
  // With two entries, counts 0, 1 and 2 pick the first, the second and the first again.
  if (!v.isList() || v.asList().empty())
    return m->Problem(
        fmt::format("expected a non-empty list of {} (repeated in turn), or one of them", ChoiceList(choices)));
  std::vector<std::string> read;
  bool ok = true;
  m->ForEachEntry([&](size_t, const ProfileNode& entry) {
    if (!IsChoice(entry.value(), choices)) {
      entry.Problem(fmt::format("expected one of {}", ChoiceList(choices)));
      ok = false;
    } else {
      read.push_back(entry.value().asString());
    }
  });
  if (ok) out = std::move(read);
}

// --- DeviceProfile -------------------------------------------------------------------------------

DeviceProfile::DeviceProfile(const DeviceProfileSchema& schema) : schema_(schema) {
  // A null node makes each reader return its defaults. sections_ runs parallel to the schema's
  // entries and Find relies on that, so all sections must be added to the schema before a profile
  // is built from it. The schema is held by reference and must outlive the profile.
  for (const auto& entry : schema_.entries_) sections_.push_back(entry.read(nullptr));
}

DeviceProfile::~DeviceProfile() = default;

bool DeviceProfile::Load(const std::filesystem::path& file, std::vector<std::string>& problems) {
  const std::string name = file.string();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problems.push_back(fmt::format("{}:1: /: cannot read the file", name));
    return false;
  }
  // Read at most one byte past the limit: a device file or a pipe must not fill the memory.
  std::string text(kMaxDeviceProfileBytes + 1, '\0');
  // A file shorter than the buffer sets the stream's eof and fail bits, which is the normal case
  // here; only bad() means that reading itself broke.
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) {
    problems.push_back(fmt::format("{}:1: /: cannot read the file", name));
    return false;
  }
  // Drops the unused rest of the buffer, which would otherwise reach the parser as NUL characters.
  text.resize(static_cast<size_t>(in.gcount()));
  // The extra byte tells the cases apart: a file of exactly 1,048,576 bytes passes, and one byte
  // more is refused however long the file goes on.
  if (text.size() > kMaxDeviceProfileBytes) {
    problems.push_back(fmt::format("{}:1: /: larger than {} bytes; a device profile is a small JSON object", name,
                                   kMaxDeviceProfileBytes));
    return false;
  }
  return LoadText(text, name, problems);
}

bool DeviceProfile::LoadText(std::string_view text, const std::string& name, std::vector<std::string>& problems) {
  JsonDocument doc;
  JsonSyntaxError error;
  if (!ParseDocument(text, doc, error)) {
    problems.push_back(fmt::format("{}:{}: {}: not JSON: {}", name, error.line,
                                   error.pointer.empty() ? "/" : error.pointer, error.message));
    return false;
  }
  ProfileSource source{name, &doc};
  // The caller's list may already hold problems from elsewhere, so success is judged by growth and
  // not by emptiness.
  size_t before = problems.size();
  // Runs before Check because Member finds only the first of two equal keys, and the second would
  // go unread.
  FindDuplicates(doc.root, doc, 0, "", name, problems);
  if (problems.size() > before) return false;
  if (!Check(doc.root, source, problems)) return false;
  // Moved only now, since the nodes used by Check point into doc.root.
  value_ = std::move(doc.root);
  Notify();
  return true;
}

bool DeviceProfile::Patch(const Value& patch, const std::string& where, std::vector<std::string>& problems) {
  // Merging into a copy keeps the current profile intact if the result is refused. A patch that is
  // not an object replaces the whole copy, and Check then turns it down.
  Value patched = value_;
  ApplyMergePatch(patched, patch);
  if (!Check(patched, ProfileSource{where, nullptr}, problems)) return false;
  value_ = std::move(patched);
  Notify();
  return true;
}

// More than a test: on success it also replaces sections_. Its callers must then store the
// matching value_ before they call Notify, so that listeners see both in step.
bool DeviceProfile::Check(const Value& root, const ProfileSource& source, std::vector<std::string>& problems) {
  size_t before = problems.size();
  ProfileNode node(root, source, problems);
  if (!root.isObject()) {
    node.Problem(fmt::format("a device profile is a JSON object, got {}", root.kindName()));
    return false;
  }
  node.ForEachMember([&](const std::string& key, const ProfileNode& member) {
    bool known = std::any_of(schema_.entries_.begin(), schema_.entries_.end(),
                             [&](const DeviceProfileSchema::Entry& e) { return e.name == key; });
    if (!known) {
      std::string names;
      for (const auto& e : schema_.entries_) names += (names.empty() ? "" : ", ") + Quoted(e.name);
      member.Problem(fmt::format("unknown section {} (known: {})", Quoted(key), names.empty() ? "none" : names));
    }
  });
  // Each reader starts from a fresh section, so a setting missing from the new root goes back to
  // its default and does not keep its earlier value. All sections are read even after an unknown
  // one, to report everything at once.
  std::vector<std::shared_ptr<const void>> sections;
  for (const auto& entry : schema_.entries_) {
    std::optional<ProfileNode> member = node.Member(entry.name);
    sections.push_back(entry.read(member ? &*member : nullptr));
  }
  if (problems.size() > before) return false;
  // Frees the old sections, so a reference obtained from Get is good only until the next
  // successful Load or Patch.
  sections_ = std::move(sections);
  return true;
}

void DeviceProfile::Notify() {
  // Copied: a listener may subscribe or unsubscribe while it is told.
  auto listeners = listeners_;
  // Because of the copy, a listener removed during this round is still called in it, and one added
  // during it first hears of the next change.
  for (const auto& [id, fn] : listeners) fn();
}

const void* DeviceProfile::Find(std::type_index type) const {
  for (size_t i = 0; i < schema_.entries_.size(); ++i)
    if (schema_.entries_[i].type == type) return sections_[i].get();
  // A section no module declared is a fault of the program, not of the profile.
  throw std::logic_error("device profile: a section was read that the schema does not declare");
}

DeviceProfile::ListenerId DeviceProfile::Subscribe(std::function<void()> changed) {
  // Ids count up from 1 and are not reused, so a stale id cannot remove a later listener. The new
  // listener is not called for the current state.
  listeners_.emplace_back(nextListener_, std::move(changed));
  return nextListener_++;
}

void DeviceProfile::Unsubscribe(ListenerId id) {
  // An unknown id does nothing, and the remaining listeners keep their order.
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
                   listeners_.end());
}

// Patching {"a": 1, "b": 2} with {"a": null, "c": {"d": null, "e": 3}} gives {"b": 2, "c": {"e":
// 3}}. Lists are not merged: like any patch that is not an object, they replace the target whole.
void ApplyMergePatch(Value& target, const Value& patch) {
  if (!patch.isObject()) {
    target = patch;
    return;
  }
  if (!target.isObject()) target = Value(Value::Object{});
  Value::Object members = target.asObject();
  // Each member's place, and the removed ones marked and dropped at the end: one look-up a patch
  // member, so that a patch of many members applies in linear time.
  std::unordered_map<std::string, size_t> at;
  at.reserve(members.size() + patch.asObject().size());
  for (size_t i = 0; i < members.size(); ++i) at.emplace(members[i].first, i);
  std::vector<bool> removed(members.size(), false);
  for (const auto& [key, change] : patch.asObject()) {
    auto it = at.find(key);
    // A member marked as removed still has its place in the index, so the mark must be checked
    // before it counts as present.
    const bool present = it != at.end() && !removed[it->second];
    if (change.isNull()) {
      if (present) removed[it->second] = true;
    } else if (present) {
      ApplyMergePatch(members[it->second].second, change);
    } else {
      // Merging into an empty value, rather than copying the change, is what strips those nulls at
      // every depth of nested objects.
      Value added;
      ApplyMergePatch(added, change);  // nulls inside a new member are dropped too
      if (it != at.end()) {
        // Removed earlier in this patch and added again: it goes to the end, as a new member.
        it->second = members.size();
      } else {
        at.emplace(key, members.size());
      }
      members.emplace_back(key, std::move(added));
      // removed must grow with members, as both are indexed by the same position.
      removed.push_back(false);
    }
  }
  Value::Object kept;
  kept.reserve(members.size());
  // Walking in position order keeps the surviving members as they stood, with new ones after them
  // in patch order.
  for (size_t i = 0; i < members.size(); ++i)
    if (!removed[i]) kept.push_back(std::move(members[i]));
  target = Value(std::move(kept));
}

}  // namespace rl
