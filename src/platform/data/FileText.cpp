/*
 * Reads a file in 64 KiB pieces, stopping once the total would pass the limit, and words byte
 * counts for messages.
 */
#include "platform/data/FileText.h"

#include <fstream>

#include <fmt/format.h>

namespace rl {

FileTextStatus ReadFileText(const std::filesystem::path& path, size_t limit, std::string& text) {
  text.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return FileTextStatus::CannotRead;
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    const auto got = static_cast<size_t>(in.gcount());
    // Tested before appending, so the text never outgrows the limit; a file of exactly that size
    // passes.
    if (text.size() + got > limit) {
      text.clear();
      return FileTextStatus::TooLarge;
    }
    text.append(buffer, got);
  }
  // Reaching the end sets the fail bit too, so only bad() tells a read error.
  return in.bad() ? FileTextStatus::CannotRead : FileTextStatus::Ok;
}

std::string DescribeBytes(size_t bytes) {
  // Only exact multiples get the larger unit: 1536 stays "1536 bytes", 2048 gives "2 KiB".
  if (bytes % (1u << 20) == 0) return fmt::format("{} MiB", bytes >> 20);
  if (bytes % (1u << 10) == 0) return fmt::format("{} KiB", bytes >> 10);
  return fmt::format("{} bytes", bytes);
}

}  // namespace rl
