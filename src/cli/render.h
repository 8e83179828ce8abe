#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "astro/coord.h"
#include "cli/instant.h"
#include "platform/clock.h"
#include "render/night.h"
#include "text/number_format.h"

namespace orbelia {

enum class ImageFormat { Jpeg, Png };

// By the file name's extension (.jpg, .jpeg, .png; any case).
std::optional<ImageFormat> ImageFormatOf(std::string_view path);

// "90s", "10m", "1h", "1d" as milliseconds. Throws InputError.
std::int64_t ParseDuration(std::string_view text);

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
  bool degreeLines = true;
  bool timeZoneLines = false;
  bool terminator = true;
  bool phase = true;
  bool degreeMinutes = false;
  std::optional<TCoord> user;
  NightStyle night = NightStyle::None;
};

// "none", "shade" or "lights"; nothing for any other text.
std::optional<NightStyle> NightStyleNamed(std::string_view name);

inline constexpr std::int64_t kMaxFrames = 1'000'000;

// Checks what can be checked before anything is drawn; throws InputError.
void CheckRenderOptions(const RenderOptions& options);

// Renders the frame or the series. A file that cannot be written is
// reported on err, naming the path and the reason, and gives status 1.
int RunRender(const RenderOptions& options, const Clock& clock, const NumberFormat& nf, std::ostream& err,
              bool showProgress);

}  // namespace orbelia
