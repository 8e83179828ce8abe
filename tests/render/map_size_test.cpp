// The map at other sizes than the window's 1000 x 500.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QImage>

#include "observe/observation.h"
#include "render/map.h"
#include "text/stored_texts.h"

namespace orbelia {
namespace {

// SHA-256 of the RGB32 pixels, rows without padding.
std::string PixelHash(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (int y = 0; y < rgb.height(); ++y) {
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 4));
  }
  return hash.result().toHex().toStdString();
}

Observation ObservationAt(const DateTimeFields& utc) {
  ObservationState state;
  state.curTime = EncodeDateTime(utc, PointFormat());
  state.mode = TimeMode::Gmt;
  Observation obs;
  Observe(state, PointFormat(), obs);
  return obs;
}

// Every layer on, as `render --timezone-lines --user 45.5,-73.6` draws it.
MapScene BusyScene() {
  MapScene scene;
  scene.timeZoneLines = true;
  scene.userPosition = true;
  scene.userPos = {45.5f, -73.6f};
  return scene;
}

// The pictures as the window and the tool drew them before the map learnt
// other sizes, pinned by hash: the 1000 x 500 map never changes by accident.
TEST(MapSize, DefaultSizeIsPixelIdenticalToTheWindowsMap) {
  struct Case {
    const char* name;
    DateTimeFields utc;
    bool busy;
    const char* sha256;
  };
  const Case cases[] = {
      {"every layer, waning gibbous", {2012, 11, 3, 0, 0, 0, 0}, true, "e0b1692e296b6eee5230f39e25946c2150f26edbcffee7fa9407154e95d88b69"},
      {"window defaults, total solar eclipse", {2024, 4, 8, 18, 21, 0, 0}, false, "0e3c5b3fdc4f4f0a08ddc4efd27f165631b6626e84debf95b5fe644672d1833a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapBitmaps maps = BuildMapBitmaps(QString::fromStdString(ProductName()), QString::fromStdString(HomeCaption()));
    MapScene scene = c.busy ? BusyScene() : MapScene{};
    DrawObservation(maps, scene, ObservationAt(c.utc), PointFormat());
    ASSERT_EQ(QSize(1000, 500), maps.RendBmp.size());
    EXPECT_EQ(c.sha256, PixelHash(maps.RendBmp));
  }
}

}  // namespace
}  // namespace orbelia
