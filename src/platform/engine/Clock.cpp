/*
 * Converts between calendar fields, their text and a count of seconds, and runs the device clock
 * on top of that. With a fixed start, Now turns the start into seconds, adds the whole seconds
 * gathered by Advance, and goes back through FromSeconds; without one it reads the machine's local
 * time and the gathered time plays no part.
 */
#include "platform/engine/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

namespace rl {
namespace {
namespace chr = std::chrono;

// Takes exactly `digits` decimal digits off the front of `text`. On failure neither `text` nor
// `out` is changed.
bool TakeNumber(std::string_view& text, size_t digits, int& out) {
  if (text.size() < digits) return false;
  int v = 0;
  for (size_t i = 0; i < digits; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  text.remove_prefix(digits);
  return true;
}

bool TakeChar(std::string_view& text, char c) {
  if (text.empty() || text[0] != c) return false;
  text.remove_prefix(1);
  return true;
}
}  // namespace

std::optional<LocalDateTime> LocalDateTime::Parse(std::string_view text) {
  LocalDateTime t;
  // The || chain runs left to right, each step eating its piece of `text`, so the last test
  // refuses anything left over. Widths are exact: "2024-3-05" fails at the month, where "3-" is
  // not two digits.
  if (!TakeNumber(text, 4, t.year) || !TakeChar(text, '-') || !TakeNumber(text, 2, t.month) || !TakeChar(text, '-') ||
      !TakeNumber(text, 2, t.day) || !TakeChar(text, 'T') || !TakeNumber(text, 2, t.hour) || !TakeChar(text, ':') ||
      !TakeNumber(text, 2, t.minute) || !TakeChar(text, ':') || !TakeNumber(text, 2, t.second) || !text.empty())
    return std::nullopt;
  chr::year_month_day ymd{chr::year{t.year}, chr::month{static_cast<unsigned>(t.month)},
                          chr::day{static_cast<unsigned>(t.day)}};
  // ok() knows month lengths and leap years, so 2023-02-29 is refused; so is a leap second, 60.
  if (!ymd.ok() || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  return t;
}

std::string LocalDateTime::ToString() const {
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

long long LocalDateTime::ToSeconds() const {
  chr::sys_days d{chr::year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                      std::chrono::day{static_cast<unsigned>(day)}}};
  return static_cast<long long>(d.time_since_epoch().count()) * 86400LL + hour * 3600LL + minute * 60LL + second;
}

LocalDateTime LocalDateTime::FromSeconds(long long seconds) {
  // Days round down, not towards zero, which keeps `rest` within 0 to 86399 before 1970 too: -1
  // gives day -1 and rest 86399, that is 1969-12-31T23:59:59.
  long long days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  long long rest = seconds - days * 86400;
  chr::year_month_day ymd{chr::sys_days{chr::days{days}}};
  LocalDateTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest % 3600 / 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

namespace {
// Far past the calendar's last second (about 31,700 years), well inside a long long: the clock
// stops at the end of year 9999 instead of overflowing when frame times are absurd.
constexpr long long kMaxElapsedMicros = 1'000'000'000'000'000'000LL;
}  // namespace

void DeviceClock::Advance(double unscaledSeconds) {
  if (!std::isfinite(unscaledSeconds)) return;
  // The limits are tested in doubles before the integer sum, so that sum cannot overflow. A
  // negative step turns the clock back.
  const double micros = unscaledSeconds * 1e6;
  const double target = static_cast<double>(elapsedMicros_) + micros;
  const double limit = static_cast<double>(kMaxElapsedMicros);
  if (target >= limit) elapsedMicros_ = kMaxElapsedMicros;
  else if (target <= -limit) elapsedMicros_ = -kMaxElapsedMicros;
  else elapsedMicros_ += std::llround(micros);
}

LocalDateTime DeviceClock::Now() const {
  if (fixed_) {
    long long micros = elapsedMicros_;
    // Rounds down as FromSeconds does: -1 microsecond counts as -1 second.
    long long whole = micros >= 0 ? micros / 1000000 : -((-micros + 999999) / 1000000);
    // The clamp keeps the year within 1 to 9999, the four digits that Parse can read back.
    static const long long first = LocalDateTime{1, 1, 1, 0, 0, 0}.ToSeconds();
    static const long long last = LocalDateTime{9999, 12, 31, 23, 59, 59}.ToSeconds();
    return LocalDateTime::FromSeconds(std::clamp(fixed_->ToSeconds() + whole, first, last));
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace rl
