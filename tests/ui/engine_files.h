#pragma once

// Points the precise engine at a folder of its own, made before anything
// asks the engine (the engine opens its files once a process): copies of
// the installed data files cut short, or none at all. The folder goes when
// the program ends.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "precise/swiss_engine.h"
#include "ui/form_fixture.h"

namespace orbelia::testing_support {

enum class EngineFiles { Missing, CutShort };

class EngineFolder {
 public:
  explicit EngineFolder(EngineFiles files)
      : dir_(std::filesystem::path(::testing::TempDir()) / ("orbelia_ephe_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_);
    if (files == EngineFiles::CutShort) {
      for (const auto& entry : std::filesystem::directory_iterator(precise::kDefaultEphemerisPath)) {
        if (entry.path().extension() != ".se1") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<char> head(5000);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(dir_ / entry.path().filename(), std::ios::binary).write(head.data(), in.gcount());
      }
    }
    setenv("ORBELIA_EPHE_PATH", dir_.c_str(), 1);
  }
  ~EngineFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

 private:
  std::filesystem::path dir_;
};

// The window at the total eclipse of 2024-04-08, 18:18 UT, with "Eclipse
// Shadow" switched on and the map refreshed a few times more.
class EngineFilesTest : public FormTest {
 protected:
  // The map as it was before the shadow went on.
  QImage shadowOn() {
    open(At(2024, 4, 8, 18, 18));
    const QImage without = form->maps().RendBmp.copy();
    form->EclipseShadowBt->trigger();
    for (int i = 0; i < 3; ++i) form->RefreshBtClick();
    return without;
  }
  // The Eclipses window, its search done.
  EclipseWindow* eclipses() {
    form->EclipseBt->trigger();
    EclipseWindow* window = form->EclipseForm;
    EXPECT_TRUE(QTest::qWaitFor([window] { return !window->searching(); }, 60000));
    return window;
  }
};

}  // namespace orbelia::testing_support
