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
// primitives on an RGB32 image, and text through QPainter with the bundled
// font. Every operation is clipped to the image.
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
  // From the current position to (x, y), the end pixel excluded.
  void LineTo(int x, int y);
  // The ellipse inscribed in the box, right and bottom edges excluded:
  // filled with the brush, outlined with the pen.
  void Ellipse(int x1, int y1, int x2, int y2);
  void setPixel(int x, int y, QRgb color);

  // Text with the top-left corner of its cell at (x, y).
  void textOut(int x, int y, const QString& text);
  // A label laid out once in the canvas's font, for texts drawn every frame:
  // drawing it skips the layout that textOut does on each call.
  QStaticText prepareText(const QString& text) const;
  void textOut(int x, int y, const QStaticText& text);
  int textWidth(const QString& text) const;
  int textHeight(const QString& text) const;

  // Copies a whole image opaquely with its top-left corner at (x, y).
  void draw(int x, int y, const QImage& image);
  // Copies all pixels of a same-size image.
  void copyFrom(const QImage& image);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace orbelia
