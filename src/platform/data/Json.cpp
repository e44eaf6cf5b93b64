// The one place where the JSON library is used: text to Value (with or without the line of every
// value) and Value to text.
#include "platform/data/Json.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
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

// The reader for well-formed text: straight over the bytes, counting lines as it skips space
// (JSON strings hold no raw newline). It accepts exactly what the JSON library's parser accepts
// and builds the same values; at anything else it stops, and the library reads the text again to
// give its own message and place.
class FastReader {
 public:
  FastReader(std::string_view text, ValueBuilder& builder)
      : p_(text.data()), end_(text.data() + text.size()), builder_(builder) {}

  bool Read() {
    // A byte-order mark is the library's to skip.
    if (p_ < end_ && static_cast<unsigned char>(*p_) == 0xEF) return false;
    SkipSpace();
    if (!ReadValue()) return false;
    SkipSpace();
    return p_ == end_;
  }

 private:
  void SkipSpace() {
    while (p_ < end_) {
      const char c = *p_;
      if (c == '\n') ++line_;
      else if (c != ' ' && c != '\t' && c != '\r') return;
      ++p_;
    }
  }

  bool At(char c) const { return p_ < end_ && *p_ == c; }

  bool ReadValue() {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return ReadObject();
      case '[': return ReadList();
      case '"': {
        std::string s;
        if (!ReadString(s)) return false;
        builder_.Scalar(Value(std::move(s)), line_);
        return true;
      }
      case 't': return ReadWord("true", Value(true));
      case 'f': return ReadWord("false", Value(false));
      case 'n': return ReadWord("null", Value());
      default: return ReadNumber();
    }
  }

  // A list or an object: the opening bracket, then members read by `member` (which reads the key
  // too, in an object), each followed by a comma or the closing bracket.
  template <class ReadMember>
  bool ReadContainer(bool isObject, char close, ReadMember member) {
    if (!builder_.Open(isObject, line_)) return false;
    ++p_;
    SkipSpace();
    bool more = !At(close);
    while (more) {
      if (!member()) return false;
      SkipSpace();
      more = At(',');
      if (more) {
        ++p_;
        SkipSpace();
      } else if (!At(close)) {
        return false;
      }
    }
    ++p_;
    builder_.Close();
    return true;
  }

  bool ReadObject() {
    return ReadContainer(true, '}', [this] {
      if (!At('"')) return false;
      std::string key;
      if (!ReadString(key)) return false;
      builder_.Key(std::move(key));
      SkipSpace();
      if (!At(':')) return false;
      ++p_;
      SkipSpace();
      return ReadValue();
    });
  }

  bool ReadList() {
    return ReadContainer(false, ']', [this] { return ReadValue(); });
  }

  bool ReadWord(std::string_view word, Value v) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) return false;
    p_ += word.size();
    builder_.Scalar(std::move(v), line_);
    return true;
  }

  bool Digits() {
    const char* from = p_;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    return p_ > from;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, converted as the library converts it.
  bool ReadNumber() {
    const char* from = p_;
    if (At('-')) ++p_;
    if (At('0')) ++p_;
    else if (p_ == end_ || *p_ < '1' || *p_ > '9' || !Digits()) return false;
    bool whole = true;
    if (At('.')) {
      whole = false;
      ++p_;
      if (!Digits()) return false;
    }
    if (At('e') || At('E')) {
      whole = false;
      ++p_;
      if (At('+') || At('-')) ++p_;
      if (!Digits()) return false;
    }
    char digits[64];
    const size_t n = static_cast<size_t>(p_ - from);
    if (n >= sizeof digits) return false;
    std::memcpy(digits, from, n);
    digits[n] = '\0';
    char* stop = nullptr;
    if (whole) {
      errno = 0;
      if (*from == '-') {
        const long long i = std::strtoll(digits, &stop, 10);
        if (errno == 0) {
          builder_.Scalar(Value(static_cast<int64_t>(i)), line_);
          return true;
        }
      } else {
        const unsigned long long u = std::strtoull(digits, &stop, 10);
        if (errno == 0) {
          // Beyond int64 a whole number is kept as a double.
          builder_.Scalar(u <= static_cast<unsigned long long>(INT64_MAX) ? Value(static_cast<int64_t>(u))
                                                                           : Value(static_cast<double>(u)),
                          line_);
          return true;
        }
      }
    }
    if (const char point = DecimalPoint(); point != '.')
      std::replace(digits, digits + n, '.', point);
    const double d = std::strtod(digits, &stop);
    if (!std::isfinite(d)) return false;  // the library reports the overflow
    builder_.Scalar(Value(d), line_);
    return true;
  }

  // The library reads numbers in the C library's locale, as strtod does.
  static char DecimalPoint() {
    const std::lconv* conv = std::localeconv();
    return conv == nullptr || conv->decimal_point == nullptr ? '.' : *conv->decimal_point;
  }

  static bool Hex4(const char* p, uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = p[i];
      uint32_t d;
      if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
      else return false;
      out = out * 16 + d;
    }
    return true;
  }

  static void AppendUtf8(uint32_t cp, std::string& out) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // The length of the well-formed UTF-8 sequence at `p` (its lead byte at least 0x80), 0 if none.
  size_t Utf8Length(const char* p) const {
    const auto byte = [&](size_t i) { return p + i < end_ ? static_cast<unsigned char>(p[i]) : 0u; };
    const auto in = [&](size_t i, unsigned lo, unsigned hi) { return byte(i) >= lo && byte(i) <= hi; };
    const unsigned lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
    if (lead == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF)
      return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (lead == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
    if (lead == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (lead >= 0xF1 && lead <= 0xF3) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    if (lead == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    return 0;
  }

  bool ReadString(std::string& out) {
    const char* from = ++p_;
    // Most strings are plain ASCII without escapes: one copy.
    while (p_ < end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.assign(from, p_);
        ++p_;
        return true;
      }
      if (c == '\\' || c < 0x20 || c >= 0x80) break;
      ++p_;
    }
    out.assign(from, p_);
    while (p_ < end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        const size_t n = Utf8Length(p_);
        if (n == 0) return false;
        out.append(p_, n);
        p_ += n;
        continue;
      }
      if (c != '\\') {
        out += static_cast<char>(c);
        ++p_;
        continue;
      }
      if (end_ - p_ < 2) return false;
      switch (p_[1]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t cp = 0;
          if (end_ - p_ < 6 || !Hex4(p_ + 2, cp)) return false;
          p_ += 6;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low surrogate alone
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t low = 0;
            if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u' || !Hex4(p_ + 2, low) || low < 0xDC00 || low > 0xDFFF)
              return false;
            p_ += 6;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(cp, out);
          continue;
        }
        default: return false;
      }
      p_ += 2;
    }
    return false;
  }

  const char* p_;
  const char* end_;
  uint32_t line_ = 1;
  ValueBuilder& builder_;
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

// The JSON library's parser as a reader, for the text the fast reader stops at: the same values
// and lines, and on bad text the library's message, line and the pointer of the value being read.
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

// One JSON value from `text`, with the line of every value when `lines` is given.
bool Parse(std::string_view text, std::vector<ValueLine>* lines, Value& root, JsonSyntaxError& error) {
  if (lines) lines->clear();
  if (FindNul(text, error)) return false;
  if (lines) lines->reserve(text.size() / 8);
  {
    ValueBuilder builder(lines);
    if (FastReader(text, builder).Read()) {
      root = builder.TakeRoot();
      return true;
    }
  }
  // Not text the fast reader takes: the library's parser decides, and words its message.
  if (lines) lines->clear();
  return ParseWithLibrary(text, lines, root, error);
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

bool ParseWithLibrary(std::string_view text, std::vector<ValueLine>* lines, Value& root, JsonSyntaxError& error) {
  if (lines) lines->clear();
  if (FindNul(text, error)) return false;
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
