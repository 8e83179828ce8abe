// orbelia-make-icons: the program icon for the hicolor theme, as PNGs in
// every size a desktop asks for and as an SVG, from the same drawing as
// assets/about/icon.png (about_pictures.cpp).
//   orbelia-make-icons OUTDIR   writes OUTDIR/hicolor/NxN/apps/orbelia.png
//                               and OUTDIR/hicolor/scalable/apps/orbelia.svg
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

#include "about_pictures.h"

namespace {

constexpr int kDesign = 128;  // the size the drawing is made for

QImage Raster(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(qreal(size) / kDesign, qreal(size) / kDesign);
  orbelia::DrawProgramIcon(p);
  p.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray Vector() {
  QBuffer buffer;
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(kDesign, kDesign));
  svg.setViewBox(QRect(0, 0, kDesign, kDesign));
  svg.setTitle("Orbelia");
  svg.setDescription("The Sun and the Moon over a globe whose far side is in night");
  QPainter p(&svg);
  p.setRenderHint(QPainter::Antialiasing, true);
  orbelia::DrawProgramIcon(p, false);
  p.end();
  return buffer.data();
}

bool Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QGuiApplication::arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: orbelia-make-icons OUTDIR\n");
    return 2;
  }
  const QString root = args[1] + "/hicolor/";
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString path = root + QString("%1x%1/apps/orbelia.png").arg(size);
    QDir().mkpath(QFileInfo(path).path());
    if (!Raster(size).save(path, "PNG")) {
      std::fprintf(stderr, "orbelia-make-icons: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  const QString svg = root + "scalable/apps/orbelia.svg";
  if (!Write(svg, Vector())) {
    std::fprintf(stderr, "orbelia-make-icons: cannot write %s\n", qPrintable(svg));
    return 1;
  }
  return 0;
}
