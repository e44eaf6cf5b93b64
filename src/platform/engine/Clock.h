#pragma once
// The device's local date and time. By default the machine's own clock; a run can fix the start
// (headless runs do), after which the clock advances with the run's unscaled time.

#include <optional>
#include <string>
#include <string_view>

namespace rl {

struct LocalDateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;

  // "YYYY-MM-DDTHH:MM:SS"; empty when the text is not a valid date and time.
  static std::optional<LocalDateTime> Parse(std::string_view text);
  std::string ToString() const;
  // Seconds since 1970-01-01T00:00:00 of the same (local) calendar.
  long long ToSeconds() const;
  static LocalDateTime FromSeconds(long long seconds);
  friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
};

class DeviceClock {
 public:
  void UseSystemTime() { fixed_.reset(); }
  void SetStart(LocalDateTime start) {
    fixed_ = start;
    elapsedMicros_ = 0;
  }
  // Called by the world once per frame with the real frame time, counted in whole microseconds
  // so that frame times like 0.02 s (not exact as floats) add up to whole seconds on time.
  void Advance(double unscaledSeconds);
  LocalDateTime Now() const;

 private:
  std::optional<LocalDateTime> fixed_;
  long long elapsedMicros_ = 0;
};

}  // namespace rl
