#pragma once
// A hint to the memory that the cache line holding an address is wanted soon. A frame's walks
// over thousands of objects name the ones a few places ahead, so that their cache misses overlap
// instead of each waiting for the one before. It never faults, whatever the address.

namespace rl {

inline void Prefetch(const void* p) { __builtin_prefetch(p); }

}  // namespace rl
