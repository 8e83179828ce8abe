// Test main for the window: a QApplication on the offscreen platform, with
// the program's style and font, so that widgets, focus and painting work
// without a display.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/window_style.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setFont(orbelia::WindowFont());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
