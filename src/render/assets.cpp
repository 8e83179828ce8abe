#include "render/assets.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>
#include <QStringView>

#include <array>
#include <mutex>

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

// The map asks for a moon picture on every composition, so each picture is
// decoded once, on first use (a single frame needs only two of the thirty),
// and handed out as implicitly shared copies. Frames may be drawn on
// several threads at once, so the first decoding is under a lock.
QImage decodedPicture(int index, bool large) {  // 0: the panel, n: moon n
  static std::mutex lock;
  static std::array<std::array<QImage, kMoonPictures + 1>, 2> pictures;
  static std::array<std::array<bool, kMoonPictures + 1>, 2> tried{};
  const std::lock_guard<std::mutex> hold(lock);
  const auto i = static_cast<std::size_t>(index);
  const auto k = static_cast<std::size_t>(large ? 1 : 0);
  if (!tried[k][i]) {
    tried[k][i] = true;
    const QString folder = large ? QStringLiteral(":/large") : QStringLiteral(":");
    pictures[k][i] = decodeResource(index == 0 ? folder + QStringLiteral("/phases.png")
                                               : folder + QStringLiteral("/moon/moon%1.png").arg(index));
  }
  return pictures[k][i];
}

QImage namedPicture(const QString& name, bool large) {
  if (name.compare(u"phases", Qt::CaseInsensitive) == 0) {
    return decodedPicture(0, large);
  }
  const int n = moonNumber(name);
  if (n == 0) {
    return {};
  }
  return decodedPicture(n, large);
}

}  // namespace

QByteArray BuiltinJpeg(const QString& name) {
  if (name.compare(u"earth", Qt::CaseInsensitive) == 0) {
    static const QByteArray earth = readResource(QStringLiteral(":/earth.jpg"));
    return earth;
  }
  if (name.compare(u"earth-source", Qt::CaseInsensitive) == 0) {
    return readResource(QStringLiteral(":/source/earth-2048x1024.jpg"));  // read when a size needs it, then let go
  }
  if (name.compare(u"night", Qt::CaseInsensitive) == 0) {
    static const QByteArray night = readResource(QStringLiteral(":/night.jpg"));
    return night;
  }
  if (name.compare(u"night-source", Qt::CaseInsensitive) == 0) {
    return readResource(QStringLiteral(":/source/night-2048x1024.jpg"));
  }
  return {};
}

QImage BuiltinImage(const QString& name) { return namedPicture(name, false); }

QImage BuiltinLargeImage(const QString& name) { return namedPicture(name, true); }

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
