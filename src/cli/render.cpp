#include "cli/render.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "cli/report.h"
#include "files/atomic_file.h"
#include "geo/geodesic.h"
#include "observe/observation.h"
#include "places/gazetteer.h"
#include "precise/swiss_engine.h"
#include "render/cancel.h"
#include "render/image_codecs.h"
#include "render/map.h"
#include "render/picture_memory.h"
#include "render/view_options.h"
#include "text/angle_text.h"
#include "text/stored_texts.h"

namespace orbelia {
namespace {

constexpr int kJpegQuality = 97;

// The bitmaps at the options' size: the world map, and the city lights
// when they are drawn, resampled once, then shared, read only, by every
// renderer, with what the night layer works out from them.
// The view as the first frame shows it, so that the map is made for it at
// once rather than flat and then again.
MapProjection FirstView(const RenderOptions& options, const ObservationState& first, const NumberFormat& nf) {
  if (options.view.isDefault()) return {};
  Observation obs;
  Observe(first, nf, obs);
  ViewAnchors at{static_cast<double>(obs.sunDecDeg), static_cast<double>(obs.sunLonDeg),
                 static_cast<double>(obs.moonDecDeg), static_cast<double>(obs.moonLonDeg)};
  if (options.user) {
    at.userLatDeg = options.user->Lat;
    at.userLonDeg = options.user->Lon;
  }
  const QSize size(options.size.width, options.size.height);
  const MapGeometry g =
      MapGeometryOf(size, options.view.projection == ProjectionKind::Flat ? options.fit : MapFit::Stretch);
  return ProjectionAt(options.view, at, g.mapWidth, g.mapHeight);
}

MapBitmaps PreparedMaps(const RenderOptions& options, int threads, const ObservationState& first,
                        const NumberFormat& nf) {
  const QString credit = options.credits ? QString::fromStdString(ProductName()) : QString();
  const QString home = options.credits ? QString::fromStdString(HomeCaption()) : QString();
  MapBitmaps maps = BuildMapBase(credit, home, QSize(options.size.width, options.size.height), threads, options.fit,
                                 FirstView(options, first, nf));
  if (options.night == NightStyle::Lights) AddCityLights(maps, threads);
  return maps;
}

// Composes the map of one observation, reusing its bitmaps frame after
// frame. Each thread has its own: the copy of the prepared bitmaps shares
// with the others only what nothing writes.
class FrameRenderer {
 public:
  FrameRenderer(const RenderOptions& options, const NumberFormat& nf, MapBitmaps maps)
      : options_(options), nf_(nf), maps_(std::move(maps)) {
    scene_.degreeLines = options.degreeLines;
    scene_.timeZoneLines = options.timeZoneLines;
    scene_.terminator = options.terminator;
    scene_.userPosition = options.user.has_value();
    if (options.user) scene_.userPos = *options.user;
    scene_.night = options.night;
    scene_.twilightLines = options.twilightLines;
    scene_.eclipse = options.eclipse;
    scene_.view = options.view;
    scene_.cities = options.cities;
    scene_.textRow = options.textRow;
    scene_.creditRoom = options.credits;
    scene_.path = options.path;
  }

  // The picture drawn on, allocated now rather than with the first frame.
  void reservePicture() { maps_.RendBmp = NewPicture(maps_.BaseBmp.size()); }

  const QImage& render(ObservationState state) {
    state.degreeMinutes = options_.degreeMinutes;
    state.phases = options_.phase;
    state.terminator = options_.terminator;
    Observe(state, nf_, obs_);
    DrawObservation(maps_, scene_, obs_, nf_);
    return maps_.RendBmp;
  }

  // The last frame's scene: why its shadow is missing, if it is.
  const MapScene& scene() const { return scene_; }

 private:
  const RenderOptions& options_;
  const NumberFormat& nf_;
  MapBitmaps maps_;
  Observation obs_;
  MapScene scene_;
};

// What the precise engine had to say while frames were drawn: why the
// eclipse shadow is missing, and that its analytical model stood in for
// the files. Each line is said once, however many frames meet it; a
// damaged file makes the status 1, once the pictures are written.
class EngineNotes {
 public:
  // After a frame: what its scene says, kept until said.
  void note(const MapScene& scene) {
    const std::lock_guard<std::mutex> hold(mutex_);
    damaged_ = damaged_ || scene.eclipseFilesDamaged;
    if (!scene.eclipseProblem.empty()) keep("the eclipse shadow is left out: " + scene.eclipseProblem);
    if (!scene.eclipse) return;
    const std::string fallback = precise::FallbackWarning();
    if (!fallback.empty()) keep("warning: " + fallback);
  }

  void say(std::ostream& err) {
    const std::lock_guard<std::mutex> hold(mutex_);
    for (const std::string& line : pending_) err << "orbelia-cli: " << line << "\n";
    if (!pending_.empty()) err << std::flush;
    pending_.clear();
  }

  int status() const { return damaged_ ? kStatusFailed : 0; }

 private:
  void keep(std::string line) {
    if (std::find(said_.begin(), said_.end(), line) != said_.end()) return;
    said_.push_back(line);
    pending_.push_back(std::move(line));
  }

  std::mutex mutex_;
  bool damaged_ = false;
  std::vector<std::string> said_, pending_;
};

QByteArray Encode(const QImage& image, ImageFormat format) {
  return format == ImageFormat::Jpeg ? EncodeJpeg(image, kJpegQuality) : EncodePng(image);
}

// The state of an instant option; its errors name the option.
ObservationState StateOfOption(const std::string& text, const char* option, const ReadingMode& reading,
                               const Clock& clock) {
  try {
    return StateOfInstant(ParseIsoInstant(text), reading, clock);
  } catch (const InputError& e) {
    throw InputError(option + std::string(": ") + e.what());
  }
}

std::int64_t UtcMsOf(const std::string& text, const char* option, const ReadingMode& reading, const Clock& clock) {
  return ToMsTimeLine(ObservationUtc(StateOfOption(text, option, reading, clock)));
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

int JobsFor(const RenderOptions& options) {
  if (options.jobs > 0) return options.jobs;
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(kMaxJobs)));
}

// A failed write that no later period can mend.
bool EndsEvery(const FileError& e) {
  return e.error() == 0 || e.error() == ENOENT || e.error() == ENOTDIR || e.error() == EISDIR || e.error() == ELOOP;
}

void ShowProgress(std::ostream& err, std::int64_t done, std::int64_t total) {
  constexpr int kWidth = 40;
  const int filled = static_cast<int>(done * kWidth / total);
  err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
      << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << done << "/" << total
      << " frames" << std::flush;
}

}  // namespace

MapSizeArg ParseMapSize(std::string_view text) {
  const auto fail = [&]() -> MapSizeArg {
    throw InputError("--size takes WIDTHxHEIGHT from 200x100 to 16384x8192, such as 3840x2160, not " + Echo(text));
  };
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return fail();
  const auto number = [&](std::string_view digits, int& value) {
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return !digits.empty() && std::isdigit(static_cast<unsigned char>(digits.front())) && r.ec == std::errc() &&
           r.ptr == digits.data() + digits.size();
  };
  MapSizeArg size;
  if (!number(text.substr(0, x), size.width) || !number(text.substr(x + 1), size.height) ||
      size.width < kMinMapSize.width() || size.width > kMaxMapSize.width() || size.height < kMinMapSize.height() ||
      size.height > kMaxMapSize.height()) {
    return fail();
  }
  return size;
}

int ParseJobs(std::string_view text) {
  int jobs = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), jobs);
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front())) || r.ec != std::errc() ||
      r.ptr != text.data() + text.size() || jobs < 1 || jobs > kMaxJobs) {
    throw InputError("--jobs takes a number of threads from 1 to " + std::to_string(kMaxJobs) + ", not " +
                     Echo(text));
  }
  return jobs;
}

std::optional<ImageFormat> ImageFormatOf(std::string_view path) {
  const std::string lower = Lower(path);
  if (EndsWith(lower, ".jpg") || EndsWith(lower, ".jpeg")) return ImageFormat::Jpeg;
  if (EndsWith(lower, ".png")) return ImageFormat::Png;
  return std::nullopt;
}

MapPath ParseMapPath(std::string_view text, const NumberFormat& nf, const Gazetteer* gazetteer) {
  const auto ends = [&](std::string_view from, std::string_view to) {
    const ResolvedPlace a = ResolvePlace(from, nf, gazetteer);
    const ResolvedPlace b = ResolvePlace(to, nf, gazetteer);
    return MapPath{a.latDeg, a.lonDeg, b.latDeg, b.lonDeg};
  };
  const std::size_t first = text.find(':');
  const auto blank = [](std::string_view part) { return part.find_first_not_of(" \t") == std::string_view::npos; };
  if (first == std::string_view::npos || blank(text.substr(0, first)) || blank(text.substr(text.rfind(':') + 1))) {
    throw InputError("takes FROM:TO, two places or LAT,LON positions such as Tokyo:'San Francisco', not " +
                     Echo(text));
  }
  MapPath path;
  if (text.find(':', first + 1) == std::string_view::npos) {
    path = ends(text.substr(0, first), text.substr(first + 1));
  } else {
    // Coordinates hold no colon, so at most the names do: the first split
    // whose two sides both read. A side longer than any place's text is
    // not tried, so the tries stay few however long the text: each side
    // holds the colons of the others, and the sides are measured as they
    // are cut, every blank once.
    const std::string_view whole = TrimText(text);
    const std::size_t start = static_cast<std::size_t>(whole.data() - text.data());
    const std::size_t end = start + whole.size();
    std::optional<MapPath> found;
    for (std::size_t at = first; at != std::string_view::npos && !found; at = text.find(':', at + 1)) {
      const std::string_view from = TrimText(text.substr(start, at - start));
      if (from.size() > kMaxPlaceTextBytes) break;  // and longer for every later colon
      const std::string_view to = TrimText(text.substr(at + 1, end - at - 1));
      if (to.size() > kMaxPlaceTextBytes) continue;
      try {
        found = ends(from, to);
      } catch (const InputError&) {
      }
    }
    if (!found) throw InputError("no colon splits " + Echo(text) + " into two known places or positions");
    path = *found;
  }
  if (SamePlace(path.fromLatDeg, path.fromLonDeg, path.toLatDeg, path.toLonDeg)) {
    throw InputError("the two ends are the same place, so there is no path to draw");
  }
  return path;
}

std::optional<MapFit> MapFitNamed(std::string_view name) {
  if (name == "stretch") return MapFit::Stretch;
  if (name == "crop") return MapFit::Crop;
  if (name == "pad") return MapFit::Pad;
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
  if (options.everyMs != 0) {
    if (options.at) throw InputError("--every renders the present moment and does not go with --at");
    if (series) throw InputError("--every does not go with --from, --to or --step");
  }
  if (options.jobs != 0 && !series) throw InputError("--jobs goes with a series of frames (--from, --to and --step)");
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
  if (options.view.centre == ViewCentre::User && !options.user) throw InputError(kCentreUserNeedsUser);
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

std::int64_t NextAlignedUtc(std::int64_t utcMs, std::int64_t everyMs, const ReadingMode& reading, const Clock& clock) {
  // The wall clock's offset at an instant; it changes at most once within
  // a day of any instant, as the zone rules assume elsewhere.
  const auto offsetMs = [&](std::int64_t utc) { return ToMsTimeLine(StateOfUtc(utc, reading, clock).curTime) - utc; };
  const auto firstMultipleAbove = [&](std::int64_t wall) {
    return (wall >= 0 ? wall / everyMs + 1 : -((-wall - 1) / everyMs)) * everyMs;
  };
  constexpr std::int64_t kNoInstant = std::numeric_limits<std::int64_t>::max();
  std::int64_t best = kNoInstant;
  // Each wall-clock multiple in turn, from the lowest that a later instant
  // can read (after a change back, a multiple already passed comes again).
  const std::int64_t lowest = std::min(offsetMs(utcMs), offsetMs(utcMs + kMsPerDay));
  for (std::int64_t wall = firstMultipleAbove(utcMs + lowest);; wall += everyMs) {
    const std::int64_t before = offsetMs(wall - kMsPerDay);
    const std::int64_t after = offsetMs(wall + kMsPerDay);
    // Later multiples are read later still.
    if (wall - std::max(before, after) >= best) return best;
    const auto consider = [&](std::int64_t utc) {
      if (utc > utcMs) best = std::min(best, utc);
    };
    const bool first = offsetMs(wall - before) == before;
    const bool second = offsetMs(wall - after) == after;
    if (first) consider(wall - before);
    if (second) consider(wall - after);
    if (!first && !second) {
      // Skipped by a change forward: the instant of the change, the first
      // whose offset is the new one.
      std::int64_t lo = wall - after;  // still the old offset
      std::int64_t hi = wall - before;  // already the new one
      while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (offsetMs(mid) == before ? lo : hi) = mid;
      }
      consider(hi);
      // The rest of the skipped hour's multiples give the same instant.
      wall = std::max(wall, firstMultipleAbove(hi + after) - everyMs);
    }
  }
}

int RunEvery(std::int64_t everyMs, const ReadingMode& reading, const Clock& clock, WallClockWait& wait,
             const std::function<void(std::int64_t utcMs)>& render) {
  for (;;) {
    const std::int64_t now = ToMsTimeLine(clock.utcNow());
    render(now);
    // Reached or ClockChanged alike: render now and align from there.
    if (wait.until(NextAlignedUtc(ToMsTimeLine(clock.utcNow()), everyMs, reading, clock)) ==
        WallClockWait::Wake::Stop) {
      return 0;
    }
  }
}

namespace {

// A series in `jobs` threads: each takes the next frame number, renders,
// encodes and writes it. The first failure stops every thread before its
// next frame; files already written stay whole, and none is half-written.
struct SeriesFailure {
  std::int64_t frame = -1;
  std::string message;  // names the path
  bool wholeRun = false;  // not the frame's own trouble: memory
};

SeriesFailure RenderSeries(const RenderOptions& options, const NumberFormat& nf, const MapBitmaps& prepared,
                           std::int64_t fromMs, std::int64_t frames, const Clock& clock, std::ostream& err,
                           bool showProgress, EngineNotes& notes) {
  const ImageFormat format = *ImageFormatOf(options.out);
  const int jobs = static_cast<int>(std::min<std::int64_t>(JobsFor(options), frames));
  std::atomic<std::int64_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex lock;  // guards failure, done and err
  SeriesFailure failure;
  std::int64_t done = 0;

  // Every renderer is made here, on this thread, before any worker starts,
  // with the picture it draws on: when memory runs short for one, the
  // series goes on in fewer threads.
  std::vector<std::unique_ptr<FrameRenderer>> renderers;
  for (int j = 0; j < jobs; ++j) {
    try {
      renderers.push_back(std::make_unique<FrameRenderer>(options, nf, prepared));
      renderers.back()->reservePicture();
    } catch (const std::bad_alloc&) {
      if (j == 0) throw;
      renderers.resize(static_cast<std::size_t>(j));
      break;
    }
  }

  const auto fail = [&](std::int64_t k, const std::string& message, bool wholeRun = false) {
    const std::lock_guard<std::mutex> hold(lock);
    if (!stop.exchange(true)) failure = {k, message, wholeRun};
  };
  const auto work = [&](FrameRenderer& renderer) {
    for (;;) {
      const std::int64_t k = next.fetch_add(1);
      if (k >= frames || stop.load()) return;
      const std::string path = FramePath(options.out, k);
      try {
        const QByteArray bytes =
            Encode(renderer.render(StateOfUtc(fromMs + k * options.stepMs, options.reading, clock)), format);
        notes.note(renderer.scene());
        if (stop.load()) return;
        WriteFileAtomically(QString::fromStdString(path), bytes);
      } catch (const FileError& e) {  // names the path already
        fail(k, e.what());
        return;
      } catch (const ImageError& e) {
        fail(k, "cannot encode " + Echo(path) + ": " + e.what());
        return;
      } catch (const std::bad_alloc&) {
        fail(k, NotEnoughMemoryText(QSize(options.size.width, options.size.height)), true);
        return;
      }
      const std::lock_guard<std::mutex> hold(lock);
      ++done;
      if (showProgress && !stop.load()) ShowProgress(err, done, frames);
    }
  };
  // Fewer threads when the system will not start more: the frames are
  // taken one by one, so the rest share them.
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(jobs));
  try {
    for (std::size_t j = 1; j < renderers.size(); ++j) threads.emplace_back(work, std::ref(*renderers[j]));
  } catch (const std::system_error&) {
  }
  work(*renderers[0]);
  for (std::thread& t : threads) t.join();
  return failure;
}

}  // namespace

int RunRender(const RenderOptions& options, const Clock& clock, const NumberFormat& nf, std::ostream& err,
              bool showProgress, WallClockWait* wait) {
  const ImageFormat format = *ImageFormatOf(options.out);
  EngineNotes notes;
  try {
    if (!options.from) {
      const ObservationState first = options.at ? StateOfOption(*options.at, "--at", options.reading, clock)
                                                : StateOfNow(options.reading, clock);
      MapBitmaps maps = PreparedMaps(options, JobsFor(options), first, nf);
      if (options.everyMs == 0 && options.night == NightStyle::None) {
        // One picture: drawn straight onto the prepared map, which nothing
        // needs afterwards; at 4K that saves a copy of 33 MB. (The night
        // layer reads the untouched map while it draws.)
        maps.RendBmp = std::move(maps.BaseBmp);
        maps.BaseBmp = QImage();
      }
      FrameRenderer renderer(options, nf, std::move(maps));
      const auto renderTo = [&](const ObservationState& state) {
        // Asked to stop on the way: the picture is unfinished, the old file stays.
        if (RenderCancelRequested()) return;
        const QImage& picture = renderer.render(state);
        notes.note(renderer.scene());
        if (RenderCancelRequested()) return;
        const QByteArray bytes = Encode(picture, format);
        if (RenderCancelRequested()) return;
        WriteFileAtomically(QString::fromStdString(options.out), bytes);
        notes.say(err);
      };
      if (options.everyMs > 0 && wait != nullptr) {
        const int status = RunEvery(options.everyMs, options.reading, clock, *wait, [&](std::int64_t utcMs) {
          // A wallpaper outlives a full disk: one line, and the next period
          // tries again. A folder that is gone or a target that is no file
          // ends the run.
          try {
            renderTo(StateOfUtc(utcMs, options.reading, clock));
          } catch (const FileError& e) {
            if (EndsEvery(e)) throw;
            err << "orbelia-cli: " << e.what() << "\n" << std::flush;
          } catch (const ImageError& e) {
            if (!RenderCancelRequested()) err << "orbelia-cli: " << e.what() << "\n" << std::flush;
          }
        });
        return status != 0 ? status : notes.status();
      }
      renderTo(options.at ? first : StateOfNow(options.reading, clock));
      return notes.status();
    }
    const std::int64_t fromMs = UtcMsOf(*options.from, "--from", options.reading, clock);
    const std::int64_t toMs = UtcMsOf(*options.to, "--to", options.reading, clock);
    if (toMs < fromMs) throw InputError("--to lies before --from");
    const std::int64_t frames = (toMs - fromMs) / options.stepMs + 1;
    if (frames > kMaxFrames) {
      throw InputError("the series would have " + std::to_string(frames) + " frames; at most " +
                       std::to_string(kMaxFrames));
    }
    const MapBitmaps prepared =
        PreparedMaps(options, JobsFor(options), StateOfUtc(fromMs, options.reading, clock), nf);
    const SeriesFailure failure =
        RenderSeries(options, nf, prepared, fromMs, frames, clock, err, showProgress, notes);
    if (showProgress) err << "\n";
    notes.say(err);
    if (failure.frame >= 0) {
      err << "orbelia-cli: " << (failure.wholeRun ? "" : "frame " + std::to_string(failure.frame) + ": ")
          << failure.message << "\n";
      return 1;
    }
    return notes.status();
  } catch (const FileError& e) {
    err << "orbelia-cli: " << e.what() << "\n";
    return 1;
  } catch (const ImageError& e) {
    err << "orbelia-cli: " << e.what() << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    err << "orbelia-cli: " << NotEnoughMemoryText(QSize(options.size.width, options.size.height)) << "\n";
    return 1;
  }
}

}  // namespace orbelia
