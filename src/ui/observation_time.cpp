#include "ui/observation_time.h"

#include <cmath>
#include <limits>

#include "text/angle_text.h"
#include "text/number_text.h"
#include "time/convert_error.h"
#include "ui/side_effects.h"

namespace orbelia {

TDateTime NowReading(TimeMode mode, std::int32_t userTimezone, const Clock& clock) {
  TDateTime t = 0;
  switch (mode) {
    case TimeMode::Local: t = clock.localNow(); break;
    case TimeMode::Gmt: t = clock.utcNow(); break;
    case TimeMode::User: t = ShiftMs(clock.utcNow(), std::int64_t{userTimezone} * 60'000); break;
  }
  DateTimeFields f = SplitDateTime(t);
  f.millisecond = 0;
  return FromMsTimeLine(MsTimeLineOf(f));
}

std::string ZonePrefill(std::int32_t userTimezoneMinutes, const NumberFormat& nf) {
  return FormatUpToFourDecimals(static_cast<Extended>(userTimezoneMinutes) / 60, nf);
}

std::string_view TrimText(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

std::optional<std::int32_t> ZoneMinutesOfText(std::string_view text, const NumberFormat& nf) {
  const std::string_view trimmed = TrimText(text);
  if (trimmed.empty()) return std::nullopt;
  const std::string normalized = NormalizeDecimalSeparator(trimmed, nf);
  const Extended minutes = std::nearbyint(StrToFloat(normalized, nf) * 60);
  if (!(std::fabs(minutes) <= std::numeric_limits<std::int32_t>::max())) {
    throw ConvertError("'" + normalized + "' is not a valid floating point value");
  }
  return static_cast<std::int32_t>(minutes);
}

std::optional<std::int32_t> AskCustomZone(SideEffects& effects, std::int32_t userTimezone, const NumberFormat& nf) {
  std::string text = ZonePrefill(userTimezone, nf);
  if (!effects.inputBox(kZoneCaption, kZonePrompt, text)) return std::nullopt;
  return ZoneMinutesOfText(text, nf);
}

}  // namespace orbelia
