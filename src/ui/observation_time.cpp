#include "ui/observation_time.h"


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

std::optional<std::int32_t> AskCustomZone(SideEffects& effects, std::int32_t userTimezone, const NumberFormat& nf) {
  std::string text = ZonePrefill(userTimezone, nf);
  if (!effects.inputBox(kZoneCaption, kZonePrompt, text)) return std::nullopt;
  return ZoneMinutesOfText(text, nf);
}

}  // namespace orbelia
