// The command line's option readers that take numbers and shapes: render's
// --size, --jobs and frame pattern, sky's --date and --days, the LAT,LON
// of --user or a place's name, and the view's --projection and --centre. An accepted value is
// in range and reads back from its own text; a refusal is one line.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "cli/instant.h"
#include "cli/option_values.h"
#include "cli/render.h"
#include "cli/sky.h"
#include "fuzz/fuzz_check.h"
#include "places/gazetteer.h"
#include "render/view_options.h"
#include "platform/fake_clock.h"
#include "sky/sky_text.h"
#include "text/angle_text.h"

using namespace orbelia;

namespace {

void CheckRefusal(const InputError& e) {
  const std::string message = e.what();
  FUZZ_CHECK(!message.empty() && message.find('\n') == std::string::npos);
}

void Size(std::string_view text) {
  MapSizeArg size;
  try {
    size = ParseMapSize(text);
  } catch (const InputError& e) {
    CheckRefusal(e);
    return;
  }
  FUZZ_CHECK(size.width >= 200 && size.width <= 16384 && size.height >= 100 && size.height <= 8192);
  const MapSizeArg again = ParseMapSize(std::to_string(size.width) + "x" + std::to_string(size.height));
  FUZZ_CHECK(again.width == size.width && again.height == size.height);
}

void Jobs(std::string_view text) {
  int jobs = 0;
  try {
    jobs = ParseJobs(text);
  } catch (const InputError& e) {
    CheckRefusal(e);
    return;
  }
  FUZZ_CHECK(jobs >= 1 && jobs <= kMaxJobs);
  FUZZ_CHECK(ParseJobs(std::to_string(jobs)) == jobs);
}

// An accepted pattern names a different file for each frame, and each name
// holds the frame's number.
void FramePattern(std::string_view text) {
  RenderOptions options;
  options.from = "2024-06-21T00:00:00Z";
  options.to = "2024-06-22T00:00:00Z";
  options.stepMs = 600'000;
  options.out = std::string(text);
  bool seriesAccepted = true;
  try {
    CheckRenderOptions(options);
  } catch (const InputError& e) {
    CheckRefusal(e);
    seriesAccepted = false;
  }
  try {
    CheckFramePattern(text);
  } catch (const InputError& e) {
    CheckRefusal(e);
    FUZZ_CHECK(!seriesAccepted);
    return;
  }
  FUZZ_CHECK(seriesAccepted == ImageFormatOf(text).has_value());
  const std::string first = FramePath(text, 0);
  const std::string last = FramePath(text, kMaxFrames - 1);
  FUZZ_CHECK(first != last && first != FramePath(text, 1));
  FUZZ_CHECK(last.find(std::to_string(kMaxFrames - 1)) != std::string::npos);
}

// --date and --days as sky takes them: a date in the first line, the days in
// the rest.
void SkyDays(std::string_view date, std::string_view days, const FakeClock& clock) {
  SkyOptions options;
  if (!date.empty()) options.date = std::string(date);
  options.days = ParseDayCount(days);
  try {
    CheckSkyOptions(options, clock);
  } catch (const InputError& e) {
    CheckRefusal(e);
    return;
  }
  FUZZ_CHECK(options.days >= 1 && options.days <= kMaxSkyDays);
  FUZZ_CHECK(ParseDayCount(std::to_string(options.days)) == options.days);
  if (!options.date) return;
  const SkyDate first = ParseIsoDate(*options.date);
  FUZZ_CHECK(IsoDateText(first) == TrimText(*options.date));
}

void UserPosition(std::string_view text, bool comma) {
  const NumberFormat nf = comma ? CommaFormat() : PointFormat();
  TCoord pos;
  try {
    pos = ParseUserPosition(text, nf);
  } catch (const InputError& e) {
    CheckRefusal(e);
    return;
  }
  FUZZ_CHECK(std::isfinite(pos.Lat) && std::isfinite(pos.Lon));
  FUZZ_CHECK(std::fabs(pos.Lat) <= 180 && std::fabs(pos.Lon) <= 180);
  // A latitude beyond 90 comes from a hemisphere letter of longitude and
  // does not read back as a plain number. Printed to six decimals, the
  // position reads back to the same place.
  if (std::fabs(pos.Lat) > 90) return;
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.6f%c%.6f", static_cast<double>(pos.Lat), comma ? ';' : ',',
                static_cast<double>(pos.Lon));
  std::string again(printed);
  if (comma) {
    for (char& c : again) {
      if (c == '.') c = ',';
    }
  }
  const TCoord back = ParseUserPosition(again, nf);
  FUZZ_CHECK(std::fabs(back.Lat - pos.Lat) <= 1e-4f);
  FUZZ_CHECK(std::fabs(std::remainder(back.Lon - pos.Lon, 360.0f)) <= 1e-4f);
}

// A position or a place's name (--user, --centre, --from, --to): a point
// in range, or a place of the list; a refusal is one line, or at most three
// when it names the candidates of an ambiguous name.
void PlaceName(std::string_view text, bool comma) {
  ResolvedPlace at;
  try {
    at = ResolvePlace(text, comma ? CommaFormat() : PointFormat());
  } catch (const InputError& e) {
    const std::string message = e.what();
    FUZZ_CHECK(!message.empty() && std::count(message.begin(), message.end(), '\n') <= 2);
    return;
  }
  FUZZ_CHECK(std::fabs(at.latDeg) <= 90 && std::fabs(at.lonDeg) <= 180);
  if (at.place) FUZZ_CHECK(at.latDeg == at.place->latDeg && at.lonDeg == at.place->lonDeg);
}

// --projection and --centre read the same text: a projection is one of
// the four names, a centre a followed point or a place on the Earth.
void View(std::string_view text, bool comma) {
  const NumberFormat nf = comma ? CommaFormat() : PointFormat();
  MapView view;
  std::string why;
  if (ReadProjectionOption(text, view, &why)) {
    FUZZ_CHECK(text == ProjectionName(view.projection));
  } else {
    FUZZ_CHECK(why.rfind("--projection ", 0) == 0 && why.find('\n') == std::string::npos);
  }
  view = MapView{};
  if (!ReadCentreOption(text, nf, view, &why)) {
    FUZZ_CHECK(why.rfind("--centre", 0) == 0 && why.find('\n') == std::string::npos);
    FUZZ_CHECK(view.isDefault());
    return;
  }
  if (view.centre != ViewCentre::Point) return;
  FUZZ_CHECK(std::fabs(view.centreLatDeg) <= 90 && std::fabs(view.centreLonDeg) <= 180);
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.6f,%.6f", view.centreLatDeg, view.centreLonDeg);
  MapView again;
  FUZZ_CHECK(ReadCentreOption(printed, PointFormat(), again, nullptr));
  FUZZ_CHECK(std::fabs(again.centreLatDeg - view.centreLatDeg) <= 1e-4);
  FUZZ_CHECK(std::fabs(again.centreLonDeg - view.centreLonDeg) <= 1e-4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t selector = input.byte();
  FakeClock clock(2 * 60);
  if ((selector & 0x40) != 0) {
    View(input.rest(), (selector & 0x80) != 0);
    return 0;
  }
  switch (selector % 5) {
    case 0: Size(input.rest()); break;
    case 1: Jobs(input.rest()); break;
    case 2: FramePattern(input.rest()); break;
    case 3: {
      const std::string_view date = input.line();
      SkyDays(date, input.rest(), clock);
      break;
    }
    default:
      if ((selector & 0x20) != 0) {
        PlaceName(input.rest(), (selector & 0x80) != 0);
      } else {
        UserPosition(input.rest(), (selector & 0x80) != 0);
      }
      break;
  }
  return 0;
}
