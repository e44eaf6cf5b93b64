/*
 * Loads one data file and keeps its problems and the places they point at. Load reads the text and
 * passes it to LoadText, which parses it into doc_. While a reader walks the values, ChildPointer
 * adds a link for each place, and PointerText follows the links back to the root when a sorted
 * problem list is built.
 */
#include "platform/data/DataFile.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/data/FileText.h"

namespace rl {

std::string Problem::Text() const {
  // The whole document has the empty pointer; "/" reads better in a message.
  return fmt::format("{}:{}: {}: {}", file, line, pointer.empty() ? "/" : pointer, message);
}

bool DataFile::Load() {
  std::string text;
  switch (ReadFileText(path_, kMaxDataFileBytes, text)) {
    case FileTextStatus::Ok: return LoadText(text);
    case FileTextStatus::CannotRead: AddProblem(Loc{}, "cannot read the file"); return false;
    case FileTextStatus::TooLarge:
      AddProblem(Loc{}, fmt::format("the file is larger than {}, the limit of a scene or template file",
                                    DescribeBytes(kMaxDataFileBytes)));
      return false;
  }
  return false;
}

bool DataFile::LoadText(std::string_view text) {
  JsonSyntaxError error;
  if (!ParseDocument(text, doc_, error)) {
    // The parser spells its pointer out itself.
    problems_.push_back({Loc{error.line, -1}, std::move(error.pointer), std::move(error.message)});
    return false;
  }
  return true;
}

PointerId DataFile::ChildPointer(PointerId parent, const std::string& key) {
  // Keeps the address of the key, so the key must be one inside the parsed values and not a
  // temporary. Link 0 is the root, so the first child gets id 1.
  links_.push_back({parent, 0, &key});
  return static_cast<PointerId>(links_.size() - 1);
}

PointerId DataFile::ChildPointer(PointerId parent, size_t position) {
  links_.push_back({parent, static_cast<uint32_t>(position), nullptr});
  return static_cast<PointerId>(links_.size() - 1);
}

// Collects the links from the leaf up, then writes them in reverse: position 2 below key "objects"
// below the root gives "/objects/2". The root itself gives an empty string.
std::string DataFile::PointerText(PointerId id) const {
  std::vector<PointerId> chain;
  for (PointerId p = id; p > kRootPointer && static_cast<size_t>(p) < links_.size();
       p = links_[static_cast<size_t>(p)].parent)
    chain.push_back(p);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Link& link = links_[static_cast<size_t>(*it)];
    out += '/';
    out += link.key ? EscapePointerSegment(*link.key) : std::to_string(link.position);
  }
  return out;
}

void DataFile::AddProblem(Loc at, std::string message, bool warning) {
  if (warning) warnings_.push_back({at, {}, "warning: " + message});
  else problems_.push_back({at, {}, std::move(message)});
}

std::vector<Problem> DataFile::Sorted(const std::vector<Pending>& list) const {
  std::vector<Problem> out;
  out.reserve(list.size());
  for (const Pending& p : list)
    out.push_back({path_, p.at.line, p.at.pointer < 0 ? p.pointerText : PointerText(p.at.pointer), p.message});
  // Stable, so problems on the same line stay in the order they were found.
  std::stable_sort(out.begin(), out.end(), [](const Problem& a, const Problem& b) { return a.line < b.line; });
  return out;
}

}  // namespace rl
