#include "ui/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace orbelia {
namespace {

// One palette for every picture.
const QColor kInk(44, 62, 96);
const QColor kPaper(255, 255, 255);
const QColor kNight(48, 62, 110);
const QColor kDay(255, 222, 120);
const QColor kTerminator(255, 128, 64);  // the map's terminator dots
const QColor kSea(204, 226, 248);
const QColor kGrid(70, 110, 170);
const QColor kPlay(46, 150, 90);
const QColor kTeal(0, 128, 128);
const QColor kCyan(0, 165, 200);
const QColor kBlue(52, 101, 164);
const QColor kMoon(238, 228, 176);

QPen Stroke(const QColor& color, qreal width = 1.2) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPainterPath Disc(qreal cx, qreal cy, qreal r) {
  QPainterPath path;
  path.addEllipse(QPointF(cx, cy), r, r);
  return path;
}

void DrawNow(QPainter& p) {
  p.setPen(Stroke(kInk));
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(8, 8), 6.4, 6.4);
  p.setPen(Stroke(kInk, 1.0));
  for (int i = 0; i < 4; ++i) {
    const qreal a = i * M_PI / 2;
    const QPointF direction(std::cos(a), std::sin(a));
    p.drawLine(QPointF(8, 8) + 4.6 * direction, QPointF(8, 8) + 5.5 * direction);
  }
  p.setPen(Stroke(kInk, 1.4));
  p.drawLine(QPointF(8, 8), QPointF(8, 4.2));
  p.drawLine(QPointF(8, 8), QPointF(10.8, 9.6));
}

void DrawAnimation(QPainter& p) {
  QPainterPath triangle;
  triangle.moveTo(4.5, 2.5);
  triangle.lineTo(13.5, 8);
  triangle.lineTo(4.5, 13.5);
  triangle.closeSubpath();
  p.setPen(Stroke(kPlay.darker(140), 1.0));
  p.setBrush(kPlay);
  p.drawPath(triangle);
}

void DrawTerminator(QPainter& p) {
  const QPainterPath globe = Disc(8, 8, 6.4);
  p.setPen(Qt::NoPen);
  p.setBrush(kDay);
  p.drawPath(globe);
  QPainterPath west;
  west.moveTo(8, 0);
  west.cubicTo(11.5, 4.5, 11.5, 11.5, 8, 16);
  west.lineTo(0, 16);
  west.lineTo(0, 0);
  west.closeSubpath();
  p.setBrush(kNight);
  p.drawPath(globe.intersected(west));
  QPainterPath curve;
  curve.moveTo(8, 1.6);
  curve.cubicTo(11.1, 5.2, 11.1, 10.8, 8, 14.4);
  p.setPen(Stroke(kTerminator, 1.3));
  p.setBrush(Qt::NoBrush);
  p.drawPath(curve);
  p.setPen(Stroke(kInk));
  p.drawPath(globe);
}

void DrawPhases(QPainter& p) {
  const QPainterPath crescent = Disc(7.5, 8, 6.2).subtracted(Disc(10.6, 6.4, 5.3));
  p.setPen(Stroke(kInk, 1.0));
  p.setBrush(kMoon);
  p.drawPath(crescent);
}

void DrawDegreeLines(QPainter& p) {
  const qreal r = 6.4;
  p.setPen(Qt::NoPen);
  p.setBrush(kSea);
  p.drawEllipse(QPointF(8, 8), r, r);
  p.setPen(Stroke(kGrid, 0.9));
  p.setBrush(Qt::NoBrush);
  for (const qreal dy : {-3.4, 0.0, 3.4}) {
    const qreal half = std::sqrt(r * r - dy * dy);
    p.drawLine(QPointF(8 - half, 8 + dy), QPointF(8 + half, 8 + dy));
  }
  p.drawLine(QPointF(8, 8 - r), QPointF(8, 8 + r));
  p.drawEllipse(QPointF(8, 8), 3.2, r);
  p.setPen(Stroke(kInk));
  p.drawEllipse(QPointF(8, 8), r, r);
}

void DrawTimeZoneLines(QPainter& p) {
  const QRectF map(1.5, 2.5, 13, 11);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(226, 240, 240));
  p.drawRect(map);
  p.setBrush(QColor(184, 222, 222));
  p.drawRect(QRectF(4.75, 2.5, 3.25, 11));
  p.drawRect(QRectF(11.25, 2.5, 3.25, 11));
  p.setPen(Stroke(kTeal, 1.1));
  for (const qreal x : {4.75, 8.0, 11.25}) p.drawLine(QPointF(x, 2.5), QPointF(x, 13.5));
  p.setPen(Stroke(kInk));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(map, 1, 1);
}

void DrawUserCoordinates(QPainter& p) {
  p.setPen(Stroke(kCyan.darker(115), 1.3));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(8, 8), 4.2, 4.2);
  p.setPen(Stroke(kInk, 1.2));
  p.drawLine(QPointF(8, 1.2), QPointF(8, 5.2));
  p.drawLine(QPointF(8, 10.8), QPointF(8, 14.8));
  p.drawLine(QPointF(1.2, 8), QPointF(5.2, 8));
  p.drawLine(QPointF(10.8, 8), QPointF(14.8, 8));
  p.setPen(Qt::NoPen);
  p.setBrush(kCyan);
  p.drawEllipse(QPointF(8, 8), 1.5, 1.5);
}

void DrawAbout(QPainter& p) {
  p.setPen(Stroke(kBlue.darker(130), 1.0));
  p.setBrush(kBlue);
  p.drawEllipse(QPointF(8, 8), 6.6, 6.6);
  p.setPen(Qt::NoPen);
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(8, 4.7), 1.15, 1.15);
  p.drawRoundedRect(QRectF(7.05, 6.7, 1.9, 5.8), 0.8, 0.8);
}

void DrawMore(QPainter& p) {
  const QColor fills[] = {kBlue, kTerminator, kPlay, kTeal};
  int i = 0;
  for (const qreal y : {1.8, 8.7}) {
    for (const qreal x : {1.8, 8.7}) {
      p.setPen(Stroke(fills[i].darker(135), 1.0));
      p.setBrush(fills[i]);
      p.drawRoundedRect(QRectF(x, y, 5.5, 5.5), 1.3, 1.3);
      ++i;
    }
  }
}

void DrawSaveToFile(QPainter& p) {
  QPainterPath body;
  body.moveTo(2, 1.5);
  body.lineTo(12, 1.5);
  body.lineTo(14.5, 4);
  body.lineTo(14.5, 14.5);
  body.lineTo(1.5, 14.5);
  body.lineTo(1.5, 2);
  body.closeSubpath();
  p.setPen(Stroke(kInk, 1.0));
  p.setBrush(kBlue);
  p.drawPath(body);
  p.setPen(Qt::NoPen);
  p.setBrush(kPaper);
  p.drawRect(QRectF(4, 2, 7.5, 5));
  p.setBrush(QColor(214, 220, 230));
  p.drawRect(QRectF(4, 9.5, 8, 5));
  p.setBrush(kInk);
  p.drawRect(QRectF(9, 3, 1.6, 3));
}

void DrawSun(QPainter& p) {
  const QPointF c(10.5, 10.5);
  p.setPen(Stroke(QColor(232, 140, 20), 1.6));
  for (int i = 0; i < 8; ++i) {
    const qreal a = i * M_PI / 4;
    p.drawLine(c + QPointF(6.8 * std::cos(a), 6.8 * std::sin(a)), c + QPointF(9.4 * std::cos(a), 9.4 * std::sin(a)));
  }
  QRadialGradient glow(c - QPointF(1.5, 1.5), 6);
  glow.setColorAt(0, QColor(255, 244, 150));
  glow.setColorAt(1, QColor(250, 188, 40));
  p.setPen(Stroke(QColor(214, 128, 16), 1.0));
  p.setBrush(glow);
  p.drawEllipse(c, 5.0, 5.0);
}

void DrawMoon(QPainter& p) {
  const QPointF c(10.5, 10.5);
  QRadialGradient shade(c - QPointF(2, 2), 9);
  shade.setColorAt(0, QColor(250, 250, 246));
  shade.setColorAt(1, QColor(196, 198, 206));
  p.setPen(Stroke(QColor(120, 126, 140), 1.0));
  p.setBrush(shade);
  p.drawEllipse(c, 7.6, 7.6);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(178, 182, 192));
  p.drawEllipse(QPointF(8.2, 8.4), 1.7, 1.7);
  p.drawEllipse(QPointF(13.4, 12.2), 1.3, 1.3);
  p.drawEllipse(QPointF(9.4, 14.0), 1.0, 1.0);
}

using DrawFunction = void (*)(QPainter&);

QPixmap Render(int size, qreal dpr, DrawFunction draw) {
  QPixmap pixmap(static_cast<int>(std::lround(size * dpr)), static_cast<int>(std::lround(size * dpr)));
  pixmap.setDevicePixelRatio(dpr);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  return pixmap;
}

DrawFunction DrawFunctionOf(Picture picture) {
  switch (picture) {
    case Picture::Now: return DrawNow;
    case Picture::Animation: return DrawAnimation;
    case Picture::Terminator: return DrawTerminator;
    case Picture::Phases: return DrawPhases;
    case Picture::DegreeLines: return DrawDegreeLines;
    case Picture::TimeZoneLines: return DrawTimeZoneLines;
    case Picture::UserCoordinates: return DrawUserCoordinates;
    case Picture::About: return DrawAbout;
    case Picture::More: return DrawMore;
    case Picture::SaveToFile: return DrawSaveToFile;
  }
  return DrawNow;
}

}  // namespace

QIcon ButtonIcon(Picture picture) {
  QIcon icon;
  const DrawFunction draw = DrawFunctionOf(picture);
  icon.addPixmap(Render(16, 1.0, draw));
  icon.addPixmap(Render(16, 2.0, draw));
  return icon;
}

QPixmap GroupPicture(bool sun, qreal devicePixelRatio) {
  return Render(21, devicePixelRatio, sun ? DrawSun : DrawMoon);
}

}  // namespace orbelia
