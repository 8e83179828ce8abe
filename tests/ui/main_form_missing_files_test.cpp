// The window with none of the engine's data files: the library's
// analytical model stands in, and the window says so once, without a box.
#include <QAction>
#include <QLabel>

#include <string>

#include "precise/swiss_engine.h"
#include "ui/eclipse_search.h"
#include "ui/engine_files.h"

namespace orbelia {
namespace {

const testing_support::EngineFolder kFolder(testing_support::EngineFiles::Missing);

using testing_support::EngineFilesTest;

TEST_F(EngineFilesTest, TheFallbackIsSaidOnceWithoutABox) {
  const QImage without = shadowOn();
  // The model still places the shadow.
  EXPECT_NE(without, form->maps().RendBmp);
  const std::string fallback = precise::FallbackWarning();
  ASSERT_FALSE(fallback.empty());
  eclipses();
  ASSERT_EQ(1u, form->notes().size());
  EXPECT_EQ(EngineNoteLine(fallback), form->notes().front());
  EXPECT_FALSE(form->EngineNote->isHidden());
  EXPECT_TRUE(fx.errors.empty()) << fx.errors.front();
}

}  // namespace
}  // namespace orbelia
