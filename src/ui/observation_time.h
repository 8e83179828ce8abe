#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "observe/observation.h"
#include "platform/clock.h"
#include "text/angle_text.h"  // ZoneMinutesOfText, TrimText
#include "text/number_format.h"
#include "time/tdatetime.h"

namespace orbelia {

class SideEffects;

// The reading the Now button puts into the editors, milliseconds dropped:
// the local clock in local mode, UTC in GMT mode, and UTC shifted by the
// custom zone in custom-zone mode.
TDateTime NowReading(TimeMode mode, std::int32_t userTimezone, const Clock& clock);

// The custom-zone box's texts.
inline constexpr const char* kZoneCaption = "Custom TimeZone";
inline constexpr const char* kZonePrompt = "Enter new TimeZone (\xC2\xB1 hours)";

// The zone as the box offers it: hours with up to four decimals, so that an
// unchanged OK gives back the same minutes (345 is offered as 5.75).
std::string ZonePrefill(std::int32_t userTimezoneMinutes, const NumberFormat& nf);

// Shows the custom-zone box; the new zone in minutes, or nothing when the
// box was cancelled or left empty. Throws as ZoneMinutesOfText.
std::optional<std::int32_t> AskCustomZone(SideEffects& effects, std::int32_t userTimezone, const NumberFormat& nf);

}  // namespace orbelia
