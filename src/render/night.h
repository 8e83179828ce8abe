#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace orbelia {

// How the map shows the night side.
enum class NightStyle {
  None,    // the map untouched: the terminator's dots alone mark the night
  Shade,   // darkened in steps by the Sun's altitude: three twilight bands and night
  Lights,  // the shade, with the city lights shining in the dark
};

// The bands of the Sun's altitude h at a place, from day to night.
enum class NightBand {
  Day,           // h >= 0
  Civil,         // -6 <= h < 0
  Nautical,      // -12 <= h < -6
  Astronomical,  // -18 <= h < -12
  Night,         // h < -18
};
inline constexpr int kNightBandCount = 5;

// The band's darkening applied to one pixel, as the pass applies it well
// inside the band (Day leaves the pixel as it is).
QRgb ShadePixel(QRgb base, NightBand band);

// Raises each channel of pixels[i] to at least that of ShadePixel(base[i],
// band), for count pixels: a place where the night is to be no darker than
// the band, whatever the layer drew there.
void LightenToBand(QRgb* pixels, const QRgb* base, int count, NightBand band);

class NightShare;

// The night layer: one pass over an equirectangular world picture that
// darkens every pixel by the Sun's altitude at the pixel's centre, and with
// NightStyle::Lights adds the city lights in linear light, fully at night,
// fading out through twilight, never by day.
//
// The picture may have any size: column x is centred on longitude
// -180 + 360 x / width and row y on latitude 90 - 180 y / height, the grid
// of the day map and of GeoToPixel. Each band's edge blends into the next,
// darker band over one pixel's worth of altitude (180 / height degrees),
// on the darker side, so a pixel whose centre is by day is never touched.
//
// sin h = sin(lat) sin(dec) + cos(lat) cos(dec) cos(lon - sunLon) splits into
// a term per row and a factor per column; both tables, and the table from
// altitude to darkness, are built once per frame (the latter once per
// height), so a pixel costs one multiply-add and a look-up. Objects keep
// their tables between frames: a frame of an unchanged size allocates nothing.
class NightLayer {
 public:
  NightLayer();
  ~NightLayer();
  NightLayer(const NightLayer&) = delete;
  NightLayer& operator=(const NightLayer&) = delete;

  // With on, a second thread of the layer's own draws half the rows of
  // each frame: for a window that draws frame after frame on a machine
  // with a core to spare, not for callers that run frames side by side.
  void setHelperThread(bool on);

  // What the layer works out once per base and lights (see NightShare),
  // taken from `share` from now on: layers that draw over the same base in
  // several threads hold one between them. Null: a share of the layer's own.
  void share(std::shared_ptr<NightShare> share);

  // picture: RGB32 (other formats are converted). lights: the city lights
  // on the same grid and of the same size as picture; read only with
  // NightStyle::Lights, and left out when null, of another size or wider
  // than 65535 pixels.
  // sunDecDeg in [-90, 90], sunLonDeg east positive, any value.
  // base: when given, of picture's size, the picture under the night:
  // picture is drawn from it, each pixel written once, and what picture
  // held is not read. Kept unchanged from frame to frame (a map under the
  // layers drawn each frame), it spares more: from the second frame on one
  // base, the full night's pixels, lights included, are worked out once
  // and copied. The picture comes out as if base had been copied into it
  // and drawn over without one.
  // mapBox: where the whole map stands in the picture, when not all of
  // it: larger than the picture when it shows a part of the map, inside
  // it when bands surround the map (those stay as the base has them).
  void draw(QImage& picture, NightStyle style, double sunDecDeg, double sunLonDeg, const QImage* lights = nullptr,
            const QImage* base = nullptr, QRect mapBox = QRect());

  // What one step of the altitude table holds: the three channel factors
  // and the weight of the city lights, each out of 256.
  struct Step {
    std::uint16_t r = 256;
    std::uint16_t g = 256;
    std::uint16_t b = 256;
    std::uint16_t light = 0;
  };
  // A pixel of the city lights that shows: its column and its
  // channels in linear light, out of 65535.
  struct LitPixel {
    std::uint16_t x = 0;
    std::uint16_t r = 0;
    std::uint16_t g = 0;
    std::uint16_t b = 0;
  };

 private:
  void prepare(int width, int height);

  class Helper;
  std::unique_ptr<Helper> helper_;  // with setHelperThread(true)
  // Rows taken at a time by either thread: few, so that the two come out
  // even, yet enough that searching from the bounds a share or two above
  // costs little.
  static constexpr int kRowsPerShare = 8;

  int width_ = 0;
  int height_ = 0;
  // Per size: sine and cosine of each row's latitude and each column's longitude.
  std::vector<double> sinLat_, cosLat_, sinLon_, cosLon_;
  // Per frame: the row terms and column factors of sin h, in single precision.
  std::vector<float> rowA_, rowB_, colC_;
  // Per height: sin h from lowSin_ (the end of the last blend) up to 0, in
  // equal steps, to the darkening; below it, night.
  std::vector<Step> steps_;
  // The same factors as four 16-bit lanes in the order of a pixel's bytes
  // (blue, green, red, and 256 for alpha), for the blends' vector path.
  std::vector<std::uint64_t> stepLanes_;
  float lowSin_ = 0;
  float stepScale_ = 0;  // steps per unit of sin h
  // Per height: sin h at each band's upper edge and at the end of its blend
  // into the next, falling.
  static constexpr int kThresholds = 2 * (kNightBandCount - 1);
  std::array<float, kThresholds> thresholds_{};
  // The bands' fixed factors, day to night.
  std::array<Step, kNightBandCount> bandSteps_{};

  std::shared_ptr<NightShare> share_;
};

// What the night layer works out from a base picture and its city lights
// and then only reads; once made, never changed, so that any number of
// threads may draw from it. Whoever comes first makes each piece, under a
// lock; a new base or new lights make new pieces, while frames still
// drawing keep the old ones.
class NightShare {
 public:
  // The lights picture's pixels brighter than 1 in 255, row after row, so
  // that lights cost in proportion to how many there are.
  struct LitIndex {
    qint64 key = 0;  // the lights picture's cacheKey
    QSize size;
    std::vector<int> rowStart;
    // Per row, for every kBucket columns: the first of its lit pixels at or
    // past the bucket's first column, where a run's lights begin.
    static constexpr int kBucket = 32;
    int buckets = 0;  // per row
    std::vector<int> bucketStart;
    std::vector<NightLayer::LitPixel> pixels;
  };
  // The base in full night, with the lights when they are drawn.
  struct FullNight {
    qint64 baseKey = 0;
    qint64 lightsKey = 0;  // 0 without lights
    std::vector<QRgb> pixels;
  };

  std::shared_ptr<const LitIndex> lights(const QImage& lights);
  // Made on the second frame asked for over one base with the same lights,
  // so that a single picture pays nothing; null before, and when there is
  // no memory for it (the frames are then drawn without). base: null, or
  // RGB32 of the picture's size.
  std::shared_ptr<const FullNight> night(const QImage* base, const LitIndex* lit);

 private:
  std::mutex mutex_;
  std::shared_ptr<const LitIndex> lit_;
  qint64 seenBaseKey_ = 0;  // a frame was drawn over that base with those lights
  qint64 seenLightsKey_ = 0;
  bool seen_ = false;
  std::shared_ptr<const FullNight> night_;
};

}  // namespace orbelia
