#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace orbelia {

enum class PenStyle { Solid, Dashed };

// One pixel to set, as a drawing once recorded is replayed.
struct PixelWrite {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  QRgb color = 0;
};

// The raster surface that the map layers draw on: our own pixel-exact
// primitives written straight into an RGB32 image's scan lines, and text
// through one QPainter, open on the image for the canvas's lifetime, with
// the bundled font. Every operation is clipped to the image, whatever the
// coordinates. The image must outlive the canvas and must not be replaced
// or detached while the canvas exists.
// The bundled font at a size of its own, for labels sized apart from the
// canvas's text: measured, and drawn onto sprites as Canvas::textSprite.
class TextFace {
 public:
  explicit TextFace(int fontPixels);
  ~TextFace();
  TextFace(const TextFace&) = delete;
  TextFace& operator=(const TextFace&) = delete;

  int pixels() const;
  int width(const QString& text) const;
  int height() const;  // the text cell's
  QImage sprite(const QString& text, QRgb color, QRgb shadow, int shadowPx) const;

 private:
  struct Font;
  std::unique_ptr<Font> font_;
};

class Canvas {
 public:
  // Text in the bundled font at fontPixels pixels (11 on the window's map).
  explicit Canvas(QImage& image, int fontPixels = 11);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const;
  int height() const;

  void setPen(QRgb color, PenStyle style = PenStyle::Solid);
  void setPenStyle(PenStyle style);
  // Lines and outlines this many pixels thick (at least 1): a line is then
  // that many copies side by side across its longer axis, centred on it
  // (the extra one of an even width below or right of it).
  void setPenWidth(int pixels);
  // A dashed pen draws `on` pixels of every `period` (18 of 24 unless set).
  void setDashPattern(int on, int period);
  // The next lines start this many pixels into the dash pattern (0 unless
  // set): a polyline drawn in pieces keeps one pattern along its length.
  void setDashPhase(std::int64_t pixels);
  void setBrushSolid(QRgb color);
  void setBrushClear();
  bool brushClear() const;
  void setFontColor(QRgb color);

  // The current pen position.
  void MoveTo(int x, int y);
  // From the current position to (x, y), the end pixel excluded, and (x, y)
  // becomes the current position. Along the longer axis one pixel a step;
  // across it the pixel nearest the ideal line (ties away from the start).
  // A dashed pen draws 18 pixels and leaves 6 untouched (or its own
  // pattern), counted from the line's start.
  void LineTo(int x, int y);
  // The ellipse inscribed in the box, right and bottom edges excluded: the
  // pixels whose centres lie inside or on it. Those with a side neighbour
  // outside it are the one-pixel outline in the pen colour; the rest are
  // filled with the brush unless the brush is clear. A 7 x 7 box gives rows
  // of 3, 5, 7, 7, 7, 5, 3 pixels. A pen of width k makes the outline the
  // pixels not inside the ellipse of the box shrunk by k - 1 on every side.
  void Ellipse(int x1, int y1, int x2, int y2);
  void setPixel(int x, int y, QRgb color);
  // Sets the pixels in turn (those off the image are left out).
  void setPixels(const std::vector<PixelWrite>& pixels);
  // The pixels that differ from `blank` (an image of the canvas's size),
  // row by row: what was drawn on a canvas that started blank.
  static std::vector<PixelWrite> drawnPixels(const QImage& drawn, QRgb blank);
  // The pixels of the box from (x, y), width by height, in the colour.
  void fillRect(int x, int y, int width, int height, QRgb color);

  // Text with the top-left corner of its cell at (x, y), in the font colour,
  // with a transparent background.
  void textOut(int x, int y, const QString& text);
  // A label laid out once in the canvas's font, for texts drawn every frame:
  // drawing it skips the layout that textOut does on each call.
  QStaticText prepareText(const QString& text) const;
  void textOut(int x, int y, const QStaticText& text);
  // A text drawn once onto a transparent picture (premultiplied ARGB), in
  // the colour over its shadow moved by shadowPx right and down: for labels
  // drawn every frame, blended in one step.
  QImage textSprite(const QString& text, QRgb color, QRgb shadow, int shadowPx) const;
  // Lays a picture with alpha over the canvas at (x, y).
  void blend(int x, int y, const QImage& sprite);
  int textWidth(const QString& text) const;
  // The height of the text cell (13 pixels with the bundled font at 11).
  int textHeight(const QString& text) const;

  // Copies a whole image opaquely (any alpha ignored) with its top-left
  // corner at (x, y).
  void draw(int x, int y, const QImage& image);
  // Copies all pixels of a same-size image (of another size: the part that
  // overlaps, from (0, 0)).
  void copyFrom(const QImage& image);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace orbelia
