#pragma once
// Holds ParseDocument to the JSON library's own parse (ParseWithLibrary): the same verdict, the
// same values of the same kinds, the same lines, or the same message, line and pointer. Shared
// by the unit tests and the differential fuzz target.

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "platform/data/Json.h"
#include "platform/data/JsonDocument.h"

namespace rl::testing_json {

// Equal and of the same kind all the way down (Value's == takes 3 and 3.0 for equal).
inline bool Identical(const Value& a, const Value& b) {
  if (a.storage().index() != b.storage().index()) return false;
  if (a.isList()) {
    const Value::List &x = a.asList(), &y = b.asList();
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
      if (!Identical(x[i], y[i])) return false;
    return true;
  }
  if (a.isObject()) {
    const Value::Object &x = a.asObject(), &y = b.asObject();
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
      if (x[i].first != y[i].first || !Identical(x[i].second, y[i].second)) return false;
    return true;
  }
  return a == b;
}

// Empty when the two parses agree, else what differs.
inline std::string CompareWithLibrary(std::string_view text) {
  JsonDocument doc;
  JsonSyntaxError error;
  const bool ok = ParseDocument(text, doc, error);
  std::vector<ValueLine> lines;
  Value root;
  JsonSyntaxError libraryError;
  const bool libraryOk = ParseWithLibrary(text, &lines, root, libraryError);
  if (ok != libraryOk) return fmt::format("read {}, the library {}", ok ? "it" : "nothing", libraryOk ? "did" : "did not");
  if (!ok) {
    if (error.line != libraryError.line || error.pointer != libraryError.pointer || error.message != libraryError.message)
      return fmt::format("error {}:{}: {} against {}:{}: {}", error.line, error.pointer, error.message, libraryError.line,
                         libraryError.pointer, libraryError.message);
    return doc.lines.empty() ? "" : "lines left after an error";
  }
  if (!Identical(doc.root, root)) return "other values: " + ToJson(doc.root) + " against " + ToJson(root);
  if (doc.lines.size() != lines.size()) return fmt::format("{} lines against {}", doc.lines.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i)
    if (doc.lines[i].line != lines[i].line || doc.lines[i].size != lines[i].size)
      return fmt::format("value {}: line {} size {} against line {} size {}", i, doc.lines[i].line, doc.lines[i].size,
                         lines[i].line, lines[i].size);
  std::optional<Value> plain = ParseJson(text);
  if (!plain || !Identical(*plain, root)) return "ParseJson differs";
  return "";
}

}  // namespace rl::testing_json
