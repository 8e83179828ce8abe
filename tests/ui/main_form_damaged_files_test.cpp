// The window with the engine's data files cut short: it hung on a modal
// box when it first showed, and then drew no terminator, markers, grid or
// panel. The map is drawn whole, and the window says once, in a note that
// waits for nobody, why the shadow is missing.
#include <QAction>
#include <QLabel>
#include <QTreeWidget>

#include <string>

#include "ui/engine_files.h"

namespace orbelia {
namespace {

const testing_support::EngineFolder kFolder(testing_support::EngineFiles::CutShort);

using testing_support::EngineFilesTest;

TEST_F(EngineFilesTest, DamagedEngineFilesLeaveTheMapWholeAndAreSaidOnce) {
  const QImage without = shadowOn();
  // Everything but the shadow, as without it.
  EXPECT_EQ(without, form->maps().RendBmp);
  int shadowNotes = 0;
  for (const std::string& said : form->notes()) shadowNotes += said.rfind("No eclipse shadow: ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(1, shadowNotes);
  EXPECT_FALSE(form->EngineNote->isHidden());

  // The card has no shadow to read; the Eclipses window lists what the
  // engine can find, and says in one line why it lists no more.
  form->ShowPointCard({32.7767, -96.797});
  EXPECT_TRUE(form->CardForm->EclipseLabel->isHidden());
  const EclipseWindow* window = eclipses();
  const std::string note = window->NoteLabel->text().toStdString();
  EXPECT_TRUE(window->List->topLevelItemCount() == 10 || !note.empty());
  EXPECT_EQ(std::string::npos, note.find('\n')) << note;
  EXPECT_TRUE(fx.errors.empty()) << fx.errors.front();
}

}  // namespace
}  // namespace orbelia
