#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace orbelia {

// The clock of one IANA zone ("Europe/Oslo"), read from the system's tz
// database (TZif files under /usr/share/zoneinfo, or $TZDIR): its
// transitions, and past the last one the zone's rule for every later year,
// so daylight saving is right in any year. Offsets are whole minutes east,
// as the program's other clocks give them. The current instant and the
// tick count come from the system clock.
class ZoneClock final : public Clock {
 public:
  // The zone of that name, loaded once and kept for the life of the
  // program (safe to call from any thread); null when the name is not a
  // zone of the database.
  static const ZoneClock* Named(std::string_view zone);

  // A zone from the bytes of a TZif file; null when they do not read.
  static std::unique_ptr<ZoneClock> FromTzif(std::string name, std::string_view bytes);

  const std::string& name() const { return name_; }

  TDateTime localNow() const override;
  TDateTime utcNow() const override;
  std::int32_t offsetAtUtc(std::int64_t utcMs) const override;
  std::uint32_t tickCount() const override;

  // A POSIX TZ rule ("CET-1CEST,M3.5.0,M10.5.0/3") as the zone's rule
  // after its last transition.
  struct PosixRule {
    struct Date {
      char kind = 'M';  // 'J': Julian day 1..365 without Feb 29, 'D': day 0..365, 'M': month.week.weekday
      int month = 0;    // 1..12 (kind M)
      int week = 0;     // 1..5, 5 = the last (kind M)
      int dayOfYear = 0;  // kind J or D; the weekday 0..6 (Sunday) for kind M
      std::int32_t timeS = 7200;  // local time of the change, seconds (may be negative or past 24 h)
    };
    std::int32_t stdOffsetS = 0;  // seconds east
    std::int32_t dstOffsetS = 0;  // seconds east
    bool hasDst = false;
    Date start;  // daylight time begins (in standard time)
    Date end;    // daylight time ends (in daylight time)

    std::int32_t offsetAtUnix(std::int64_t unixS) const;  // seconds east
  };
  // False when the text is not such a rule.
  static bool ParsePosixRule(std::string_view text, PosixRule& rule);

 private:
  ZoneClock() = default;

  std::string name_;
  std::vector<std::int64_t> transitions_;     // Unix seconds, ascending
  std::vector<std::int32_t> offsetsAfter_;    // seconds east from each transition
  std::int32_t offsetBefore_ = 0;             // seconds east before the first transition
  bool hasRule_ = false;
  PosixRule rule_;
};

}  // namespace orbelia
