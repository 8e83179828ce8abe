#include "render/view_options.h"

#include <gtest/gtest.h>

#include <string>

namespace orbelia {
namespace {

// What --centre takes without the gazetteer: the three followed points by
// name, and a point in every form that --user takes; everything else is
// one line that names the option.
TEST(ViewOptions, CentreForms) {
  struct Case {
    const char* name;
    const char* text;
    bool comma;
    bool accepted;
    ViewCentre centre;
    double latDeg;
    double lonDeg;
  };
  const Case cases[] = {
      {"the Sun", "sun", false, true, ViewCentre::Sun, 0, 0},
      {"the Moon", "moon", false, true, ViewCentre::Moon, 0, 0},
      {"your position", "user", false, true, ViewCentre::User, 0, 0},
      {"decimal degrees", "52.52,13.40", false, true, ViewCentre::Point, 52.52, 13.40},
      {"decimal commas", "-33,87;151,21", true, true, ViewCentre::Point, -33.87, 151.21},
      {"degrees, minutes, seconds", "34 36 12 S,58 22 54 O", false, true, ViewCentre::Point, -34.6033, -58.3817},
      {"a pole", "-90,0", false, true, ViewCentre::Point, -90, 0},
      {"past the pole", "90.01,0", false, false, ViewCentre::Point, 0, 0},
      {"past the date line", "0,-180.5", false, false, ViewCentre::Point, 0, 0},
      // The words as places' names are read: any case, blanks at the ends aside.
      {"any case", "SUN", false, true, ViewCentre::Sun, 0, 0},
      {"blanks at the ends", " user ", false, true, ViewCentre::User, 0, 0},
      {"a word that is no keyword", "sunny", false, false, ViewCentre::Point, 0, 0},
      {"one number", "45", false, false, ViewCentre::Point, 0, 0},
      {"three numbers", "1,2,3", false, false, ViewCentre::Point, 0, 0},
      {"empty", "", false, false, ViewCentre::Point, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapView view{ProjectionKind::Globe, ViewCentre::Moon, 1, 2};
    std::string why;
    const bool read = ReadCentreOption(c.text, c.comma ? CommaFormat() : PointFormat(), view, &why);
    ASSERT_EQ(c.accepted, read) << why;
    EXPECT_EQ(ProjectionKind::Globe, view.projection);
    if (!c.accepted) {
      EXPECT_EQ(0u, why.find("--centre")) << why;
      EXPECT_EQ(std::string::npos, why.find('\n'));
      EXPECT_EQ((MapView{ProjectionKind::Globe, ViewCentre::Moon, 1, 2}), view) << "left as it was";
      continue;
    }
    EXPECT_EQ(c.centre, view.centre);
    if (c.centre == ViewCentre::Point) {
      EXPECT_NEAR(c.latDeg, view.centreLatDeg, 1e-4);
      EXPECT_NEAR(c.lonDeg, view.centreLonDeg, 1e-4);
    }
  }
}

TEST(ViewOptions, ProjectionNames) {
  const std::pair<const char*, ProjectionKind> named[] = {{"flat", ProjectionKind::Flat},
                                                          {"globe", ProjectionKind::Globe},
                                                          {"azimuthal", ProjectionKind::Azimuthal},
                                                          {"mollweide", ProjectionKind::Mollweide}};
  for (const auto& [name, kind] : named) {
    SCOPED_TRACE(name);
    MapView view;
    ASSERT_TRUE(ReadProjectionOption(name, view, nullptr));
    EXPECT_EQ(kind, view.projection);
  }
  for (const char* bad : {"Globe", "orthographic", "", "flat "}) {
    SCOPED_TRACE(bad);
    MapView view;
    std::string why;
    EXPECT_FALSE(ReadProjectionOption(bad, view, &why));
    EXPECT_EQ(0u, why.find("--projection must be flat, globe, azimuthal or mollweide, not '")) << why;
    EXPECT_TRUE(view.isDefault());
  }
}

}  // namespace
}  // namespace orbelia
