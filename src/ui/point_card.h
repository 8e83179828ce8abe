#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "precise/eclipse_shadow.h"
#include "render/map_projection.h"
#include "sky/daily_events.h"
#include "sky/point_sky.h"
#include "sky/sky_text.h"
#include "text/number_format.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace orbelia {

// The tool window of a point clicked on the map: the nearest place, the
// day's events there in its zone, the sky now, and the distance and
// bearings from the user's position by the short and the long path. The
// main window feeds it on every refresh; the day is computed again only
// when the point or the place's date changes.
class PointCard final : public QWidget {
  Q_OBJECT

 public:
  struct View {
    LatLon point;
    std::optional<LatLon> from;  // the user's position, when it is shown
    PointSkyFrame frame;         // the window's instant
    bool degreesMinutes = false;  // positions as the window writes them
    // What the point sees of the Sun while the map draws a solar eclipse's
    // shadow; nothing otherwise.
    std::optional<precise::LocalShadow> sunCover;
  };

  PointCard(const NumberFormat& nf, QWidget* parent);

  void follow(const View& view);
  const View& shown() const { return shown_; }
  // How often the day's events were computed.
  int dayComputations() const { return dayComputations_; }

  QLabel* PointLabel = nullptr;   // the position and its locator
  QLabel* PlaceLabel = nullptr;   // the nearest place, its distance and zone
  QLabel* SkyLabel = nullptr;     // the light, the Sun and the Moon now
  QLabel* EclipseLabel = nullptr;  // the Sun covered there, shown while a solar eclipse's shadow is drawn
  QGroupBox* DayGroup = nullptr;
  std::vector<QLabel*> DayValues;  // in the order of SkyEventRows
  QGroupBox* PathGroup = nullptr;
  std::vector<QLabel*> PathValues;  // in the order of PathRows
  QPushButton* SetPositionBt = nullptr;

 signals:
  void setAsPosition(double latDeg, double lonDeg);
  void closed();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  const NumberFormat nf_;
  bool haveDay_ = false;
  View shown_;
  bool haveNearest_ = false;  // place_, placeKm_ and zone_ are the point's
  std::size_t place_ = 0;  // the nearest place's index, with haveNearest_
  double placeKm_ = 0;     // the point's distance to it
  SkyZone zone_;
  DayEvents day_;
  PointSky sky_;
  std::vector<SkyRow> rows_;
  std::string text_;
  int dayComputations_ = 0;
};

}  // namespace orbelia
