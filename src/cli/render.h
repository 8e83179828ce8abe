#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "astro/coord.h"
#include "cli/instant.h"
#include "places/gazetteer.h"
#include "platform/clock.h"
#include "render/map.h"
#include "render/map_view.h"
#include "render/night.h"
#include "render/night_names.h"
#include "text/number_format.h"

namespace orbelia {

enum class ImageFormat { Jpeg, Png };

// By the file name's extension (.jpg, .jpeg, .png; any case).
std::optional<ImageFormat> ImageFormatOf(std::string_view path);

// "90s", "10m", "1h", "1d" as milliseconds. Throws InputError.
std::int64_t ParseDuration(std::string_view text);

// "3840x2160" as width and height, within 200x100 ... 16384x8192. Throws
// InputError.
struct MapSizeArg {
  int width = 1000;
  int height = 500;
};
MapSizeArg ParseMapSize(std::string_view text);

// A number of threads, 1 ... kMaxJobs. Throws InputError.
inline constexpr int kMaxJobs = 256;
int ParseJobs(std::string_view text);

// A frame path pattern holds exactly one decimal conversion (%d, %5d,
// %05d) and may hold %% for a percent sign. Throws InputError otherwise.
void CheckFramePattern(std::string_view pattern);
std::string FramePath(std::string_view pattern, std::int64_t index);

struct RenderOptions {
  ReadingMode reading;
  std::optional<std::string> at;  // one frame; now when absent
  std::optional<std::string> from;  // with to and stepMs: a series of frames
  std::optional<std::string> to;
  std::int64_t stepMs = 0;
  std::string out;  // a file, or a frame pattern for a series
  MapSizeArg size;
  int jobs = 0;  // threads that render; 0: one per processor
  std::int64_t everyMs = 0;  // > 0: render the present moment to out again and again
  bool degreeLines = true;
  bool timeZoneLines = false;
  bool terminator = true;
  bool phase = true;
  bool degreeMinutes = false;
  std::optional<TCoord> user;
  NightStyle night = NightStyle::None;
  MapFit fit = MapFit::Stretch;  // for sizes that are not 2:1
  bool twilightLines = false;
  bool eclipse = false;  // the Moon's shadow while an eclipse is under way
  MapView view;  // the projection and its centre; sun and moon follow each frame
  bool textRow = true;  // the time and the Sun's and the Moon's positions along the top
  bool credits = true;  // the program's name and home page at the top left
  bool cities = false;          // the largest places that fit, with their local times
  std::optional<MapPath> path;  // the great-circle path between two places
};

// "FROM:TO": two places (LAT,LON or names, as ResolvePlace reads them) as
// the ends of a path. A name with a colon of its own is found by trying
// each colon in turn; where the text holds more than one, a side longer
// than kMaxPlaceTextBytes (blanks at its ends aside) is not tried, so the
// time grows with the length of the text and no faster. Throws InputError,
// also for the same place twice, between which no path runs. Names are
// looked up in the built-in list unless another is given.
inline constexpr std::size_t kMaxPlaceTextBytes = 256;
MapPath ParseMapPath(std::string_view text, const NumberFormat& nf, const Gazetteer* gazetteer = nullptr);

// "stretch", "crop" or "pad"; nothing for any other text.
std::optional<MapFit> MapFitNamed(std::string_view name);

inline constexpr std::int64_t kMaxFrames = 1'000'000;

// Checks what can be checked before anything is drawn; throws InputError.
void CheckRenderOptions(const RenderOptions& options);

// What --every sleeps on: the system clock reaching an instant, the clock
// being set (or the machine waking past the instant), or a stop request.
class WallClockWait {
 public:
  enum class Wake { Reached, ClockChanged, Stop };
  virtual ~WallClockWait() = default;
  // Waits until the clock reads utcMs (ms on the time line); returns at
  // once with Stop once a stop has been asked for.
  virtual Wake until(std::int64_t utcMs) = 0;
};

// The first instant after utcMs at which the wall clock of the reading
// (the zone's, GMT or the custom zone) reads a whole multiple of everyMs:
// with 10 minutes, :00, :10, :20 ... A multiple that the clock skips (a
// change to summer time) gives the instant of the change; the multiples of
// an hour that comes twice are each taken twice.
std::int64_t NextAlignedUtc(std::int64_t utcMs, std::int64_t everyMs, const ReadingMode& reading, const Clock& clock);

// Renders the present moment at once, then again at each aligned instant;
// a wake after a change of the clock renders at once and aligns afresh.
// Returns 0 when asked to stop; render's exceptions go through.
int RunEvery(std::int64_t everyMs, const ReadingMode& reading, const Clock& clock, WallClockWait& wait,
             const std::function<void(std::int64_t utcMs)>& render);

// Renders the frame, the series (in options.jobs threads) or, with
// everyMs, the present moment until `wait` says stop. A file that cannot be
// written is reported on err, naming the frame, the path and the reason,
// and gives status 1.
int RunRender(const RenderOptions& options, const Clock& clock, const NumberFormat& nf, std::ostream& err,
              bool showProgress, WallClockWait* wait = nullptr);

}  // namespace orbelia
