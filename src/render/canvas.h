#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QString>

#include <memory>

namespace orbelia {

enum class PenStyle { Solid, Dashed };

// The raster surface that the map layers draw on: our own pixel-exact
// primitives written straight into an RGB32 image's scan lines, and text
// through one QPainter, open on the image for the canvas's lifetime, with
// the bundled font. Every operation is clipped to the image, whatever the
// coordinates. The image must outlive the canvas and must not be replaced
// or detached while the canvas exists.
class Canvas {
 public:
  explicit Canvas(QImage& image);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const;
  int height() const;

  void setPen(QRgb color, PenStyle style = PenStyle::Solid);
  void setPenStyle(PenStyle style);
  void setBrushSolid(QRgb color);
  void setBrushClear();
  bool brushClear() const;
  void setFontColor(QRgb color);

  // The current pen position.
  void MoveTo(int x, int y);
  // From the current position to (x, y), the end pixel excluded, and (x, y)
  // becomes the current position. Along the longer axis one pixel a step;
  // across it the pixel nearest the ideal line (ties away from the start).
  // A dashed pen draws 18 pixels and leaves 6 untouched, counted from the
  // line's start.
  void LineTo(int x, int y);
  // The ellipse inscribed in the box, right and bottom edges excluded: the
  // pixels whose centres lie inside or on it. Those with a side neighbour
  // outside it are the one-pixel outline in the pen colour; the rest are
  // filled with the brush unless the brush is clear. A 7 x 7 box gives rows
  // of 3, 5, 7, 7, 7, 5, 3 pixels.
  void Ellipse(int x1, int y1, int x2, int y2);
  void setPixel(int x, int y, QRgb color);

  // Text with the top-left corner of its cell at (x, y), in the font colour,
  // with a transparent background.
  void textOut(int x, int y, const QString& text);
  // A label laid out once in the canvas's font, for texts drawn every frame:
  // drawing it skips the layout that textOut does on each call.
  QStaticText prepareText(const QString& text) const;
  void textOut(int x, int y, const QStaticText& text);
  int textWidth(const QString& text) const;
  // The height of the text cell (13 pixels with the bundled font).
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
