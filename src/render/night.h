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
  Shade,   // darkened by the Sun's altitude, smoothly through the twilights to night
  Lights,  // the shade, with the city lights shining in the dark
};

// The Sun's altitude at the ends of civil, nautical and astronomical
// twilight, degrees.
inline constexpr std::array<double, 3> kTwilightEdgesDeg = {-6.0, -12.0, -18.0};

// How far the night has come where the Sun stands at altitudeDeg: 0 by day
// (altitude >= 0), rising smoothly and ever more slowly through the three
// twilights to 1 at -18 degrees and below. In [0, 1].
double NightDepth(double altitudeDeg);

// A pixel of the day map as the layer shades it where the Sun stands at
// altitudeDeg, without the lights (the layer's table steps aside): the day's
// colour drawn, channel by channel, towards its full-night colour by
// NightDepth. The full night keeps a third of a dark surface's level
// (sRGB), less of a bright one's (a quarter of mid-grey's, 13 to 17 % of
// white's), a little bluer.
QRgb ShadePixel(QRgb day, double altitudeDeg);

class NightShare;
class ViewRows;
struct ViewRotation;

// The night layer: one pass over an equirectangular world picture that
// darkens every pixel by the Sun's altitude at the pixel's centre, and with
// NightStyle::Lights adds the city lights in linear light, fully at night,
// fading out through twilight, never by day.
//
// The picture may have any size: column x is centred on longitude
// -180 + 360 x / width and row y on latitude 90 - 180 y / height, the grid
// of the day map and of GeoToPixel. A pixel whose centre is by day is never
// touched.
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
  // columnShift: the map turned by that many columns, its column x showing
  // what column x + columnShift (round the map) shows on the unturned one:
  // the same pixels, moved.
  void draw(QImage& picture, NightStyle style, double sunDecDeg, double sunLonDeg, const QImage* lights = nullptr,
            const QImage* base = nullptr, QRect mapBox = QRect(), int columnShift = 0);

  // Thin lines where the Sun stands at each edge of kTwilightEdgesDeg, on
  // the grid described above, over whatever picture holds: lineWidthPx
  // wide (at least one pixel), their edges smoothed, in colour. The
  // picture is RGB32 (other formats are converted); the Sun and mapBox as
  // in draw.
  void drawTwilightLines(QImage& picture, double sunDecDeg, double sunLonDeg, double lineWidthPx, QRgb colour,
                         QRect mapBox = QRect(), int columnShift = 0);

  // draw and drawTwilightLines for a view other than the flat map: rows
  // gives the view's pixels on the Earth and the point each shows,
  // rotation turns those points onto the Earth. Pixels off the Earth are
  // the base's (black); the rim's pixels, part Earth and part black on the
  // base, are shaded as they are, and the lines fade out over them.
  void drawView(QImage& picture, NightStyle style, double sunDecDeg, double sunLonDeg, const QImage* lights,
                const QImage* base, const ViewRows& rows, const ViewRotation& rotation);
  void drawViewTwilightLines(QImage& picture, double sunDecDeg, double sunLonDeg, double lineWidthPx, QRgb colour,
                             const ViewRows& rows, const ViewRotation& rotation);

  // What one step of the altitude table holds: the night's depth and the
  // weight of the city lights, each out of 256.
  struct Step {
    std::uint16_t depth = 0;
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
  // The row terms and column factors of sin h for the Sun's position.
  void placeSun(double sunDecDeg, double sunLonDeg, int columnShift);
  // Column x of the unturned map for column x of the turned one.
  std::size_t unturned(std::size_t x) const;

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
  // Per frame: the row terms and column factors of sin h, in single
  // precision, and the column under the Sun.
  std::vector<float> rowA_, rowB_, colC_;
  // With the twilight lines: how fast the column factor changes, per column.
  std::vector<float> colSlope_;
  double sinDec_ = 0;
  double cosDec_ = 1;
  double sinSunLon_ = 0;
  double cosSunLon_ = 1;
  int sunColumn_ = 0;
  int columnShift_ = 0;  // [0, width)
  // sin h from lowSin_ (the end of astronomical twilight) up to 0, in equal
  // steps, to the depth; below it, night.
  std::vector<Step> steps_;
  // The same depths as four 16-bit lanes in the order of a pixel's bytes
  // (blue, green, red, and 0 for alpha), for the twilight's vector path.
  std::vector<std::uint64_t> depthLanes_;
  float lowSin_ = 0;
  float stepScale_ = 0;  // steps per unit of sin h
  // Where a row's runs end, each way from the Sun: the day at sin h = 0,
  // the twilight at lowSin_.
  static constexpr int kThresholds = 2;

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
  // The base in full night, and with the lights each lit pixel's colour
  // there (in the order of LitIndex::pixels). The twilight is drawn towards
  // the night without the lights, which come by their own weight.
  struct FullNight {
    qint64 baseKey = 0;
    qint64 lightsKey = 0;  // 0 without lights
    std::vector<QRgb> pixels;
    std::vector<QRgb> lit;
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
