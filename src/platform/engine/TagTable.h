#pragma once
// The world's tag index: for each tag any object ever had, the list of active objects carrying
// it. Game code asks for a tag by name every frame, so a lookup is a hash of the name and, as a
// rule, one probe of a small open table, all inline at the caller; a tag's list keeps its address
// for the table's lifetime (lookups hand out references to it), and a tag's entry is never removed.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

class GameObject;

class TagTable {
 public:
  using Bucket = std::vector<GameObject*>;

  // The list of `tag`, or null when no object was ever indexed under it.
  const Bucket* Find(std::string_view tag) const {
    const Slot& slot = slots_[SlotOf(tag, Hash(tag))];
    return slot.entry ? &slot.entry->bucket : nullptr;
  }
  Bucket* Find(std::string_view tag) { return const_cast<Bucket*>(static_cast<const TagTable&>(*this).Find(tag)); }
  // The list of `tag`, made empty when missing.
  Bucket& Get(std::string_view tag);
  size_t tagCount() const { return entries_.size(); }
  // Forgets every tag and its list (references to the lists end here).
  void clear();

  // The hash the table keys on. It reads the name a word at a time and never past its end: up to
  // 8 bytes in one or two overlapping loads (tags are short), longer names 8 bytes a step, then
  // their last 8 bytes.
  static uint64_t Hash(std::string_view tag) {
    const char* p = tag.data();
    size_t n = tag.size();
    uint64_t h = static_cast<uint64_t>(n) * 0x9e3779b97f4a7c15ull;
    if (n > 8) {
      for (; n > 8; p += 8, n -= 8) h = Mix(h ^ Load64(p));
      h ^= Load64(p + n - 8);
    } else if (n >= 4) {
      h ^= (Load32(p) << 32) | Load32(p + n - 4);
    } else if (n > 0) {
      h ^= (uint64_t{Byte(p[0])} << 16) | (uint64_t{Byte(p[n / 2])} << 8) | Byte(p[n - 1]);
    }
    return Mix(h);
  }

 private:
  struct Entry {
    std::string tag;
    Bucket bucket;
  };
  struct Slot {
    uint64_t hash = 0;
    Entry* entry = nullptr;  // null: empty; the table never empties a slot
  };

  // The slot holding `tag`, or the empty one it would take.
  size_t SlotOf(std::string_view tag, uint64_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (!slot.entry || (slot.hash == hash && slot.entry->tag == tag)) return i;
    }
  }
  void Grow();

  static uint64_t Load64(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static uint64_t Load32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static unsigned char Byte(char c) { return static_cast<unsigned char>(c); }
  // Spreads every input bit over the word, the low bits (which pick the slot) included.
  static uint64_t Mix(uint64_t x) {
    x ^= x >> 32;
    x *= 0xd6e8feb86659fd93ull;
    x ^= x >> 32;
    return x;
  }

  std::vector<Slot> slots_ = std::vector<Slot>(16);  // a power of two, at most half full
  std::vector<std::unique_ptr<Entry>> entries_;      // owned here so lists never move
};

}  // namespace rl
