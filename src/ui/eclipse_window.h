#pragma once

#include <QWidget>

#include <memory>
#include <thread>
#include <vector>

#include "precise/eclipses.h"
#include "ui/eclipse_search.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace orbelia {

// The tool window "Eclipses": ten solar and lunar eclipses at a time, from
// the day of the window's instant on, each with what it looks like at the
// user's position while one is marked; "Earlier", "Later" and the year box
// page through them. Choosing a row asks for its instant. The engine is
// searched on a thread of its own, so the window never waits for it.
class EclipseWindow final : public QWidget {
  Q_OBJECT

 public:
  // What one refresh shows.
  struct View {
    double jdUt = 0.0;         // the window's instant
    bool userShown = false;    // the user's position is marked
    precise::GeoPlace place;   // used only while userShown
  };

  explicit EclipseWindow(QWidget* parent);
  ~EclipseWindow() override;

  // Lists the eclipses from the instant's day again when that day moves
  // out of the days the list covers (so a row chosen, or an eclipse
  // animated, keeps the list), and the same ones again for another
  // position.
  void follow(const View& view);

  // The ten before the first row, the ten after the last one, and the ten
  // from the start of a year.
  void showEarlier();
  void showLater();
  void showYear(int year);

  // A search is under way; its page replaces the list when it comes.
  bool searching() const { return running_; }
  // How many searches have been started.
  int searches() const { return searches_; }
  const std::vector<precise::Eclipse>& eclipses() const { return page_.eclipses; }

  QTreeWidget* List = nullptr;        // one row per eclipse, in time order
  QLabel* NoteLabel = nullptr;        // "Searching...", or why the list holds fewer than ten; hidden otherwise
  QPushButton* EarlierBt = nullptr;
  QPushButton* LaterBt = nullptr;
  QSpinBox* YearBox = nullptr;        // the year of the first row; a year typed in lists from its start

 signals:
  // The instant a chosen row stands for: the greatest eclipse, or its
  // maximum at the user's position when that can be seen there.
  void chosen(double jdUt);
  // A search's page is in the list.
  void pageShown();
  // From the search's thread, queued to the window's.
  void pageFound(std::shared_ptr<const EclipsePage> page, int generation);

 private:
  void ask(const EclipsePageRequest& request);
  void startSearch();
  void showPage(const std::shared_ptr<const EclipsePage>& page, int generation);
  void choose(int row);
  // The day of an instant, from 0 h UT, lies within the days the list covers.
  bool covers(double dayJd) const;

  bool followed_ = false;
  View view_;                       // as last followed
  double followedDayJd_ = 0.0;      // 0 h UT of the day last followed
  EclipsePageRequest request_;      // the page asked for last
  int generation_ = 0;              // of request_
  bool running_ = false;
  bool pending_ = false;            // request_ waits for the search under way
  int searches_ = 0;
  std::thread worker_;
  EclipsePage page_;                // the page shown
  double coversFromJd_ = 0.0;       // the days it covers
  double coversToJd_ = 0.0;
};

}  // namespace orbelia
