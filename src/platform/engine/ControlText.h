#pragma once
// Characters that change how text shows rather than showing themselves: the C0 controls, DEL,
// the C1 controls (U+0080 to U+009F) and the bidirectional formatting characters (U+061C,
// U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), which can make text, a link say, read as
// something else. Text is UTF-8; bytes that are not UTF-8 are not controls here.

#include <cstddef>
#include <string_view>

namespace rl {

struct ControlCharacter {
  size_t bytes = 0;  // its length at the place asked about; 0: no control character there
  char32_t code = 0;
};

ControlCharacter ControlCharacterAt(std::string_view text, size_t at);
bool HoldsControlCharacter(std::string_view text);

}  // namespace rl
