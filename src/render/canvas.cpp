#include "render/canvas.h"

#include <QFontMetrics>
#include <QPen>
#include <QPoint>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "render/assets.h"

namespace orbelia {
namespace {

// The classic cosmetic dash: 18 pixels drawn, 6 left alone.
constexpr std::int64_t kDashOn = 18;
constexpr std::int64_t kDashPeriod = 24;
// Pens thicker than this would only be a fill; they are held here.
constexpr int kMaxPenWidth = 1024;

// Text placed further away than this cannot reach the image, and keeping
// coordinates small keeps the painter's arithmetic exact.
constexpr std::int64_t kTextReach = 1'000'000;

constexpr QRgb opaque(QRgb color) { return 0xff000000u | color; }

// One row of an ellipse: the filled pixels run from left to right
// inclusive; empty when left > right.
struct Span {
  std::int64_t left = 1;
  std::int64_t right = 0;
  bool contains(std::int64_t i) const { return i >= left && i <= right; }
};

// The ellipse inscribed in a box of pixels. In doubled coordinates measured
// from the box's centre (u = 2i - (x1 + x2 - 1)), a pixel belongs to the
// ellipse when its centre lies inside or on it:
// u^2 B^2 + v^2 A^2 <= A^2 B^2, with A and B the box's width and height.
class EllipseShape {
 public:
  EllipseShape(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2)
      : a_(x2 - x1), b_(y2 - y1), cx_(x1 + x2 - 1), cy_(y1 + y2 - 1) {}

  Span row(std::int64_t j) const {
    const std::int64_t v = 2 * j - cy_;
    if (v > b_ || v < -b_) return {};
    // Estimate the half-width, then settle it exactly.
    const long double t = static_cast<long double>(v) / static_cast<long double>(b_);
    const long double r = static_cast<long double>(a_) * std::sqrt(std::max(0.0L, 1.0L - t * t));
    std::int64_t u = static_cast<std::int64_t>(r);
    if (((u - cx_) & 1) != 0) --u;  // u has the parity of cx_
    if (u < 0) u += 2;
    while (inside(u + 2, v)) u += 2;
    while (u >= 0 && !inside(u, v)) u -= 2;
    if (u < 0) return {};
    return {(cx_ - u) / 2, (cx_ + u) / 2};
  }

 private:
  bool inside(std::int64_t u, std::int64_t v) const {
    if (u > a_ || u < -a_ || v > b_ || v < -b_) return false;
    if (a_ <= kExactLimit && b_ <= kExactLimit) {
      using Wide = unsigned __int128;
      const Wide uu = static_cast<Wide>(u < 0 ? -u : u);
      const Wide vv = static_cast<Wide>(v < 0 ? -v : v);
      const Wide aa = static_cast<Wide>(a_);
      const Wide bb = static_cast<Wide>(b_);
      return uu * uu * bb * bb + vv * vv * aa * aa <= aa * aa * bb * bb;
    }
    const long double tu = static_cast<long double>(u) / static_cast<long double>(a_);
    const long double tv = static_cast<long double>(v) / static_cast<long double>(b_);
    return tu * tu + tv * tv <= 1.0L;
  }

  // Boxes up to this size are decided in exact integers.
  static constexpr std::int64_t kExactLimit = std::int64_t{1} << 30;

  std::int64_t a_;
  std::int64_t b_;
  std::int64_t cx_;
  std::int64_t cy_;
};

// A few pens for the text colours, so that switching colours reuses a pen
// instead of building one.
class TextPens {
 public:
  const QPen& pen(QRgb color) {
    for (std::size_t i = 0; i < used_; ++i) {
      if (colors_[i] == color) return pens_[i];
    }
    const std::size_t i = used_ < kCount ? used_++ : (next_++ % kCount);
    colors_[i] = color;
    pens_[i] = QPen(QColor::fromRgb(color));
    return pens_[i];
  }

 private:
  static constexpr std::size_t kCount = 8;
  std::array<QRgb, kCount> colors_{};
  std::array<QPen, kCount> pens_;
  std::size_t used_ = 0;
  std::size_t next_ = 0;
};

}  // namespace

// The bundled face with full hinting: at 11 pixels the stems then fall on
// whole pixels, crisp as the system's dialog face, and advances are whole
// pixels, so measured widths match what is drawn.
// Every canvas sets its own size, so each has a font of its own and none
// shares font data with a canvas on another thread.
static QFont canvasFont(int pixels) {
  QFont font = MapFont();
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setPixelSize(std::max(1, pixels));
  return font;
}

struct Canvas::State {
  explicit State(int fontPixels) : font(canvasFont(fontPixels)), metrics(font) {}

  uchar* bits = nullptr;
  qsizetype bytesPerLine = 0;
  int w = 0;
  int h = 0;

  QRgb penColor = opaque(0);
  PenStyle penStyle = PenStyle::Solid;
  int penWidth = 1;
  std::int64_t dashOn = kDashOn;
  std::int64_t dashPeriod = kDashPeriod;
  std::int64_t dashPhase = 0;  // in [0, dashPeriod)
  QRgb brushColor = opaque(0xffffff);
  bool brushClear = true;
  QRgb fontColor = opaque(0);
  QRgb painterPenColor = 0;  // what the painter draws text with now
  bool painterPenSet = false;
  std::int64_t penX = 0;
  std::int64_t penY = 0;

  QPainter painter;
  QFont font;
  QFontMetrics metrics;
  int ascent = 0;
  TextPens textPens;

  QRgb* line(int y) const { return reinterpret_cast<QRgb*>(bits + bytesPerLine * y); }
  void put(std::int64_t x, std::int64_t y, QRgb color) const {
    if (x >= 0 && x < w && y >= 0 && y < h) line(static_cast<int>(y))[x] = color;
  }
  bool readyForText(int x, int y);
  void drawLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const;
  void drawThinLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::int64_t lo = 0,
                    std::int64_t hi = 0) const;
  void copyImage(int x, int y, const QImage& src) const;
};

// A thick line: copies of the thin one, moved across the longer axis,
// drawn as one line whose every step fills the copies' pixels at once.
void Canvas::State::drawLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) const {
  drawThinLine(x0, y0, x1, y1, -(penWidth - 1) / 2, penWidth / 2);
}

// Bresenham's pixels in closed form: along the major axis, step k (0 up to
// but excluding the length) moves k pixels; the minor axis moves
// floor((2k*minor + major) / (2*major)) pixels, i.e. the nearest pixel with
// ties away from the start. The steps are first clipped to the image along
// the major axis, so at most one row or column of steps is visited whatever
// the coordinates. The dash phase counts from the line's own start. Each
// step fills the pixels lo to hi across the major axis from its own (a
// thick line's copies, which share their steps).
void Canvas::State::drawThinLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::int64_t lo,
                                 std::int64_t hi) const {
  if (w <= 0 || h <= 0) return;
  const std::int64_t dx = x1 - x0;
  const std::int64_t dy = y1 - y0;
  const std::int64_t adx = dx < 0 ? -dx : dx;
  const std::int64_t ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const std::int64_t major = xMajor ? adx : ady;
  const std::int64_t minor = xMajor ? ady : adx;
  if (major == 0) return;  // the only pixel is the excluded end
  const std::int64_t majorStart = xMajor ? x0 : y0;
  const std::int64_t minorStart = xMajor ? y0 : x0;
  const std::int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const std::int64_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t majorLimit = xMajor ? w : h;
  const std::int64_t minorLimit = xMajor ? h : w;

  // Steps whose major coordinate lies inside the image.
  std::int64_t kFirst = 0;
  std::int64_t kLast = major - 1;
  if (majorStep > 0) {
    kFirst = std::max(kFirst, -majorStart);
    kLast = std::min(kLast, majorLimit - 1 - majorStart);
  } else {
    kFirst = std::max(kFirst, majorStart - (majorLimit - 1));
    kLast = std::min(kLast, majorStart);
  }
  if (kFirst > kLast) return;

  const bool dashed = penStyle == PenStyle::Dashed;
  if (minor == 0) {
    // Rows and columns, most of the map's lines: the same pixels as below,
    // without the per-step arithmetic.
    for (std::int64_t minorAt = std::max(minorStart + lo, std::int64_t{0});
         minorAt <= std::min(minorStart + hi, minorLimit - 1); ++minorAt) {
      const std::int64_t stride = xMajor ? majorStep : majorStep * (bytesPerLine / 4);
      QRgb* p = xMajor ? line(static_cast<int>(minorAt)) + (majorStart + majorStep * kFirst)
                       : line(static_cast<int>(majorStart + majorStep * kFirst)) + minorAt;
      if (!dashed) {
        for (std::int64_t k = kFirst; k <= kLast; ++k, p += stride) *p = penColor;
        continue;
      }
      std::int64_t phase = (kFirst % dashPeriod + dashPhase) % dashPeriod;
      for (std::int64_t k = kFirst; k <= kLast; ++k, p += stride) {
        if (phase < dashOn) *p = penColor;
        if (++phase == dashPeriod) phase = 0;
      }
    }
    return;
  }

  // Minor offset and remainder at the first visible step (wide arithmetic:
  // 2k*minor can exceed 64 bits for far-away ends).
  const std::int64_t twoMajor = 2 * major;
  const std::int64_t twoMinor = 2 * minor;
  // A line that starts on the image, most of them, needs no division.
  std::int64_t q = 0;
  std::int64_t r = major;
  if (kFirst != 0) {
    const __int128 num = static_cast<__int128>(kFirst) * twoMinor + major;
    q = static_cast<std::int64_t>(num / twoMajor);
    r = static_cast<std::int64_t>(num % twoMajor);
  }

  std::int64_t phase = (kFirst % dashPeriod + dashPhase) % dashPeriod;
  for (std::int64_t k = kFirst; k <= kLast; ++k) {
    const std::int64_t m = minorStart + minorStep * q;
    const std::int64_t from = std::max(m + lo, std::int64_t{0});
    const std::int64_t to = std::min(m + hi, minorLimit - 1);
    if (from <= to) {
      if (!dashed || phase < dashOn) {
        const std::int64_t M = majorStart + majorStep * k;
        if (xMajor) {
          for (std::int64_t a = from; a <= to; ++a) line(static_cast<int>(a))[M] = penColor;
        } else {
          std::fill(line(static_cast<int>(M)) + from, line(static_cast<int>(M)) + to + 1, penColor);
        }
      }
    } else if (minorStep > 0 ? m + lo >= minorLimit : m + hi < 0) {
      break;  // past the far side of the image: nothing more to draw
    }
    if (++phase == dashPeriod) phase = 0;
    r += twoMinor;
    if (r >= twoMajor) {
      r -= twoMajor;
      ++q;
    }
  }
}

void Canvas::State::copyImage(int x, int y, const QImage& src) const {
  if (src.isNull() || w <= 0 || h <= 0) return;
  const QImage::Format format = src.format();
  const bool direct = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32;
  const bool indexed = format == QImage::Format_Indexed8;
  if (!direct && !indexed) {
    copyImage(x, y, src.convertToFormat(QImage::Format_RGB32));
    return;
  }
  const std::int64_t sx0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(x));
  const std::int64_t sy0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(y));
  const std::int64_t sx1 = std::min<std::int64_t>(src.width(), static_cast<std::int64_t>(w) - x);
  const std::int64_t sy1 = std::min<std::int64_t>(src.height(), static_cast<std::int64_t>(h) - y);
  if (sx0 >= sx1 || sy0 >= sy1) return;
  const int count = static_cast<int>(sx1 - sx0);
  const QList<QRgb> table = indexed ? src.colorTable() : QList<QRgb>();
  for (std::int64_t sy = sy0; sy < sy1; ++sy) {
    QRgb* out = line(static_cast<int>(y + sy)) + (x + sx0);
    const uchar* in = src.constScanLine(static_cast<int>(sy));
    if (format == QImage::Format_RGB32) {
      std::memmove(out, reinterpret_cast<const QRgb*>(in) + sx0, sizeof(QRgb) * static_cast<std::size_t>(count));
    } else if (format == QImage::Format_ARGB32) {
      // An opaque copy: the colour without its alpha.
      const QRgb* p = reinterpret_cast<const QRgb*>(in) + sx0;
      for (int i = 0; i < count; ++i) out[i] = opaque(p[i]);
    } else {
      const uchar* p = in + sx0;
      for (int i = 0; i < count; ++i) out[i] = p[i] < table.size() ? opaque(table[p[i]]) : opaque(0);
    }
  }
}

Canvas::Canvas(QImage& image, int fontPixels) : state_(std::make_unique<State>(fontPixels)) {
  State& s = *state_;
  if (image.isNull()) return;
  if (image.format() != QImage::Format_RGB32) image.convertTo(QImage::Format_RGB32);
  // The painter and the direct writes share this one buffer: it is taken
  // (and detached) here once, and nothing below detaches the image again.
  s.bits = image.bits();
  s.bytesPerLine = image.bytesPerLine();
  s.w = image.width();
  s.h = image.height();
  if (s.painter.begin(&image)) {
    s.painter.setFont(s.font);
    s.painter.setBrush(Qt::NoBrush);
    s.painter.setBackgroundMode(Qt::TransparentMode);
  }
  s.ascent = s.metrics.ascent();
}

Canvas::~Canvas() {
  if (state_->painter.isActive()) state_->painter.end();
}

int Canvas::width() const { return state_->w; }
int Canvas::height() const { return state_->h; }

void Canvas::setPen(QRgb color, PenStyle style) {
  state_->penColor = opaque(color);
  state_->penStyle = style;
}

void Canvas::setPenStyle(PenStyle style) { state_->penStyle = style; }

void Canvas::setPenWidth(int pixels) { state_->penWidth = std::clamp(pixels, 1, kMaxPenWidth); }

void Canvas::setDashPattern(int on, int period) {
  state_->dashPeriod = std::max(1, period);
  state_->dashOn = std::clamp<std::int64_t>(on, 0, state_->dashPeriod);
  state_->dashPhase = 0;
}

void Canvas::setDashPhase(std::int64_t pixels) {
  const std::int64_t p = pixels % state_->dashPeriod;
  state_->dashPhase = p < 0 ? p + state_->dashPeriod : p;
}

void Canvas::setBrushSolid(QRgb color) {
  state_->brushColor = opaque(color);
  state_->brushClear = false;
}

void Canvas::setBrushClear() { state_->brushClear = true; }

bool Canvas::brushClear() const { return state_->brushClear; }

void Canvas::setFontColor(QRgb color) { state_->fontColor = opaque(color); }

void Canvas::MoveTo(int x, int y) {
  state_->penX = x;
  state_->penY = y;
}

void Canvas::LineTo(int x, int y) {
  state_->drawLine(state_->penX, state_->penY, x, y);
  state_->penX = x;
  state_->penY = y;
}

// The outline is the ellipse's own pixels that touch a pixel outside it
// across an edge (not a corner), so it is one pixel wide and closed; the
// rest is filled with the brush.
void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
  State& s = *state_;
  std::int64_t left = std::min(x1, x2);
  std::int64_t right = std::max(x1, x2);
  std::int64_t top = std::min(y1, y2);
  std::int64_t bottom = std::max(y1, y2);
  if (left == right || top == bottom || s.w <= 0 || s.h <= 0) return;
  const EllipseShape shape(left, top, right, bottom);
  // The fill is the inner ellipse's pixels that have no side neighbour
  // outside it; with a one-pixel pen the inner ellipse is the ellipse.
  const std::int64_t inset = s.penWidth - 1;
  const bool hasInner = right - left > 2 * inset && bottom - top > 2 * inset;
  const EllipseShape inner = hasInner ? EllipseShape(left + inset, top + inset, right - inset, bottom - inset) : shape;
  const std::int64_t jFirst = std::max<std::int64_t>(top, 0);
  const std::int64_t jLast = std::min<std::int64_t>(bottom - 1, s.h - 1);
  if (jFirst > jLast || right <= 0 || left >= s.w) return;
  Span above = hasInner ? inner.row(jFirst - 1) : Span{};
  Span here = hasInner ? inner.row(jFirst) : Span{};
  for (std::int64_t j = jFirst; j <= jLast; ++j) {
    const Span below = hasInner ? inner.row(j + 1) : Span{};
    const Span outer = shape.row(j);
    QRgb* out = s.line(static_cast<int>(j));
    const std::int64_t iFirst = std::max<std::int64_t>(outer.left, 0);
    const std::int64_t iLast = std::min<std::int64_t>(outer.right, s.w - 1);
    for (std::int64_t i = iFirst; i <= iLast; ++i) {
      const bool filled = here.contains(i) && i != here.left && i != here.right && above.contains(i) && below.contains(i);
      if (!filled) {
        out[i] = s.penColor;
      } else if (!s.brushClear) {
        out[i] = s.brushColor;
      }
    }
    above = here;
    here = below;
  }
}

void Canvas::setPixel(int x, int y, QRgb color) { state_->put(x, y, opaque(color)); }

void Canvas::setPixels(const std::vector<PixelWrite>& pixels) {
  const State& s = *state_;
  for (const PixelWrite& p : pixels) {
    if (p.x < s.w && p.y < s.h) s.line(p.y)[p.x] = p.color;
  }
}

std::vector<PixelWrite> Canvas::drawnPixels(const QImage& drawn, QRgb blank) {
  std::vector<PixelWrite> out;
  const int w = std::min(drawn.width(), 65536);
  const int h = std::min(drawn.height(), 65536);
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      if (row[x] != blank) out.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), row[x]});
    }
  }
  return out;
}

void Canvas::fillRect(int x, int y, int width, int height, QRgb color) {
  const State& s = *state_;
  const std::int64_t x0 = std::max<std::int64_t>(x, 0);
  const std::int64_t y0 = std::max<std::int64_t>(y, 0);
  const std::int64_t x1 = std::min<std::int64_t>(static_cast<std::int64_t>(x) + width, s.w);
  const std::int64_t y1 = std::min<std::int64_t>(static_cast<std::int64_t>(y) + height, s.h);
  for (std::int64_t j = y0; j < y1; ++j) {
    QRgb* row = s.line(static_cast<int>(j));
    std::fill(row + x0, row + std::max(x0, x1), opaque(color));
  }
}

bool Canvas::State::readyForText(int x, int y) {
  if (!painter.isActive() || x >= w || y >= h || x < -kTextReach || y < -kTextReach) return false;
  if (!painterPenSet || painterPenColor != fontColor) {
    painter.setPen(textPens.pen(fontColor));
    painterPenColor = fontColor;
    painterPenSet = true;
  }
  return true;
}

void Canvas::textOut(int x, int y, const QString& text) {
  if (text.isEmpty() || !state_->readyForText(x, y)) return;
  state_->painter.drawText(QPoint(x, y + state_->ascent), text);
}

QStaticText Canvas::prepareText(const QString& text) const {
  QStaticText prepared(text);
  prepared.setTextFormat(Qt::PlainText);
  prepared.setPerformanceHint(QStaticText::AggressiveCaching);
  prepared.prepare(QTransform(), state_->font);
  return prepared;
}

// A prepared text's position is the top-left corner of its cell already.
void Canvas::textOut(int x, int y, const QStaticText& text) {
  if (text.text().isEmpty() || !state_->readyForText(x, y)) return;
  state_->painter.drawStaticText(QPoint(x, y), text);
}

// A text over its shadow on a transparent picture, in a font.
static QImage textSpriteIn(const QFont& font, const QFontMetrics& metrics, const QString& text, QRgb color,
                           QRgb shadow, int shadowPx) {
  QImage sprite(std::max(1, metrics.horizontalAdvance(text) + shadowPx), metrics.height() + shadowPx,
                QImage::Format_ARGB32_Premultiplied);
  if (sprite.isNull()) return sprite;
  sprite.fill(Qt::transparent);
  QPainter p(&sprite);
  p.setFont(font);
  p.setPen(QColor::fromRgb(shadow));
  p.drawText(QPoint(shadowPx, shadowPx + metrics.ascent()), text);
  p.setPen(QColor::fromRgb(color));
  p.drawText(QPoint(0, metrics.ascent()), text);
  return sprite;
}

QImage Canvas::textSprite(const QString& text, QRgb color, QRgb shadow, int shadowPx) const {
  return textSpriteIn(state_->font, state_->metrics, text, color, shadow, shadowPx);
}

struct TextFace::Font {
  explicit Font(int pixels) : font(canvasFont(pixels)), metrics(font) {}
  QFont font;
  QFontMetrics metrics;
};

TextFace::TextFace(int fontPixels) : font_(std::make_unique<Font>(fontPixels)) {}
TextFace::~TextFace() = default;
int TextFace::pixels() const { return font_->font.pixelSize(); }
int TextFace::width(const QString& text) const { return font_->metrics.horizontalAdvance(text); }
int TextFace::height() const { return font_->metrics.height(); }
QImage TextFace::sprite(const QString& text, QRgb color, QRgb shadow, int shadowPx) const {
  return textSpriteIn(font_->font, font_->metrics, text, color, shadow, shadowPx);
}

void Canvas::blend(int x, int y, const QImage& sprite) {
  State& s = *state_;
  if (!s.painter.isActive() || sprite.isNull() || x >= s.w || y >= s.h || x + sprite.width() <= 0 ||
      y + sprite.height() <= 0) {
    return;
  }
  s.painter.drawImage(QPoint(x, y), sprite);
}

int Canvas::textWidth(const QString& text) const { return state_->metrics.horizontalAdvance(text); }

int Canvas::textHeight(const QString&) const { return state_->metrics.height(); }

void Canvas::draw(int x, int y, const QImage& image) { state_->copyImage(x, y, image); }

void Canvas::copyFrom(const QImage& image) {
  State& s = *state_;
  if (image.format() == QImage::Format_RGB32 && image.width() == s.w && image.height() == s.h &&
      image.bytesPerLine() == s.bytesPerLine && s.bits != nullptr) {
    std::memmove(s.bits, image.constBits(), static_cast<std::size_t>(s.bytesPerLine) * static_cast<std::size_t>(s.h));
    return;
  }
  s.copyImage(0, 0, image);
}

}  // namespace orbelia
