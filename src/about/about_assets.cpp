#include "about/about_assets.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

#include "render/image_codecs.h"

namespace orbelia {

QImage AboutPicture(const QString& name) {
  QFile file(QStringLiteral(":/") + name + QStringLiteral(".png"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  try {
    return DecodePng(file.readAll());
  } catch (const ImageError&) {
    return {};
  }
}

QFont ArialFont(int pixelSize, bool bold, bool italic) {
  static const QString family = [] {
    QString name;
    for (const char* face : {"Regular", "Bold", "BoldItalic"}) {
      const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-%1.ttf").arg(QLatin1String(face)));
      const QStringList families = QFontDatabase::applicationFontFamilies(id);
      if (name.isEmpty() && !families.isEmpty()) name = families.first();
    }
    return name.isEmpty() ? QStringLiteral("Liberation Sans") : name;
  }();
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

}  // namespace orbelia
