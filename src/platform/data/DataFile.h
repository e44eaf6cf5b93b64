#pragma once
// One scene or template file as the loader sees it: its parsed values with their lines, the JSON
// pointers of the places it names, and the problems found in it. Internal to the data layer.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/JsonDocument.h"

namespace rl {

using PointerId = int32_t;
inline constexpr PointerId kRootPointer = 0;

// A place in a file: the line of a value and its JSON pointer.
struct Loc {
  uint32_t line = 1;
  PointerId pointer = kRootPointer;
};

// A problem, ready to print as "file:line: pointer: message".
struct Problem {
  std::string file;
  uint32_t line = 1;
  std::string pointer;
  std::string message;

  std::string Text() const;
};

class DataFile;

// A value of a file with its place, for walking the file's structure.
struct Node {
  const Value* value = nullptr;
  uint32_t index = 0;  // into the document's lines
  PointerId pointer = kRootPointer;
};

class DataFile {
 public:
  // `path` is how messages name the file.
  explicit DataFile(std::string path) : path_(std::move(path)) {}
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // Reads and parses the file at `path_`; false with the problem recorded when it can't.
  bool Load();
  // Parses `text` as the file's content (for files made in memory).
  bool LoadText(std::string_view text);

  const std::string& path() const { return path_; }
  Node root() const { return {&doc_.root, 0, kRootPointer}; }
  uint32_t LineOf(const Node& n) const { return n.index < doc_.lines.size() ? doc_.lines[n.index].line : 1; }
  Loc LocOf(const Node& n) const { return {LineOf(n), n.pointer}; }

  // Calls fn(key, member node) for each member of an object node, in file order.
  template <class Fn>
  void ForEachMember(const Node& object, Fn&& fn) {
    uint32_t index = object.index + 1;
    for (const auto& [key, value] : object.value->asObject()) {
      fn(key, Node{&value, index, ChildPointer(object.pointer, key)});
      index += SizeAt(index);
    }
  }
  // Calls fn(position, entry node) for each entry of a list node.
  template <class Fn>
  void ForEachEntry(const Node& list, Fn&& fn) {
    uint32_t index = list.index + 1;
    const Value::List& entries = list.value->asList();
    for (size_t i = 0; i < entries.size(); ++i) {
      fn(i, Node{&entries[i], index, ChildPointer(list.pointer, i)});
      index += SizeAt(index);
    }
  }

  // Pointers are stored as links to their parent, and spelt out only for problems.
  PointerId ChildPointer(PointerId parent, const std::string& key);
  PointerId ChildPointer(PointerId parent, size_t position);
  std::string PointerText(PointerId id) const;

  // Problems are kept with the file; `Problems()` gives them sorted by line.
  // A warning is kept apart: it never makes the file unsound (see FieldProblem::warning).
  void AddProblem(Loc at, std::string message, bool warning = false);
  void AddProblem(const Node& at, std::string message) { AddProblem(LocOf(at), std::move(message)); }
  bool hasProblems() const { return !problems_.empty(); }
  std::vector<Problem> Problems() const { return Sorted(problems_); }
  // Their messages start with "warning: ".
  std::vector<Problem> Warnings() const { return Sorted(warnings_); }

 private:
  struct Link {
    PointerId parent;
    uint32_t position;
    const std::string* key;  // null for a list position; points into the parsed values
  };
  struct Pending {
    Loc at;  // a pointer of -1 means `pointerText` spells it
    std::string pointerText;
    std::string message;
  };
  uint32_t SizeAt(uint32_t index) const { return index < doc_.lines.size() ? doc_.lines[index].size : 1; }

  std::string path_;
  JsonDocument doc_;
  std::vector<Link> links_{Link{-1, 0, nullptr}};
  std::vector<Problem> Sorted(const std::vector<Pending>& list) const;

  std::vector<Pending> problems_;
  std::vector<Pending> warnings_;
};

}  // namespace rl
