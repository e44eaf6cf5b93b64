// The one place where the JSON library is used: text to Value (with or without the line of every
// value) and Value to text.
#include "platform/data/Json.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/data/JsonDocument.h"

namespace rl {
namespace {

// Builds a Value bottom-up from a reader's events, each given with the line its value starts on;
// with `lines`, also records those lines. The members of the open containers wait on two stacks,
// so that each list or object is allocated once, at its full size, when it closes.
class ValueBuilder {
 public:
  explicit ValueBuilder(std::vector<ValueLine>* lines)
      : lines_(lines), items_(Scratch().items), members_(Scratch().members) {}
  ValueBuilder(const ValueBuilder&) = delete;
  ValueBuilder& operator=(const ValueBuilder&) = delete;
  ~ValueBuilder() {
    // Left empty for the next parse; a stack grown by an unusually long list is let go.
    items_.clear();
    members_.clear();
    if (items_.capacity() > kKeptScratch) std::vector<Value>().swap(items_);
    if (members_.capacity() > kKeptScratch) std::vector<std::pair<std::string, Value>>().swap(members_);
  }

  void Scalar(Value v, uint32_t line) {
    if (lines_) lines_->push_back({line, 1});
    Add(std::move(v));
  }

  // False, opening nothing, when that would nest deeper than kMaxJsonDepth.
  bool Open(bool isObject, uint32_t line) {
    if (frames_.size() >= kMaxJsonDepth) return false;
    Frame& f = frames_.emplace_back();
    f.isObject = isObject;
    f.start = isObject ? members_.size() : items_.size();
    if (lines_) {
      f.lineIndex = static_cast<uint32_t>(lines_->size());
      lines_->push_back({line, 0});
    }
    return true;
  }

  void Key(std::string&& k) {
    frames_.back().key = std::move(k);
    frames_.back().hasKey = true;
  }

  void Close() {
    Frame& f = frames_.back();
    if (lines_) (*lines_)[f.lineIndex].size = static_cast<uint32_t>(lines_->size() - f.lineIndex);
    Value v;
    if (f.isObject) {
      const auto first = members_.begin() + static_cast<std::ptrdiff_t>(f.start);
      v = Value(Value::Object(std::make_move_iterator(first), std::make_move_iterator(members_.end())));
      members_.erase(first, members_.end());
    } else {
      const auto first = items_.begin() + static_cast<std::ptrdiff_t>(f.start);
      v = Value(Value::List(std::make_move_iterator(first), std::make_move_iterator(items_.end())));
      items_.erase(first, items_.end());
    }
    frames_.pop_back();
    Add(std::move(v));
  }

  // The pointer of the value being read: each open container, then the pending key or index.
  std::string PointerNow() const {
    std::string out;
    for (const Frame& f : frames_) {
      if (f.isObject && !f.hasKey) continue;
      out += '/';
      out += f.isObject ? EscapePointerSegment(f.key) : std::to_string(f.count);
    }
    return out;
  }

  Value TakeRoot() { return std::move(root_); }

 private:
  struct Frame {
    bool isObject = false;
    bool hasKey = false;
    uint32_t lineIndex = 0;
    size_t start = 0;  // where its members begin on their stack
    size_t count = 0;  // members so far
    std::string key;
  };

  void Add(Value&& v) {
    if (frames_.empty()) {
      root_ = std::move(v);
      return;
    }
    Frame& top = frames_.back();
    ++top.count;
    if (top.isObject) {
      members_.emplace_back(std::move(top.key), std::move(v));
      top.hasKey = false;
    } else {
      items_.push_back(std::move(v));
    }
  }

  // The two stacks, kept per thread from one parse to the next: a parse then allocates only what
  // it returns, and freeing a document leaves no stack-sized hole for the allocator to hand back
  // to the system and fault in again.
  struct Stacks {
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> members;
  };
  static constexpr size_t kKeptScratch = 16 * 1024;  // members per stack kept between parses
  static Stacks& Scratch() {
    thread_local Stacks stacks;
    return stacks;
  }

  std::vector<ValueLine>* lines_;
  std::vector<Frame> frames_;
  std::vector<Value>& items_;
  std::vector<std::pair<std::string, Value>>& members_;
  Value root_;
};

// An iterator over the text that publishes how far the parser has read, so that the events can
// tell the line of each value as it arrives.
class TrackedChar {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackedChar() = default;
  TrackedChar(const char* p, const char** readTo) : p_(p), readTo_(readTo) {}
  reference operator*() const { return *p_; }
  TrackedChar& operator++() {
    *readTo_ = ++p_;
    return *this;
  }
  TrackedChar operator++(int) {
    TrackedChar before = *this;
    ++*this;
    return before;
  }
  friend bool operator==(const TrackedChar& a, const TrackedChar& b) { return a.p_ == b.p_; }

 private:
  const char* p_ = nullptr;
  const char** readTo_ = nullptr;
};

// Splits "[json.exception.parse_error.101] parse error at line 2, column 1: what" into its line
// and "what"; `fallbackLine` when the text has another shape.
void SplitParserMessage(std::string_view what, uint32_t fallbackLine, uint32_t& line, std::string& message) {
  line = fallbackLine;
  message = std::string(what);
  size_t at = what.find("at line ");
  if (at == std::string_view::npos) return;
  uint32_t n = 0;
  size_t i = at + 8;
  for (; i < what.size() && what[i] >= '0' && what[i] <= '9'; ++i) n = n * 10 + static_cast<uint32_t>(what[i] - '0');
  if (n > 0) line = n;
  size_t colon = what.find(": ", i);
  if (colon != std::string_view::npos) message = std::string(what.substr(colon + 2));
}

// The JSON library's parser as a reader: the values with their lines, and on bad text the
// library's message, line and the pointer of the value being read.
class LibraryEvents {
 public:
  LibraryEvents(const char* begin, const char* const* readTo, ValueBuilder& builder)
      : begin_(begin), scanned_(begin), readTo_(readTo), builder_(builder) {}

  bool null() { return Scalar(Value()); }
  bool boolean(bool b) { return Scalar(Value(b)); }
  bool number_integer(int64_t i) { return Scalar(Value(i)); }
  bool number_unsigned(uint64_t u) {
    // Beyond int64 a whole number is kept as a double.
    return Scalar(u <= static_cast<uint64_t>(INT64_MAX) ? Value(static_cast<int64_t>(u))
                                                        : Value(static_cast<double>(u)));
  }
  bool number_float(double d, const std::string&) { return Scalar(Value(d)); }
  bool string(std::string& s) { return Scalar(Value(std::move(s))); }
  bool binary(nlohmann::json::binary_t&) { return false; }  // JSON text has no binary values
  bool start_object(size_t) { return Open(true); }
  bool start_array(size_t) { return Open(false); }
  bool key(std::string& k) {
    builder_.Key(std::move(k));
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& ex) {
    failed_ = true;
    SplitParserMessage(ex.what(), LineNow(), error_.line, error_.message);
    error_.pointer = builder_.PointerNow();
    return false;
  }

  bool failed() const { return failed_; }
  const JsonSyntaxError& error() const { return error_; }

 private:
  // The line of the value just read. The parser has read the value's last character, or, after a
  // number, one more (which may be the newline ending the line).
  uint32_t LineNow() {
    const char* upto = *readTo_;
    while (scanned_ < upto) {
      const void* nl = std::memchr(scanned_, '\n', static_cast<size_t>(upto - scanned_));
      if (!nl) {
        scanned_ = upto;
        break;
      }
      ++newlines_;
      scanned_ = static_cast<const char*>(nl) + 1;
    }
    bool endsAtNewline = upto > begin_ && upto[-1] == '\n';
    return 1 + newlines_ - (endsAtNewline ? 1 : 0);
  }

  bool Scalar(Value v) {
    builder_.Scalar(std::move(v), LineNow());
    return true;
  }

  bool Open(bool isObject) {
    const uint32_t line = LineNow();
    if (builder_.Open(isObject, line)) return true;
    failed_ = true;
    error_ = {line, builder_.PointerNow(), fmt::format("nesting deeper than {} levels", kMaxJsonDepth)};
    return false;
  }

  bool Close() {
    builder_.Close();
    return true;
  }

  const char* begin_;
  const char* scanned_;
  uint32_t newlines_ = 0;
  const char* const* readTo_;
  ValueBuilder& builder_;
  bool failed_ = false;
  JsonSyntaxError error_;
};

// The parser takes a NUL byte for the end of the text and would ignore whatever follows it.
bool FindNul(std::string_view text, JsonSyntaxError& error) {
  const size_t at = text.find('\0');
  if (at == std::string_view::npos) return false;
  const auto newlines = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
  error = {static_cast<uint32_t>(1 + newlines), std::string(), "a NUL byte, which JSON text never holds"};
  return true;
}

void WriteJson(const Value& v, std::string& out);

void WriteString(const std::string& s, std::string& out) {
  out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class F>
void WriteReal(F x, std::string& out) {
  if (!std::isfinite(x)) {
    out += "null";  // JSON has no NaN or infinity
    return;
  }
  fmt::format_to(std::back_inserter(out), "{}", x);
}

void WriteJson(const Value& v, std::string& out) {
  const Value::Storage& s = v.storage();
  switch (s.index()) {
    case 0: out += "null"; break;
    case 1: out += std::get<bool>(s) ? "true" : "false"; break;
    case 2: fmt::format_to(std::back_inserter(out), "{}", std::get<int64_t>(s)); break;
    case 3: WriteReal(std::get<float>(s), out); break;
    case 4: WriteReal(std::get<double>(s), out); break;
    case 5: WriteString(std::get<std::string>(s), out); break;
    case 6: {
      out += '[';
      bool first = true;
      for (const Value& item : std::get<Value::List>(s)) {
        if (!first) out += ',';
        first = false;
        WriteJson(item, out);
      }
      out += ']';
      break;
    }
    default: {
      out += '{';
      bool first = true;
      for (const auto& [key, item] : std::get<Value::Object>(s)) {
        if (!first) out += ',';
        first = false;
        WriteString(key, out);
        out += ':';
        WriteJson(item, out);
      }
      out += '}';
      break;
    }
  }
}

// One JSON value from `text` through the library's SAX parser, with the line of every value when
// `lines` is given; on bad text the library's message, its line and the pointer of the value
// being read.
bool Parse(std::string_view text, std::vector<ValueLine>* lines, Value& root, JsonSyntaxError& error) {
  if (lines) lines->clear();
  if (FindNul(text, error)) return false;
  if (lines) lines->reserve(text.size() / 8);
  const char* readTo = text.data();
  ValueBuilder builder(lines);
  LibraryEvents events(text.data(), &readTo, builder);
  TrackedChar first(text.data(), &readTo), last(text.data() + text.size(), &readTo);
  const bool ok = nlohmann::json::sax_parse(first, last, &events);
  if (!ok || events.failed()) {
    error = events.error();
    if (lines) lines->clear();
    return false;
  }
  root = builder.TakeRoot();
  return true;
}

}  // namespace

std::string EscapePointerSegment(std::string_view segment) {
  std::string out;
  out.reserve(segment.size());
  for (char c : segment) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

bool ParseDocument(std::string_view text, JsonDocument& out, JsonSyntaxError& error) {
  return Parse(text, &out.lines, out.root, error);
}

std::optional<Value> ParseJson(std::string_view text, std::string* error) {
  Value root;
  JsonSyntaxError e;
  if (!Parse(text, nullptr, root, e)) {
    if (error) *error = fmt::format("line {}: {}", e.line, e.message);
    return std::nullopt;
  }
  return root;
}

std::string ToJson(const Value& value) {
  std::string out;
  WriteJson(value, out);
  return out;
}

}  // namespace rl
