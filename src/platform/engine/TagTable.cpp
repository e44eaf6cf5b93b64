/*
 * Adds tags to a linearly probed table whose slots point at separately owned entries, so growth
 * never moves a list.
 */
#include "platform/engine/TagTable.h"

namespace rl {

TagTable::Bucket& TagTable::Get(std::string_view tag) {
  const uint64_t hash = Hash(tag);
  size_t i = SlotOf(tag, hash);
  if (slots_[i].entry) return slots_[i].entry->bucket;
  // The ninth tag doubles 16 slots to 32, which makes the index found above stale.
  if (2 * (entries_.size() + 1) > slots_.size()) {
    Grow();
    i = SlotOf(tag, hash);
  }
  entries_.push_back(std::make_unique<Entry>(Entry{std::string(tag), {}}));
  slots_[i] = Slot{hash, entries_.back().get()};
  return entries_.back()->bucket;
}

void TagTable::clear() {
  slots_.assign(16, Slot{});
  entries_.clear();
}

void TagTable::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.size() * 2, Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.entry) continue;
    // Stored tags are distinct, so the first empty slot serves without comparing names.
    size_t i = slot.hash & mask;
    while (slots_[i].entry) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace rl
