/*
 * Recognises, at a given byte of UTF-8 text, a control or bidirectional formatting character by
 * the length its lead byte announces, and scans whole strings with that test.
 */
#include "platform/engine/ControlText.h"

namespace rl {
namespace {

bool IsBidiControl(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool Continuation(std::string_view text, size_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

}  // namespace

ControlCharacter ControlCharacterAt(std::string_view text, size_t at) {
  if (at >= text.size()) return {};
  const auto b0 = static_cast<unsigned char>(text[at]);
  if (b0 < 0x20 || b0 == 0x7f) return {1, b0};
  if ((b0 & 0xE0) == 0xC0 && Continuation(text, at + 1)) {
    const char32_t c = (char32_t(b0 & 0x1F) << 6) | (static_cast<unsigned char>(text[at + 1]) & 0x3F);
    // U+0085 is the bytes C2 85: 2 << 6 gives 0x80, and the low six bits of 85 add 5.
    if (c >= 0x80 && c <= 0x9F) return {2, c};
    if (c == 0x061C) return {2, c};
    return {};
  }
  if ((b0 & 0xF0) == 0xE0 && Continuation(text, at + 1) && Continuation(text, at + 2)) {
    const char32_t c = (char32_t(b0 & 0x0F) << 12) | (char32_t(static_cast<unsigned char>(text[at + 1]) & 0x3F) << 6) |
                       (static_cast<unsigned char>(text[at + 2]) & 0x3F);
    if (IsBidiControl(c)) return {3, c};
  }
  return {};
}

bool HoldsControlCharacter(std::string_view text) {
  // Stepping by bytes is enough: a continuation byte (0x80 to 0xBF) matches no branch of
  // ControlCharacterAt, so the inside of a longer character is never reported.
  for (size_t i = 0; i < text.size(); ++i)
    if (ControlCharacterAt(text, i).bytes) return true;
  return false;
}

}  // namespace rl
