#include "precise/swiss_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace orbelia::precise {
namespace {

// The first question may come from a caller that holds the library's lock
// already (it hung there: opening took the lock again).
TEST(SwissEngine, TheFirstQuestionMayComeWithTheLockHeld) {
  const std::lock_guard<std::mutex> lock(SwissLock());
  EXPECT_TRUE(EphemerisFlag() != 0);
}

// The data files are installed with the program: no warning.
TEST(SwissEngine, OpensTheDataFiles) {
  const EngineStatus& s = OpenEphemeris();
  EXPECT_TRUE(s.files) << s.path;
  EXPECT_TRUE(s.warning.empty());
}

// Delta T in 2024 was 69.2 s (IERS); the March equinox of 2024 fell at
// 03:06 UT on the 20th, when the Sun crossed the equator.
TEST(SwissEngine, DeltaTAndTheSunAtTheEquinox) {
  const double jd = JulianDayUt(2024, 3, 20, 3.0 + 6.0 / 60.0);
  EXPECT_NEAR(69.2, DeltaTSeconds(jd), 0.5);
  const BodyPlace sun = SunPlace(jd);
  EXPECT_NEAR(0.0, sun.decDeg, 0.01);
  EXPECT_NEAR(0.0, std::remainder(sun.eclLonDeg, 360.0), 0.01);
  EXPECT_NEAR(1.4894e8, sun.distanceKm, 0.0005e8);
}

// The library answers from its analytical model where no data file holds
// the years (the installed ones hold 1800 to 2399): that was said only
// when the files were missing altogether. An answer from the files says
// nothing; one from the model, which file it lacked.
TEST(SwissEngine, AnAnswerOfTheAnalyticalModelIsSaid) {
  SunPlace(JulianDayUt(2024, 4, 8, 18.0));
  MoonPlace(JulianDayUt(2024, 4, 8, 18.0));
  EXPECT_EQ("", FallbackWarning());
  MoonPlace(JulianDayUt(1000, 1, 1, 0.0));
  const std::string warning = FallbackWarning();
  EXPECT_NE(std::string::npos, warning.find("analytical model")) << warning;
  EXPECT_NE(std::string::npos, warning.find("sepl_06.se1")) << warning;
  EXPECT_EQ(std::string::npos, warning.find('\n')) << warning;
}

}  // namespace
}  // namespace orbelia::precise
