#include "render/resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

#include "render/cancel.h"
#include "render/huge_pages.h"
#include "render/picture_memory.h"

namespace orbelia {
namespace {

// Four lanes (R, G, B and an unused one) so that one tap is one vector
// operation; GCC and Clang lower this to SSE or NEON.
using Lanes = float __attribute__((vector_size(16)));

// sRGB to linear for the 256 levels, and back through a table fine
// enough that the darkest levels keep their steps.
constexpr int kLinearSteps = 65535;

const std::array<float, 256>& toLinear() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      t[static_cast<std::size_t>(i)] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return t;
  }();
  return table;
}

const std::vector<std::uint8_t>& toSrgb() {
  static const std::vector<std::uint8_t> table = [] {
    std::vector<std::uint8_t> t(kLinearSteps + 1);
    for (int i = 0; i <= kLinearSteps; ++i) {
      const double l = static_cast<double>(i) / kLinearSteps;
      const double c = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
      t[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::lround(c * 255.0));
    }
    return t;
  }();
  return table;
}

int srgbLevel(float linear, const std::vector<std::uint8_t>& table) {
  const float clamped = std::clamp(linear, 0.0f, 1.0f);  // the cubic may overshoot
  return table[static_cast<std::size_t>(clamped * kLinearSteps + 0.5f)];
}

// The source pixels and weights behind each target pixel along one axis.
struct Taps {
  std::vector<int> first;  // target i uses entries first[i] ... first[i + 1] - 1
  std::vector<int> index;
  std::vector<float> weight;
};

// Target pixels first ... first + count - 1 of m.
Taps axisTaps(int n, int m, PixelGrid grid, bool wraps, int first, int count) {
  Taps taps;
  taps.first.reserve(static_cast<std::size_t>(count) + 1);
  const double ratio = static_cast<double>(n) / m;
  const auto place = [&](int s) { return wraps ? ((s % n) + n) % n : std::clamp(s, 0, n - 1); };
  for (int i = first; i < first + count; ++i) {
    taps.first.push_back(static_cast<int>(taps.index.size()));
    // The target pixel's centre in source coordinates (source pixel s spans [s, s + 1)).
    const double centre = grid == PixelGrid::Cells ? (i + 0.5) * ratio : i * ratio;
    if (m <= n) {
      // Area average over the footprint; beyond a pole it is cut off.
      const double lo = centre - ratio / 2;
      const double hi = centre + ratio / 2;
      const std::size_t begin = taps.index.size();
      double total = 0;
      for (int s = static_cast<int>(std::floor(lo)); s < hi; ++s) {
        const double overlap = std::min<double>(hi, s + 1) - std::max<double>(lo, s);
        if (overlap <= 0 || (!wraps && (s < 0 || s >= n))) continue;
        taps.index.push_back(place(s));
        taps.weight.push_back(static_cast<float>(overlap));
        total += overlap;
      }
      for (std::size_t k = begin; k < taps.weight.size(); ++k) {
        taps.weight[k] = static_cast<float>(taps.weight[k] / total);
      }
    } else {
      // Catmull-Rom between the source pixels' centres.
      const double t = centre - 0.5;
      const double f = std::floor(t);
      const double a = t - f;
      const double w[4] = {(-a * a * a + 2 * a * a - a) / 2, (3 * a * a * a - 5 * a * a + 2) / 2,
                           (-3 * a * a * a + 4 * a * a + a) / 2, (a * a * a - a * a) / 2};
      for (int k = 0; k < 4; ++k) {
        taps.index.push_back(place(static_cast<int>(f) - 1 + k));
        taps.weight.push_back(static_cast<float>(w[k]));
      }
    }
  }
  taps.first.push_back(static_cast<int>(taps.index.size()));
  return taps;
}

}  // namespace

QImage ResampleLinearLight(const QImage& sourceImage, int mapWidth, int mapHeight, PixelGrid grid, int threads,
                           QRect window) {
  if (window.isNull()) window = QRect(0, 0, mapWidth, mapHeight);
  window &= QRect(0, 0, mapWidth, mapHeight);
  const int width = window.width();
  const int height = window.height();
  if (sourceImage.isNull() || width <= 0 || height <= 0) return {};
  const QImage source = sourceImage.format() == QImage::Format_RGB32 || sourceImage.format() == QImage::Format_ARGB32
                            ? sourceImage
                            : sourceImage.convertToFormat(QImage::Format_RGB32);
  RequirePixels(source);
  const int sw = source.width();
  const int sh = source.height();

  const Taps across = axisTaps(sw, mapWidth, grid, grid == PixelGrid::MapCentres, window.x(), width);
  const Taps down = axisTaps(sh, mapHeight, grid, false, window.y(), height);
  // Each source row is taken to linear light and resampled across once,
  // as the target rows reach it, into a ring just large enough for the
  // rows under one target row; each target row then combines its rows of
  // the ring. Across first, because the gathering across costs most and
  // there are fewer source rows than target rows when the map grows; and
  // no whole linear copy of the source, whose fresh memory would cost more
  // than the arithmetic.
  int ring = 1;
  for (int y = 0; y < height; ++y) {
    const auto b = static_cast<std::size_t>(down.first[static_cast<std::size_t>(y)]);
    const auto e = static_cast<std::size_t>(down.first[static_cast<std::size_t>(y) + 1]);
    const auto [lo, hi] = std::minmax_element(down.index.begin() + static_cast<std::ptrdiff_t>(b),
                                              down.index.begin() + static_cast<std::ptrdiff_t>(e));
    if (b != e) ring = std::max(ring, *hi - *lo + 1);
  }
  const auto& lin = toLinear();
  const auto& srgb = toSrgb();
  QImage out = NewPicture(QSize(width, height));
  AskForHugePages(out);
  // Taken once, here: the rows are then written from several threads.
  uchar* const bits = out.bits();
  const qsizetype bytesPerLine = out.bytesPerLine();
  const auto w = static_cast<std::size_t>(width);

  // Each thread's rows of work, allocated here, so that running out of
  // memory throws on this thread and never inside a worker.
  struct Scratch {
    std::vector<Lanes> linear;
    std::vector<Lanes> cache;
    std::vector<int> held;
    std::vector<Lanes> row;
  };
  const int parts = std::clamp(threads, 1, std::max(1, height / 64));
  std::vector<Scratch> scratch(static_cast<std::size_t>(parts));
  for (Scratch& s : scratch) {
    s.linear.resize(static_cast<std::size_t>(sw));
    s.cache.resize(static_cast<std::size_t>(ring) * w);
    s.held.assign(static_cast<std::size_t>(ring), -1);
    s.row.resize(w);
  }

  const auto rows = [&](int part) {
    const int yBegin = height * part / parts;
    const int yEnd = height * (part + 1) / parts;
    std::vector<Lanes>& linear = scratch[static_cast<std::size_t>(part)].linear;
    std::vector<Lanes>& cache = scratch[static_cast<std::size_t>(part)].cache;
    std::vector<int>& held = scratch[static_cast<std::size_t>(part)].held;
    std::vector<Lanes>& row = scratch[static_cast<std::size_t>(part)].row;
    const auto acrossRow = [&](int s) {
      const auto slot = static_cast<std::size_t>(s % ring);
      Lanes* resampled = cache.data() + slot * w;
      if (held[slot] != s) {
        held[slot] = s;
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(s));
        for (int x = 0; x < sw; ++x) {
          linear[static_cast<std::size_t>(x)] = Lanes{lin[qRed(in[x])], lin[qGreen(in[x])], lin[qBlue(in[x])], 0.0f};
        }
        for (std::size_t x = 0; x < w; ++x) {
          Lanes sum{0, 0, 0, 0};
          for (int k = across.first[x]; k < across.first[x + 1]; ++k) {
            sum += linear[static_cast<std::size_t>(across.index[static_cast<std::size_t>(k)])] *
                   across.weight[static_cast<std::size_t>(k)];
          }
          resampled[x] = sum;
        }
      }
      return static_cast<const Lanes*>(resampled);
    };
    for (int y = yBegin; y < yEnd; ++y) {
      if (RenderCancelRequested()) return;
      std::fill(row.begin(), row.end(), Lanes{0, 0, 0, 0});
      for (int k = down.first[static_cast<std::size_t>(y)]; k < down.first[static_cast<std::size_t>(y) + 1]; ++k) {
        const Lanes* in = acrossRow(down.index[static_cast<std::size_t>(k)]);
        const float weight = down.weight[static_cast<std::size_t>(k)];
        for (std::size_t x = 0; x < w; ++x) row[x] += in[x] * weight;
      }
      auto* pixels = reinterpret_cast<QRgb*>(bits + bytesPerLine * y);
      for (std::size_t x = 0; x < w; ++x) {
        pixels[x] = qRgb(srgbLevel(row[x][0], srgb), srgbLevel(row[x][1], srgb), srgbLevel(row[x][2], srgb));
      }
    }
  };

  // A part whose thread cannot be started is drawn on this one.
  std::vector<std::thread> workers;
  workers.reserve(static_cast<std::size_t>(parts));
  int started = 1;
  try {
    for (; started < parts; ++started) workers.emplace_back(rows, started);
  } catch (const std::system_error&) {
  }
  rows(0);
  for (int p = started; p < parts; ++p) rows(p);
  for (std::thread& t : workers) t.join();
  return out;
}

}  // namespace orbelia
