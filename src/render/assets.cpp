#include "render/assets.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>
#include <QStringView>

#include <array>

#include "render/image_codecs.h"

namespace orbelia {
namespace {

constexpr int kMoonPictures = 29;

QByteArray readResource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return file.readAll();
}

QImage decodeResource(const QString& path) {
  try {
    return DecodePng(readResource(path)).convertToFormat(QImage::Format_RGB32);
  } catch (const ImageError&) {
    return {};
  }
}

// The map asks for a moon picture on every composition, so each picture is
// decoded once, on first use (a single frame needs only two of the thirty),
// and handed out as implicitly shared copies. All on the one GUI thread.
const QImage& decodedPicture(int index) {  // 0: the panel, n: moon n
  static std::array<QImage, kMoonPictures + 1> pictures;
  static std::array<bool, kMoonPictures + 1> tried{};
  const auto i = static_cast<std::size_t>(index);
  if (!tried[i]) {
    tried[i] = true;
    pictures[i] = decodeResource(index == 0 ? QStringLiteral(":/phases.png")
                                            : QStringLiteral(":/moon/moon%1.png").arg(index));
  }
  return pictures[i];
}

// "moon" and a number from 1 to 29 written without leading zeros; 0 for
// anything else.
int moonNumber(QStringView name) {
  if (name.size() < 5 || name.size() > 6 || name.left(4).compare(u"moon", Qt::CaseInsensitive) != 0) {
    return 0;
  }
  int n = 0;
  for (const QChar c : name.mid(4)) {
    if (c < u'0' || c > u'9') {
      return 0;
    }
    n = n * 10 + (c.unicode() - u'0');
  }
  if (name[4] == u'0' || n > kMoonPictures) {
    return 0;
  }
  return n;
}

}  // namespace

QByteArray BuiltinJpeg(const QString& name) {
  if (name.compare(u"earth", Qt::CaseInsensitive) == 0) {
    static const QByteArray earth = readResource(QStringLiteral(":/earth.jpg"));
    return earth;
  }
  if (name.compare(u"night", Qt::CaseInsensitive) == 0) {
    static const QByteArray night = readResource(QStringLiteral(":/night.jpg"));
    return night;
  }
  return {};
}

QImage BuiltinImage(const QString& name) {
  if (name.compare(u"phases", Qt::CaseInsensitive) == 0) {
    return decodedPicture(0);
  }
  const int n = moonNumber(name);
  if (n == 0) {
    return {};
  }
  return decodedPicture(n);
}

QFont MapFont() {
  static const QFont font = [] {
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/tahoma.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    QFont f(families.isEmpty() ? QStringLiteral("Tahoma") : families.first());
    f.setPixelSize(11);
    f.setWeight(QFont::Normal);
    f.setStyle(QFont::StyleNormal);
    return f;
  }();
  return font;
}

}  // namespace orbelia
