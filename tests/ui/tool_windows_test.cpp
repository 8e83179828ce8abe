// Where the tool windows open: plain rectangles in screen pixels, no display.
#include "ui/tool_windows.h"

#include <gtest/gtest.h>

namespace orbelia {
namespace {

// The Eclipses window, the sky, About and "Go to Place..." opened at the
// screen's corner (with no window manager to place them) or over the map's
// middle: beside the main window now, right before left, over it only near
// its side and clear of the map's middle (and of a point to keep in sight),
// and always on the screen.
TEST(ToolWindowPlace, BesideTheWindowAndOnTheScreen) {
  const QRect screen(0, 0, 1600, 1000);
  // A main window's frame, and its map below the toolbar.
  const auto window = [](int x, int y) { return QRect(x, y, 1004, 650); };
  const auto map = [](int x, int y) { return QRect(x + 2, y + 120, 1000, 500); };
  struct Case {
    const char* name;
    QRect window;
    QRect map;
    QSize tool;
    QRect available;
    std::optional<QPoint> keepClear;
    QPoint expected;
  };
  const Case cases[] = {
      {"right, where the screen has room", window(100, 100), map(100, 100), {400, 300}, screen, {}, {1104, 100}},
      {"right, touching the screen's edge", window(196, 100), map(196, 100), {400, 300}, screen, {}, {1200, 100}},
      {"left, with no room on the right", window(500, 100), map(500, 100), {400, 300}, screen, {}, {100, 100}},
      {"right, on a second screen", window(1650, 50), map(1650, 50), {400, 300}, {1600, 0, 1920, 1080}, {},
       {2654, 50}},
      {"left, staying on the second screen", window(2200, 50), map(2200, 50), {400, 300}, {1600, 0, 1920, 1080}, {},
       {1800, 50}},
      {"neither side: over the window's right edge", window(300, 100), map(300, 100), {400, 300}, screen, {},
       {1200, 100}},
      {"a point to keep in sight there: over the left edge", window(300, 100), map(300, 100), {400, 300}, screen,
       QPoint(1300, 200), {0, 100}},
      {"a point under both: level with the window's bottom", window(300, 100), map(300, 100), {1000, 200}, screen,
       QPoint(800, 150), {600, 550}},
      {"too big to clear the middle: the farthest from it", window(300, 100), map(300, 100), {1000, 600}, screen, {},
       {0, 100}},
      {"wide and low, over the map's top", window(580, 60), map(580, 60), {760, 360}, screen, {}, {840, 60}},
      {"moved up to stay on the screen", window(100, 600), map(100, 600), {400, 500}, screen, {}, {1104, 500}},
      {"taller than the screen: its top on it", window(100, 100), map(100, 100), {400, 1200}, screen, {}, {1104, 0}},
      {"below a panel at the screen's top", window(100, 10), map(100, 10), {400, 300}, {0, 40, 1600, 960}, {},
       {1104, 40}},
      {"the window partly off the screen", window(-600, 100), map(-600, 100), {400, 300}, screen, {}, {404, 100}},
      {"a small screen: over the window, on the screen", window(100, 50), map(100, 50), {400, 300}, {0, 0, 1200, 700},
       {}, {800, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QPoint at = ToolWindowPlace(c.window, c.map, c.tool, c.available, c.keepClear);
    EXPECT_EQ(c.expected, at);
    if (c.tool.height() <= c.available.height()) {
      EXPECT_TRUE(c.available.contains(QRect(at, c.tool))) << "on the screen";
    }
  }
}

}  // namespace
}  // namespace orbelia
