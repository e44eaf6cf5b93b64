/*
 * Splits one path part into name and index, and writes a part so that it reads back as the same
 * name and index.
 */
#include "platform/engine/ObjectPath.h"

#include <charconv>

#include <fmt/format.h>

namespace rl {

PathStep ParsePathStep(std::string_view part) {
  if (part.size() >= 3 && part.back() == ']') {
    const size_t open = part.rfind('[');
    if (open != std::string_view::npos && open > 0) {
      size_t index = 0;
      const char* first = part.data() + open + 1;
      const char* last = part.data() + part.size() - 1;
      auto [end, error] = std::from_chars(first, last, index);
      // "gun[1x]" parses 1 without error but stops at x, so end != last and the whole part stays a
      // name.
      if (error == std::errc() && end == last && first != last) return {part.substr(0, open), index, true};
    }
  }
  return {part, 0, false};
}

std::string WriteStep(std::string_view name, size_t namesakesBefore) {
  if (namesakesBefore == 0 && !ParsePathStep(name).indexed) return std::string(name);
  return fmt::format("{}[{}]", name, namesakesBefore);
}

}  // namespace rl
