#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "astro/position_engine.h"
#include "places/gazetteer.h"
#include "cli/instant.h"
#include "platform/clock.h"
#include "sky/daily_events.h"
#include "text/number_format.h"

namespace orbelia {

inline constexpr int kMaxSkyDays = 36600;

struct SkyOptions {
  SkyPlace place;
  std::optional<std::string> date;  // YYYY-MM-DD; by default the day of --at, or today
  int days = 1;                     // 1..kMaxSkyDays
  std::optional<std::string> at;    // an INSTANT for the Sun's and Moon's place in the sky
  ReadingMode reading;
  bool json = true;
  bool degreesMinutes = false;  // the place in degrees and minutes (text)
  bool daysGiven = false;       // --days was on the command line
  const PositionEngine* engine = &StandardEngine();  // the Sun's and the Moon's places
  std::optional<Place> named;   // the place that --user named, if it was a name
  std::string zoneName;         // --mode place: the IANA zone the clock passed to RunSky keeps
  std::optional<Place> zonePlace;  // --mode place at a typed point: the nearest place, whose zone it is
};

// "2024-06-21" as a date. Throws InputError naming the text.
SkyDate ParseIsoDate(std::string_view text);

// The zone a reading mode reads dates and times in.
SkyZone ZoneOfReading(const ReadingMode& reading, const Clock& clock);

// Checks the options' texts and ranges before anything is printed. Throws
// InputError with a message that names the option.
void CheckSkyOptions(const SkyOptions& options, const Clock& clock);

// One record per day: JSON Lines or a text block. Returns 0.
int RunSky(const SkyOptions& options, std::ostream& out, const Clock& clock, const NumberFormat& nf);

// One JSON object (no newline), appended to out; now is null without --at.
// nowExtra and extra are further fields ("key":value,... with no comma at
// either end) of the "now" object and of the record.
void AppendSkyJson(std::string& out, const DayEvents& day, const SkyZone& zone, const SkyNow* now,
                   std::string_view nowExtra = {}, std::string_view extra = {});

// Local mean solar time as "hh:mm:ss" with the locale's separator.
std::string MeanSolarTimeText(double hours, const NumberFormat& nf);

}  // namespace orbelia
