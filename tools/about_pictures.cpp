#include "about_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>
#include <numbers>

namespace orbelia {
namespace {

constexpr double kPi = std::numbers::pi;

using Draw = std::function<void(QPainter&)>;

QImage Picture(int width, int height, const Draw& draw) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  draw(p);
  p.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

QPen Stroke(const QColor& color, qreal width) { return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

QPainterPath Disc(QPointF centre, qreal r) {
  QPainterPath path;
  path.addEllipse(centre, r, r);
  return path;
}

QPainterPath Crescent(QPointF centre, qreal r, qreal shift) {
  return Disc(centre, r).subtracted(Disc(centre + QPointF(shift, -shift * 0.35), r * 0.92));
}

void Star(QPainter& p, QPointF c, qreal r, const QColor& color) {
  QPainterPath path;
  for (int i = 0; i < 10; ++i) {
    const qreal a = -kPi / 2 + i * kPi / 5;
    const qreal rr = i % 2 == 0 ? r : r * 0.42;
    const QPointF q = c + QPointF(rr * std::cos(a), rr * std::sin(a));
    if (i == 0) path.moveTo(q); else path.lineTo(q);
  }
  path.closeSubpath();
  p.fillPath(path, color);
}

// A sun: rays around a glowing disc.
void Sun(QPainter& p, QPointF c, qreal r, int rays) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 176, 32));
  for (int i = 0; i < rays; ++i) {
    const qreal a = i * 2 * kPi / rays;
    const qreal w = kPi / rays * 0.55;
    QPainterPath ray;
    ray.moveTo(c + QPointF(r * 0.9 * std::cos(a - w), r * 0.9 * std::sin(a - w)));
    ray.lineTo(c + QPointF(r * 1.55 * std::cos(a), r * 1.55 * std::sin(a)));
    ray.lineTo(c + QPointF(r * 0.9 * std::cos(a + w), r * 0.9 * std::sin(a + w)));
    ray.closeSubpath();
    p.drawPath(ray);
  }
  QRadialGradient glow(c - QPointF(r * 0.3, r * 0.3), r * 1.2);
  glow.setColorAt(0, QColor(255, 250, 200));
  glow.setColorAt(0.6, QColor(255, 214, 64));
  glow.setColorAt(1, QColor(244, 150, 20));
  p.setBrush(glow);
  p.setPen(Stroke(QColor(214, 120, 10), std::max<qreal>(0.8, r / 12)));
  p.drawEllipse(c, r, r);
  p.restore();
}

// ------------------------------------------------------- program icon ---

// The Sun and the Moon over a globe whose far side is in night. Without a
// clip (Qt's SVG writer drops clips) the land is cut to the globe as a path.
void ProgramIcon(QPainter& p, bool clip = true) {
  const QPointF globe(64, 78);
  const qreal r = 45;
  const QPainterPath ball = Disc(globe, r);

  // Ocean.
  QRadialGradient sea(globe - QPointF(18, 18), r * 1.3);
  sea.setColorAt(0, QColor(110, 180, 240));
  sea.setColorAt(0.55, QColor(40, 110, 200));
  sea.setColorAt(1, QColor(14, 50, 120));
  p.fillPath(ball, sea);

  // Land: invented coastlines, not any real map.
  p.save();
  if (clip) p.setClipPath(ball);
  QPainterPath land;
  land.moveTo(30, 52);
  land.cubicTo(44, 40, 62, 44, 66, 54);
  land.cubicTo(70, 64, 58, 70, 54, 80);
  land.cubicTo(50, 92, 60, 104, 52, 116);
  land.cubicTo(44, 110, 40, 96, 36, 88);
  land.cubicTo(30, 78, 22, 72, 30, 52);
  land.closeSubpath();
  land.moveTo(78, 60);
  land.cubicTo(92, 54, 108, 62, 110, 74);
  land.cubicTo(112, 86, 100, 88, 96, 98);
  land.cubicTo(90, 108, 80, 100, 82, 90);
  land.cubicTo(84, 80, 72, 72, 78, 60);
  land.closeSubpath();
  land.addEllipse(QPointF(74, 118), 9, 4);
  if (!clip) land = land.intersected(ball);
  QLinearGradient green(QPointF(30, 40), QPointF(100, 120));
  green.setColorAt(0, QColor(150, 200, 90));
  green.setColorAt(1, QColor(60, 130, 60));
  p.fillPath(land, green);
  p.setPen(Stroke(QColor(40, 96, 48, 180), 1.0));
  p.drawPath(land);

  // Grid: two parallels and two meridians.
  p.setPen(Stroke(QColor(230, 240, 255, 90), 1.2));
  p.setBrush(Qt::NoBrush);
  for (qreal k : {0.45, 0.85}) p.drawEllipse(globe, r * k, r);
  p.drawLine(QPointF(globe.x() - r, globe.y()), QPointF(globe.x() + r, globe.y()));
  for (qreal dy : {-22.0, 22.0}) {
    const qreal half = std::sqrt(r * r - dy * dy);
    p.drawLine(QPointF(globe.x() - half, globe.y() + dy), QPointF(globe.x() + half, globe.y() + dy));
  }

  // Night on the side away from the Sun, with a soft terminator.
  QLinearGradient night(QPointF(52, 58), QPointF(96, 104));
  night.setColorAt(0, QColor(0, 0, 30, 0));
  night.setColorAt(0.35, QColor(0, 0, 30, 60));
  night.setColorAt(0.6, QColor(0, 0, 30, 150));
  night.setColorAt(1, QColor(0, 0, 30, 190));
  p.fillPath(ball, night);
  p.restore();

  // The rim of the atmosphere.
  p.setPen(Stroke(QColor(170, 220, 255), 2.0));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(globe, r, r);

  // The Sun at the upper left, the Moon at the upper right.
  Sun(p, QPointF(25, 24), 12.5, 12);
  const QPainterPath moon = Crescent(QPointF(105, 22), 14, 7.5);
  QRadialGradient moonShade(QPointF(98, 16), 18);
  moonShade.setColorAt(0, QColor(255, 252, 228));
  moonShade.setColorAt(1, QColor(214, 206, 160));
  p.fillPath(moon, moonShade);
  p.setPen(Stroke(QColor(150, 140, 96), 1.2));
  p.drawPath(moon);
  Star(p, QPointF(80, 12), 3.2, QColor(255, 245, 200));
  Star(p, QPointF(118, 48), 2.4, QColor(255, 245, 200));
}

// -------------------------------------------------------- maker's logo ---

// A bird of prey in a glide over an orbit arc, in amber.
void MakerLogo(QPainter& p) {
  QPainterPath orbit;
  orbit.moveTo(3, 22);
  orbit.cubicTo(14, 30, 36, 30, 45, 20);
  p.setPen(Stroke(QColor(120, 72, 20), 2.0));
  p.setBrush(Qt::NoBrush);
  p.drawPath(orbit);

  QPainterPath bird;
  bird.moveTo(24, 15);
  bird.cubicTo(18, 8, 10, 5, 2, 6);
  bird.cubicTo(9, 9, 14, 13, 17, 18);
  bird.lineTo(22, 19);
  bird.lineTo(24, 25);
  bird.lineTo(26, 19);
  bird.lineTo(31, 18);
  bird.cubicTo(34, 13, 39, 9, 46, 6);
  bird.cubicTo(38, 5, 30, 8, 24, 15);
  bird.closeSubpath();
  QLinearGradient gold(QPointF(0, 4), QPointF(0, 26));
  gold.setColorAt(0, QColor(255, 214, 110));
  gold.setColorAt(1, QColor(200, 120, 30));
  p.setPen(Stroke(QColor(96, 52, 10), 1.0));
  p.setBrush(gold);
  p.drawPath(bird);
  Star(p, QPointF(40, 23), 2.6, QColor(255, 230, 150));
}

// ------------------------------------------------------ button pictures ---

void HomePicture(QPainter& p) {
  QPainterPath roof;
  roof.moveTo(1.5, 8.5);
  roof.lineTo(8, 2);
  roof.lineTo(14.5, 8.5);
  p.setPen(Stroke(QColor(150, 40, 30), 1.8));
  p.setBrush(Qt::NoBrush);
  p.drawPath(roof);
  p.setPen(Stroke(QColor(110, 80, 50), 1.0));
  p.setBrush(QColor(250, 236, 200));
  p.drawRect(QRectF(3.5, 8, 9, 6.5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 100, 160));
  p.drawRect(QRectF(7, 10.5, 2.5, 4));
}

void Heart(QPainter& p, QPointF origin, const QColor& fill, const QColor& line) {
  QPainterPath heart;
  heart.moveTo(origin + QPointF(7, 13.5));
  heart.cubicTo(origin + QPointF(-1, 8), origin + QPointF(0, 1.5), origin + QPointF(4, 1.5));
  heart.cubicTo(origin + QPointF(5.8, 1.5), origin + QPointF(7, 3), origin + QPointF(7, 4));
  heart.cubicTo(origin + QPointF(7, 3), origin + QPointF(8.2, 1.5), origin + QPointF(10, 1.5));
  heart.cubicTo(origin + QPointF(14, 1.5), origin + QPointF(15, 8), origin + QPointF(7, 13.5));
  p.setPen(Stroke(line, 1.0));
  p.setBrush(fill);
  p.drawPath(heart);
}

void Coin(QPainter& p, QPointF c, const QColor& fill, const QColor& line) {
  p.setPen(Stroke(line, 1.0));
  p.setBrush(fill);
  p.drawEllipse(c, 6.2, 6.2);
  p.drawEllipse(c, 4.0, 4.0);
}

// Normal (left 37 x 16) and disabled (right 37 x 16): a heart and a coin.
void DonateStrip(QPainter& p) {
  for (int half = 0; half < 2; ++half) {
    const bool on = half == 0;
    const qreal x0 = half * 37.0;
    Heart(p, QPointF(x0 + 4, 0.5), on ? QColor(220, 40, 60) : QColor(190, 190, 190),
          on ? QColor(130, 10, 30) : QColor(130, 130, 130));
    Coin(p, QPointF(x0 + 26.5, 8), on ? QColor(250, 200, 60) : QColor(205, 205, 205),
         on ? QColor(150, 100, 10) : QColor(140, 140, 140));
  }
}

void ContactPicture(QPainter& p) {
  p.setPen(Stroke(QColor(70, 80, 100), 1.0));
  p.setBrush(QColor(255, 255, 255));
  p.drawRect(QRectF(1.5, 3.5, 13, 9.5));
  QPainterPath flap;
  flap.moveTo(1.5, 3.5);
  flap.lineTo(8, 9);
  flap.lineTo(14.5, 3.5);
  p.setBrush(Qt::NoBrush);
  p.drawPath(flap);
}

void ClosePicture(QPainter& p) {
  p.setPen(QPen(QColor(90, 90, 96), 1.6, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(1.5, 1.5), QPointF(8.5, 8.5));
  p.drawLine(QPointF(8.5, 1.5), QPointF(1.5, 8.5));
}

// ------------------------------------------------------- product icons ---
// Generic symbols of what each program does; no product's own logo.

void NightSky(QPainter& p) {  // a planetarium: sky over a horizon
  p.setPen(Qt::NoPen);
  QLinearGradient sky(QPointF(0, 1), QPointF(0, 12));
  sky.setColorAt(0, QColor(10, 20, 70));
  sky.setColorAt(1, QColor(40, 70, 140));
  p.setBrush(sky);
  p.drawRoundedRect(QRectF(1, 1, 14, 14), 2.5, 2.5);
  p.setBrush(QColor(60, 130, 60));
  QPainterPath ground;
  ground.moveTo(1, 11);
  ground.quadTo(8, 8.5, 15, 11);
  ground.lineTo(15, 13);
  ground.quadTo(15, 15, 13, 15);
  ground.lineTo(3, 15);
  ground.quadTo(1, 15, 1, 13);
  ground.closeSubpath();
  p.drawPath(ground);
  Star(p, QPointF(5, 4.5), 2.2, QColor(255, 240, 170));
  Star(p, QPointF(11, 6.5), 1.5, QColor(255, 255, 255));
}

void Telescope(QPainter& p) {
  p.setPen(Stroke(QColor(80, 80, 90), 1.1));
  p.drawLine(QPointF(8, 9), QPointF(4, 15));
  p.drawLine(QPointF(8, 9), QPointF(12, 15));
  p.drawLine(QPointF(8, 9), QPointF(8, 15));
  p.save();
  p.translate(8, 7);
  p.rotate(-32);
  p.setPen(Stroke(QColor(30, 50, 100), 1.0));
  p.setBrush(QColor(70, 120, 200));
  p.drawRoundedRect(QRectF(-7, -2.2, 13, 4.4), 1, 1);
  p.setBrush(QColor(220, 230, 245));
  p.drawRect(QRectF(4.5, -2.8, 2.5, 5.6));
  p.restore();
}

void RingedPlanet(QPainter& p) {
  p.save();
  p.translate(8, 8);
  p.rotate(-20);
  p.setPen(Stroke(QColor(170, 120, 60), 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(-7.5, -2.8, 15, 5.6), 180 * 16, 180 * 16);
  QRadialGradient body(QPointF(-2, -2), 7);
  body.setColorAt(0, QColor(250, 220, 160));
  body.setColorAt(1, QColor(200, 140, 70));
  p.setPen(Qt::NoPen);
  p.setBrush(body);
  p.drawEllipse(QPointF(0, 0), 4.6, 4.6);
  p.setPen(Stroke(QColor(170, 120, 60), 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(-7.5, -2.8, 15, 5.6), 0, 180 * 16 * -1);
  p.restore();
}

void StarChart(QPainter& p) {
  p.setPen(Stroke(QColor(120, 110, 80), 1.0));
  p.setBrush(QColor(252, 248, 232));
  p.drawRect(QRectF(1.5, 1.5, 13, 13));
  const QPointF s[] = {{4, 11}, {6.5, 7}, {10, 8}, {12, 4}, {9.5, 12}};
  p.setPen(Stroke(QColor(70, 110, 190), 0.8));
  p.drawLine(s[0], s[1]);
  p.drawLine(s[1], s[2]);
  p.drawLine(s[2], s[3]);
  p.drawLine(s[2], s[4]);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 30, 60));
  for (const QPointF& q : s) p.drawEllipse(q, 1.1, 1.1);
}

void MoonCraters(QPainter& p) {
  QRadialGradient face(QPointF(6, 6), 9);
  face.setColorAt(0, QColor(235, 235, 225));
  face.setColorAt(1, QColor(160, 160, 150));
  p.setPen(Stroke(QColor(110, 110, 105), 0.9));
  p.setBrush(face);
  p.drawEllipse(QPointF(8, 8), 6.6, 6.6);
  p.setPen(Stroke(QColor(120, 120, 112), 0.7));
  p.setBrush(QColor(175, 175, 165));
  p.drawEllipse(QPointF(6, 6), 1.8, 1.8);
  p.drawEllipse(QPointF(10.5, 9.5), 1.4, 1.4);
  p.drawEllipse(QPointF(6.5, 11), 1.0, 1.0);
}

void HalfLitEarth(QPainter& p) {
  const QPainterPath ball = Disc(QPointF(8, 8), 6.8);
  p.fillPath(ball, QColor(50, 120, 210));
  p.save();
  p.setClipPath(ball);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 160, 80));
  p.drawEllipse(QPointF(5.5, 6), 3, 2.4);
  p.drawEllipse(QPointF(10, 11), 2.6, 2.2);
  p.setBrush(QColor(0, 0, 40, 170));
  p.drawRect(QRectF(8.5, 0, 8, 16));
  p.restore();
  p.setPen(Stroke(QColor(20, 50, 110), 0.9));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(8, 8), 6.8, 6.8);
}

void Galaxy(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 10, 50));
  p.drawEllipse(QPointF(8, 8), 7.5, 7.5);
  p.setPen(Stroke(QColor(190, 170, 255), 1.2));
  p.setBrush(Qt::NoBrush);
  for (int arm = 0; arm < 2; ++arm) {
    QPainterPath spiral;
    for (int i = 0; i <= 20; ++i) {
      const qreal t = i / 20.0;
      const qreal a = arm * kPi + t * 1.6 * kPi;
      const QPointF q(8 + (0.8 + 5.6 * t) * std::cos(a), 8 + (0.8 + 5.6 * t) * std::sin(a) * 0.8);
      if (i == 0) spiral.moveTo(q); else spiral.lineTo(q);
    }
    p.drawPath(spiral);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 250, 220));
  p.drawEllipse(QPointF(8, 8), 1.6, 1.6);
}

void Histogram(QPainter& p) {  // image processing: stacked frames and a curve
  p.setPen(Stroke(QColor(90, 60, 120), 0.9));
  p.setBrush(QColor(230, 220, 245));
  p.drawRect(QRectF(3.5, 1.5, 11, 9));
  p.setBrush(QColor(60, 30, 90));
  p.drawRect(QRectF(1.5, 4.5, 11, 10));
  QPainterPath curve;
  curve.moveTo(2.5, 13.5);
  curve.cubicTo(5, 13, 6, 6, 7.5, 6);
  curve.cubicTo(9, 6, 10, 13, 11.5, 13.5);
  p.setPen(Stroke(QColor(255, 200, 120), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawPath(curve);
}

void Reticle(QPainter& p) {
  p.setPen(Stroke(QColor(30, 150, 60), 1.1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(8, 8), 5.8, 5.8);
  p.drawLine(QPointF(8, 0.8), QPointF(8, 4.5));
  p.drawLine(QPointF(8, 11.5), QPointF(8, 15.2));
  p.drawLine(QPointF(0.8, 8), QPointF(4.5, 8));
  p.drawLine(QPointF(11.5, 8), QPointF(15.2, 8));
  Star(p, QPointF(8, 8), 2.2, QColor(230, 160, 20));
}

void GridGlobe(QPainter& p) {
  QRadialGradient sea(QPointF(5.5, 5.5), 9);
  sea.setColorAt(0, QColor(150, 210, 250));
  sea.setColorAt(1, QColor(30, 90, 170));
  p.setPen(Stroke(QColor(20, 60, 120), 0.9));
  p.setBrush(sea);
  p.drawEllipse(QPointF(8, 8), 6.8, 6.8);
  p.setPen(Stroke(QColor(255, 255, 255, 170), 0.7));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(8, 8), 3.0, 6.8);
  p.drawLine(QPointF(1.2, 8), QPointF(14.8, 8));
  p.drawLine(QPointF(2.6, 4.5), QPointF(13.4, 4.5));
  p.drawLine(QPointF(2.6, 11.5), QPointF(13.4, 11.5));
}

void Layers(QPainter& p) {
  const QColor fills[] = {QColor(120, 170, 90), QColor(240, 190, 80), QColor(90, 150, 220)};
  for (int i = 0; i < 3; ++i) {
    const qreal y = 11 - i * 3.2;
    QPainterPath diamond;
    diamond.moveTo(8, y - 3);
    diamond.lineTo(15, y);
    diamond.lineTo(8, y + 3);
    diamond.lineTo(1, y);
    diamond.closeSubpath();
    p.setPen(Stroke(fills[i].darker(160), 0.9));
    p.setBrush(fills[i]);
    p.drawPath(diamond);
  }
}

void Contours(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(236, 244, 220));
  p.drawRoundedRect(QRectF(1, 1, 14, 14), 2, 2);
  p.setBrush(Qt::NoBrush);
  const QColor lines[] = {QColor(120, 170, 80), QColor(90, 140, 50), QColor(60, 110, 30)};
  for (int i = 0; i < 3; ++i) {
    p.setPen(Stroke(lines[i], 1.0));
    const qreal rx = 6 - i * 2, ry = 4.8 - i * 1.6;
    p.drawEllipse(QPointF(8.5 - i * 0.4, 8.5 - i * 0.6), rx, ry);
  }
}

void Track(QPainter& p) {
  QPainterPath track;
  track.moveTo(2.5, 13);
  track.cubicTo(5, 7, 8, 13, 9, 8);
  track.cubicTo(10, 3, 13, 6, 13.5, 3);
  p.setPen(Stroke(QColor(200, 40, 40), 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawPath(track);
  p.setPen(Stroke(QColor(255, 255, 255), 0.8));
  p.setBrush(QColor(40, 140, 40));
  p.drawEllipse(QPointF(2.5, 13), 1.8, 1.8);
  p.setBrush(QColor(40, 60, 160));
  p.drawEllipse(QPointF(13.5, 3), 1.8, 1.8);
}

void PinOnGrid(QPainter& p) {
  p.setPen(Stroke(QColor(170, 180, 190), 0.7));
  for (qreal v : {2.5, 7.5, 12.5}) {
    p.drawLine(QPointF(v, 1), QPointF(v, 15));
    p.drawLine(QPointF(1, v), QPointF(15, v));
  }
  QPainterPath pin;
  pin.moveTo(8, 15);
  pin.cubicTo(5, 10.5, 3.5, 8.5, 3.5, 6);
  pin.cubicTo(3.5, 3.3, 5.5, 1.5, 8, 1.5);
  pin.cubicTo(10.5, 1.5, 12.5, 3.3, 12.5, 6);
  pin.cubicTo(12.5, 8.5, 11, 10.5, 8, 15);
  p.setPen(Stroke(QColor(120, 30, 20), 0.9));
  p.setBrush(QColor(230, 80, 50));
  p.drawPath(pin);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(8, 6), 1.8, 1.8);
}

void Compass(QPainter& p) {
  p.setPen(Stroke(QColor(40, 60, 100), 1.0));
  p.setBrush(QColor(235, 242, 250));
  p.drawEllipse(QPointF(8, 8), 6.8, 6.8);
  QPainterPath north;
  north.moveTo(8, 2);
  north.lineTo(10, 8);
  north.lineTo(6, 8);
  north.closeSubpath();
  QPainterPath south;
  south.moveTo(8, 14);
  south.lineTo(10, 8);
  south.lineTo(6, 8);
  south.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(210, 40, 40));
  p.drawPath(north);
  p.setBrush(QColor(60, 80, 120));
  p.drawPath(south);
}

}  // namespace

void DrawProgramIcon(QPainter& p, bool clip) { ProgramIcon(p, clip); }

std::vector<std::pair<QString, QImage>> DrawAboutPictures() {
  std::vector<std::pair<QString, QImage>> pictures;
  pictures.emplace_back(QStringLiteral("about/icon.png"), Picture(128, 128, [](QPainter& p) { ProgramIcon(p); }));
  pictures.emplace_back(QStringLiteral("about/logo.png"), Picture(48, 30, MakerLogo));
  pictures.emplace_back(QStringLiteral("about/home.png"), Picture(16, 16, HomePicture));
  pictures.emplace_back(QStringLiteral("about/donate.png"), Picture(74, 16, DonateStrip));
  pictures.emplace_back(QStringLiteral("about/contact.png"), Picture(16, 16, ContactPicture));
  pictures.emplace_back(QStringLiteral("panel/close.png"), Picture(10, 10, ClosePicture));
  const Draw products[] = {NightSky, Telescope,  RingedPlanet, StarChart, MoonCraters,
                           HalfLitEarth, Galaxy, Histogram,    Reticle,   GridGlobe,
                           Layers,   Contours,   Track,        PinOnGrid, Compass};
  for (int k = 0; k < 15; ++k) {
    pictures.emplace_back(QStringLiteral("products/product%1.png").arg(k), Picture(16, 16, products[k]));
  }
  return pictures;
}

}  // namespace orbelia
