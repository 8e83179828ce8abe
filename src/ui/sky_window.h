#pragma once

#include <QWidget>

#include <array>
#include <vector>

#include "observe/observation.h"
#include "sky/daily_events.h"
#include "sky/sky_text.h"
#include "text/number_format.h"
#include "time/tdatetime.h"

class QCheckBox;
class QGroupBox;
class QLabel;

namespace orbelia {

// The tool window "Sun and Moon at Your Position": the day's events at the
// user's position and where the Sun and the Moon stand now. The main window
// feeds it on every refresh; it recomputes the day only when the date, the
// place or the zone changed.
class SkyWindow final : public QWidget {
  Q_OBJECT

 public:
  // What one refresh shows.
  struct View {
    SkyPlace place;
    SkyDate date;              // the date of the window's instant, in its time mode
    SkyZone zone;              // that mode's zone
    TimeMode mode = TimeMode::Local;
    std::int32_t userTimezone = 0;  // minutes east, in TimeMode::User
    TDateTime utc = 0;         // the window's instant
    TDateTime wallTime = 0;    // the same, as the editors show it
  };

  SkyWindow(const NumberFormat& nf, QWidget* parent);

  void follow(const View& view);

  // How often the day's events were computed.
  int dayComputations() const { return dayComputations_; }

  QLabel* PlaceLabel = nullptr;
  // Times in the zone of the place nearest the position, daylight saving
  // included, instead of the main window's time mode.
  QCheckBox* PlaceTimeBox = nullptr;
  QGroupBox* DayGroup = nullptr;
  QGroupBox* NowGroup = nullptr;
  std::vector<QLabel*> DayValues;  // in the order of SkyEventRows
  QLabel* NowTimeLabel = nullptr;  // the instant, as the editors show it
  std::vector<QLabel*> NowValues;  // in the order of SkyNowRows

 private:
  // The view in the nearest place's zone, while PlaceTimeBox is checked.
  View inPlaceTime(const View& view);

  const NumberFormat nf_;
  View given_;  // as the main window gave it, for a change of PlaceTimeBox
  std::string placeText_;  // the box's text while in the place's time
  bool haveDay_ = false;
  View shown_;
  DayEvents day_;
  std::vector<SkyRow> rows_;
  std::string text_;
  int dayComputations_ = 0;
};

}  // namespace orbelia
