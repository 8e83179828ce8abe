#include "cli/render.h"

#include <QString>

#include <cctype>
#include <charconv>
#include <cstdio>

#include "cli/report.h"
#include "files/atomic_file.h"
#include "observe/observation.h"
#include "render/image_codecs.h"
#include "render/map.h"
#include "text/stored_texts.h"

namespace orbelia {
namespace {

constexpr int kJpegQuality = 97;

// Composes the map of one observation, reusing its bitmaps frame after frame.
class FrameRenderer {
 public:
  FrameRenderer(const RenderOptions& options, const NumberFormat& nf)
      : options_(options),
        nf_(nf),
        maps_(BuildMapBitmaps(QString::fromStdString(ProductName()), QString::fromStdString(HomeCaption()))) {
    scene_.degreeLines = options.degreeLines;
    scene_.timeZoneLines = options.timeZoneLines;
    scene_.terminator = options.terminator;
    scene_.userPosition = options.user.has_value();
    if (options.user) scene_.userPos = *options.user;
    scene_.night = options.night;
  }

  const QImage& render(ObservationState state) {
    state.degreeMinutes = options_.degreeMinutes;
    state.phases = options_.phase;
    state.terminator = options_.terminator;
    Observe(state, nf_, obs_);
    DrawObservation(maps_, scene_, obs_, nf_);
    return maps_.RendBmp;
  }

 private:
  const RenderOptions& options_;
  const NumberFormat& nf_;
  MapBitmaps maps_;
  Observation obs_;
  MapScene scene_;
};

QByteArray Encode(const QImage& image, ImageFormat format) {
  return format == ImageFormat::Jpeg ? EncodeJpeg(image, kJpegQuality) : EncodePng(image);
}

std::int64_t UtcMsOf(const std::string& text, const ReadingMode& reading, const Clock& clock) {
  return ToMsTimeLine(ObservationUtc(StateOfInstant(ParseIsoInstant(text), reading, clock)));
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

void ShowProgress(std::ostream& err, std::int64_t done, std::int64_t total) {
  constexpr int kWidth = 40;
  const int filled = static_cast<int>(done * kWidth / total);
  err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
      << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << done << "/" << total
      << " frames" << std::flush;
}

}  // namespace

std::optional<ImageFormat> ImageFormatOf(std::string_view path) {
  const std::string lower = Lower(path);
  if (EndsWith(lower, ".jpg") || EndsWith(lower, ".jpeg")) return ImageFormat::Jpeg;
  if (EndsWith(lower, ".png")) return ImageFormat::Png;
  return std::nullopt;
}

std::optional<NightStyle> NightStyleNamed(std::string_view name) {
  if (name == "none") return NightStyle::None;
  if (name == "shade") return NightStyle::Shade;
  if (name == "lights") return NightStyle::Lights;
  return std::nullopt;
}

std::int64_t ParseDuration(std::string_view text) {
  const auto fail = [&]() -> std::int64_t {
    throw InputError(Echo(text) + " is not a duration such as 90s, 10m, 1h or 1d");
  };
  if (text.size() < 2) return fail();
  std::int64_t unitMs = 0;
  switch (text.back()) {
    case 's': unitMs = 1000; break;
    case 'm': unitMs = 60'000; break;
    case 'h': unitMs = 3'600'000; break;
    case 'd': unitMs = kMsPerDay; break;
    default: return fail();
  }
  const std::string_view number = text.substr(0, text.size() - 1);
  std::int64_t count = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), count);
  if (result.ec != std::errc() || result.ptr != number.data() + number.size() || count <= 0 ||
      count > 3'700'000 * kMsPerDay / unitMs) {
    return fail();
  }
  return count * unitMs;
}

void CheckFramePattern(std::string_view pattern) {
  int conversions = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    if (j < pattern.size() && pattern[j] == '0') ++j;
    const std::size_t widthStart = j;
    while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j]))) ++j;
    if (j - widthStart > 2 || j >= pattern.size() || pattern[j] != 'd') {
      throw InputError(Echo(pattern) + " must hold one frame number such as %05d (and %% for %)");
    }
    ++conversions;
    i = j;
  }
  if (conversions != 1) {
    throw InputError(Echo(pattern) + " must hold exactly one frame number such as %05d");
  }
}

std::string FramePath(std::string_view pattern, std::int64_t index) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      out.push_back(pattern[i]);
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    const bool zeroPad = j < pattern.size() && pattern[j] == '0';
    if (zeroPad) ++j;
    int width = 0;
    while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j]))) {
      width = width * 10 + (pattern[j] - '0');
      ++j;
    }
    const std::string digits = std::to_string(index);
    if (static_cast<int>(digits.size()) < width) {
      out.append(static_cast<std::size_t>(width) - digits.size(), zeroPad ? '0' : ' ');
    }
    out += digits;
    i = j;  // the 'd'
  }
  return out;
}

void CheckRenderOptions(const RenderOptions& options) {
  const bool series = options.from || options.to || options.stepMs != 0;
  if (series) {
    if (!options.from || !options.to || options.stepMs <= 0) {
      throw InputError("a series of frames needs --from, --to and --step");
    }
    if (options.at) throw InputError("--at goes with a single frame, not with --from/--to");
    try {
      CheckFramePattern(options.out);
    } catch (const InputError& e) {
      throw InputError(std::string("--out: ") + e.what());
    }
  }
  if (options.out.empty()) throw InputError("--out FILE.jpg or FILE.png is required");
  if (!ImageFormatOf(options.out)) throw InputError("--out: " + Echo(options.out) + " must end in .jpg, .jpeg or .png");
  const std::pair<const std::optional<std::string>*, const char*> instants[] = {
      {&options.at, "--at: "}, {&options.from, "--from: "}, {&options.to, "--to: "}};
  for (const auto& [text, option] : instants) {
    try {
      if (*text) (void)ParseIsoInstant(**text);
    } catch (const InputError& e) {
      throw InputError(option + std::string(e.what()));
    }
  }
}

int RunRender(const RenderOptions& options, const Clock& clock, const NumberFormat& nf, std::ostream& err,
              bool showProgress) {
  const ImageFormat format = *ImageFormatOf(options.out);
  FrameRenderer renderer(options, nf);
  try {
    if (!options.from) {
      const ObservationState state = options.at ? StateOfInstant(ParseIsoInstant(*options.at), options.reading, clock)
                                                : StateOfNow(options.reading, clock);
      WriteFileAtomically(QString::fromStdString(options.out), Encode(renderer.render(state), format));
      return 0;
    }
    const std::int64_t fromMs = UtcMsOf(*options.from, options.reading, clock);
    const std::int64_t toMs = UtcMsOf(*options.to, options.reading, clock);
    if (toMs < fromMs) throw InputError("--to lies before --from");
    const std::int64_t frames = (toMs - fromMs) / options.stepMs + 1;
    if (frames > kMaxFrames) {
      throw InputError("the series would have " + std::to_string(frames) + " frames; at most " +
                       std::to_string(kMaxFrames));
    }
    for (std::int64_t k = 0; k < frames; ++k) {
      const ObservationState state = StateOfUtc(fromMs + k * options.stepMs, options.reading, clock);
      WriteFileAtomically(QString::fromStdString(FramePath(options.out, k)), Encode(renderer.render(state), format));
      if (showProgress) ShowProgress(err, k + 1, frames);
    }
    if (showProgress) err << "\n";
    return 0;
  } catch (const FileError& e) {
    if (showProgress) err << "\n";
    err << "orbelia-cli: " << e.what() << "\n";
    return 1;
  } catch (const ImageError& e) {
    err << "orbelia-cli: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace orbelia
