#pragma once
// Reading a whole input file (scene, template, script) with a size limit, so that
// a huge file or an endless one (/dev/zero) is refused instead of filling the memory.

#include <cstddef>
#include <filesystem>
#include <string>

namespace rl {

inline constexpr size_t kMaxDataFileBytes = 16u << 20;  // a scene or template file
inline constexpr size_t kMaxScriptBytes = 16u << 20;    // a scenario script
inline constexpr size_t kMaxReplayBytes = 64u << 20;    // a recorded run (about 16 hours of play)

enum class FileTextStatus { Ok, CannotRead, TooLarge };

// Reads at most `limit` bytes of `path` into `text`; TooLarge when there is more.
FileTextStatus ReadFileText(const std::filesystem::path& path, size_t limit, std::string& text);

// "16 MiB": a limit in words, for messages.
std::string DescribeBytes(size_t bytes);

}  // namespace rl
