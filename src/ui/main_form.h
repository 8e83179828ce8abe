#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "astro/coord.h"
#include "observe/observation.h"
#include "render/map.h"
#include "render/map_projection.h"
#include "sky/point_readout.h"
#include "text/number_format.h"
#include "time/tdatetime.h"
#include "ui/animation.h"
#include "ui/controls.h"
#include "ui/eclipse_window.h"
#include "ui/handler_guard.h"
#include "ui/night_checks.h"
#include "ui/point_card.h"
#include "ui/sky_window.h"
#include "ui/time_entry.h"
#include "ui/xp_menu.h"

class QAction;
class QActionGroup;
class QFrame;
class QGroupBox;
class QMenu;
class QRadioButton;
class QTimer;
class QTreeWidgetItem;

namespace orbelia {

class LinkLabel;
class PanelFrame;
class ProductList;
class SideEffects;

// The main window: a thin shell whose handlers read the widgets, call the
// plain functions of ui/, observe/ and render/, and write the results back.
class TMainForm final : public QWidget {
  Q_OBJECT

 public:
  // The observation state that handlers change. A handler that fails leaves
  // it as it was.
  struct State {
    TDateTime Cur_Time = 0;          // the edited wall time, in the current mode's time
    bool Valid_Date = false;         // Cur_Time holds a complete reading
    std::int32_t UserTimezone = 0;   // the custom zone, minutes east
    TCoord UserPos;                  // the user's position, degrees
  };

  // arguments: the command line after the program's name.
  TMainForm(SideEffects& effects, const NumberFormat& nf, const QStringList& arguments = {},
            QWidget* parent = nullptr);
  ~TMainForm() override;

  const State& state() const { return state_; }
  std::uint32_t refTick() const { return Ref_Tick; }
  const TerminatorPoints& Terminator() const { return obs_.terminator; }
  const MapBitmaps& maps() const { return maps_; }
  // The map's view, drawn from the next refresh on.
  const MapView& mapView() const { return scene_.view; }
  void setMapView(const MapView& view) { scene_.view = view; }
  // How often the paint box has painted itself.
  int paintCount() const { return paintCount_; }

  // The handlers, under the names of the controls and events they serve.
  // Signals reach them through one guard; a test may call them directly.
  void NowBtClick();
  void TimeRadio(QObject* sender);
  void EditChange(QObject* sender);
  void EditExit(QObject* sender);
  void IncLabelMouseDown(QObject* sender, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift);
  void MonthPopupPopup();
  void MonthClick(QAction* item);
  void FastAutoBtClick();
  void UpDownChangingEx(UpDownDirection direction);
  void FastTimerTimer();
  void RefreshBtClick();
  void LabelDblClick(QObject* sender);
  void DisplayUserCoordBtClick();
  void DegreeFormatBtClick();
  void PaintBoxPaint(QPainter& canvas);
  void SaveMapBtClick();
  void SkyBtClick();
  void EclipseBtClick();
  // Shows an instant given as a Julian day (UT), rounded to the second, in
  // the current time mode, with the eclipse shadow on.
  void ShowEclipseAt(double jdUt);
  // The engine's note over the map has had its time, or was clicked.
  void NoteTimerTimer();
  // Marks a position as the user's, as the toolbar button does after its
  // two boxes (for scripts).
  void ShowUserPosition(TCoord position);
  void NightShadingBtClick();
  void CityLightsBtClick();
  void TwilightLinesBtClick();
  // The View submenu: a projection, or a centre (Tag: a ViewCentre, or -1
  // for Greenwich).
  void ViewProjectionClick(QAction* item);
  void ViewCentreClick(QAction* item);
  // The map dragged with the left button turns the view; a double click
  // centres it on the point clicked. Positions in the paint box's pixels.
  void PaintBoxMouseDown(Qt::MouseButton button, QPointF at);
  void PaintBoxMouseMove(Qt::MouseButtons buttons, QPointF at);
  void PaintBoxMouseUp(Qt::MouseButton button);
  void PaintBoxDblClick(Qt::MouseButton button, QPointF at);
  // The pointer over the map: the status line under it shows the sky of
  // the point it is on, and hides off the Earth and when the pointer leaves.
  void PaintBoxLeave();
  // A click (a press and a release with no move between) opens the card of
  // the point once the double-click interval has passed with no second
  // click: a double click only centres the view.
  void ClickTimerTimer();
  // The card of a point, with the path from the user's position to it.
  void ShowPointCard(LatLon point);
  void PointCardClosed();
  // The map menu's "Set as Your Position" (the point under the menu) and
  // "Go to Place...".
  void SetPositionBtClick();
  void GoToPlaceBtClick();
  // Marks and shows a position as the user's: the typed place's, the card's.
  void SetUserPosition(double latDeg, double lonDeg);
  void CitiesBtClick();
  void SetCities(bool on);
  // The places have loaded (on a thread of their own): the status line, the
  // card, the sky window and the Cities show them from now on.
  void PlacesLoaded();
  bool placesShown() const { return placesShown_; }
  // The view and the night as the map menu sets them, the map redrawn at
  // once (for the start-up options).
  void ShowMapView(const MapView& view);
  void SetNightStyle(NightStyle style);
  void SetEclipseShadow(bool on);
  void FormCreate();
  void FormShow();
  void FormDestroy();
  void RefreshDisplay();
  // The products panel and the About button.
  void MoreBtClick();
  void AdvCloseBtClick();
  void HomeLabelClick();
  void ProdListDblClick();
  void ProdListSelectItem(QTreeWidgetItem* item, bool selected);
  void AboutBtClick();

  // The controls, named as the components they are.
  std::array<DateTimeEdit*, kDateFieldCount> Editors{};
  DateTimeEdit* YearEdit = nullptr;
  DateTimeEdit* MonthEdit = nullptr;
  DateTimeEdit* DayEdit = nullptr;
  DateTimeEdit* HourEdit = nullptr;
  DateTimeEdit* MinEdit = nullptr;
  DateTimeEdit* SecEdit = nullptr;
  std::array<StepLabel*, kDateFieldCount> StepLabels{};
  StepLabel* YearLabel = nullptr;
  StepLabel* MonthLabel = nullptr;
  StepLabel* DayLabel = nullptr;
  StepLabel* HourLabel = nullptr;
  StepLabel* MinuteLabel = nullptr;
  StepLabel* SecondLabel = nullptr;
  QMenu* MonthPopup = nullptr;
  QActionGroup* MonthItemGroup = nullptr;
  std::array<QAction*, 12> MonthItems{};

  QToolButton* NowBt = nullptr;
  QRadioButton* TimeLocalRadio = nullptr;
  QRadioButton* TimeGmtRadio = nullptr;
  QRadioButton* TimeUserRadio = nullptr;
  QToolButton* FastAutoBt = nullptr;
  UpDownControl* UpDown = nullptr;
  QTimer* FastTimer = nullptr;

  QGroupBox* SunGroup = nullptr;
  QGroupBox* MoonGroup = nullptr;
  // Indexed by Readout: LocalLabel ... MoonDistLabel.
  std::array<ReadoutLabel*, kReadoutCount> Readouts{};

  QToolButton* TerminatorBt = nullptr;
  QToolButton* PhasesBt = nullptr;
  QToolButton* DisplayDegreeBt = nullptr;
  QToolButton* DisplayTimeZoneBt = nullptr;
  QToolButton* DisplayUserCoordBt = nullptr;
  QToolButton* DegreeFormatBt = nullptr;
  QToolButton* AboutBt = nullptr;
  QToolButton* MoreBt = nullptr;

  QFrame* Bevel = nullptr;
  MapPaintBox* PaintBox = nullptr;
  QMenu* MapPopup = nullptr;
  QAction* SaveMapBt = nullptr;
  QAction* SkyBt = nullptr;          // enabled while the user's position is shown
  SkyWindow* SkyForm = nullptr;      // created on first use
  QAction* EclipseBt = nullptr;
  EclipseWindow* EclipseForm = nullptr;  // created on first use
  QAction* NightShadingBt = nullptr;  // checkable
  QAction* CityLightsBt = nullptr;    // checkable
  QAction* TwilightLinesBt = nullptr;  // checkable, with or without the night
  QAction* EclipseShadowBt = nullptr;  // checkable: the shadow while an eclipse is under way
  QAction* CitiesBt = nullptr;         // checkable: the largest places with their clocks
  QAction* SetPositionBt = nullptr;    // enabled when the menu opened over the Earth
  QAction* GoToPlaceBt = nullptr;
  QLabel* PointStatus = nullptr;       // the status line over the map's edge, while pointed at
  // A note over the map's top edge, said once and gone after a while (or
  // a click): why the eclipse shadow is missing, or that the engine's
  // files were not used. Never a box that waits for the user.
  QLabel* EngineNote = nullptr;
  QTimer* NoteTimer = nullptr;         // hides EngineNote
  // Every line the note has said, in order.
  const std::vector<std::string>& notes() const { return notes_; }
  QTimer* ClickTimer = nullptr;        // a click waiting to be told from a double click
  PointCard* CardForm = nullptr;       // created on first use
  QMenu* ViewMenu = nullptr;          // the View submenu
  std::array<QAction*, 4> ProjectionItems{};  // by ProjectionKind, one checked
  std::array<QAction*, 4> CentreItems{};      // Greenwich, your position, the Sun, the Moon; none for another point
  TXPMenu XPMenu1;

  // The products panel over the map.
  PanelFrame* AdvPanel = nullptr;
  QToolButton* AdvCloseBt = nullptr;
  QLabel* Label17 = nullptr;
  LinkLabel* HomeLabel = nullptr;
  ProductList* ProdList = nullptr;
  QList<QImage> ImageList;  // the entries' 16 x 16 icons, entry k with image k

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createControls();
  void connectHandlers();
  void createProductsPanel();
  void connectPanelHandlers();
  void connectViewHandlers();
  void panelFormCreate();
  void panelFormShow();
  // Runs a handler inside the guard. A failed entry (a day the month lacks,
  // a refused step) leaves the entry incomplete: Valid_Date stays as the
  // handler left it, false, until the next successful entry.
  template <typename Handler>
  void handle(Handler&& handler) {
    ++handlerDepth_;
    const bool finished = RunGuarded(effects_, state_, std::forward<Handler>(handler),
                                     [](State& restored, const State& failed) {
                                       restored.Valid_Date = failed.Valid_Date;
                                     });
    if (!finished) ++failedHandlers_;
    --handlerDepth_;
  }
  // Moves the focus to SunGroup, which validates an editor being typed into.
  // False when that validation failed (its error box has been shown).
  bool focusSunGroup();

  TimeMode timeMode() const;
  ObservationState observationStateAt(TDateTime wallTime) const;
  // t itself, or ConvertError when its UTC reading leaves the calendar.
  TDateTime checkedInstant(TDateTime t) const;
  EditorTexts editorTexts() const;
  void writeEditors(const EditorTexts& texts);
  void setEditorsEnabled(bool enabled);
  void stopAnimation();
  SkyWindow::View skyView() const;
  EclipseWindow::View eclipseView() const;
  NightChecks nightChecks() const;
  void setNightChecks(NightChecks checks);
  // The sky item, and its tooltip saying what it opens or why it is greyed.
  void enableSkyItem(bool enabled);
  // The View submenu's checks as scene_.view says; "Centred on Your
  // Position" only while the position is shown.
  void showViewChecks();
  // The projection of the picture shown, and the picture's pixel (continuous
  // coordinates) under a point of the paint box.
  MapProjection shownProjection() const;
  PixelF shownPixel(QPointF at) const;
  // Draws the map again with the last observation, for a new view.
  void redrawMap();
  // The drag under way, to the paint box's point at.
  void dragTo(QPointF at);
  // The point of the Earth under a point of the paint box, if any.
  std::optional<LatLon> pointAt(QPointF at) const;
  void createPointControls();
  void createEclipseControls();
  // Says, once each, why the shadow is missing and that the engine's files
  // were not used; again only when the reason changes.
  void sayEngineNotes();
  void sayFallback();
  void sayNote(const std::string& line);
  // What the point sees of the Sun in the solar eclipse that the map last
  // drew, while "Eclipse Shadow" draws one.
  std::optional<precise::LocalShadow> sunCoverAt(LatLon point) const;
  void connectPointHandlers();
  // The status line for the pointer at `at`, hidden off the Earth.
  void showPointStatus(QPointF at);
  PointSkyFrame pointSkyFrame() const;
  PointCard::View cardView() const;
  // Where the card opens: where every tool window opens, the point kept in sight.
  void placeCard(LatLon point);
  // "Go to Place...": marks the place's position as the user's, the view
  // turned to the place where the view could hide it.
  void goToPlace(LatLon place, TCoord position);
  // The card's path in the scene, while the card is open and the position shown.
  void setPathScene();

  SideEffects& effects_;
  const NumberFormat nf_;
  const QStringList arguments_;

  State state_;
  std::uint32_t Ref_Tick = 0;
  MapBitmaps maps_;
  Observation obs_;
  MapScene scene_;

  int handlerDepth_ = 0;
  int failedHandlers_ = 0;  // handlers that ended in an error box, ever
  bool writingEditors_ = false;
  int paintCount_ = 0;
  bool observed_ = false;  // obs_ holds a refresh's observation
  bool placesShown_ = false;  // PlacesLoaded has run

  // A drag of the map under way.
  struct Drag {
    bool pressed = false;
    bool moved = false;
    PixelF from;
    MapProjection start;
    std::optional<LatLon> grabbed;
  };
  Drag drag_;

  // The pointer over the map, for the status line to follow the time.
  std::optional<QPointF> pointer_;
  LatLon clicked_;                  // the click that ClickTimer waits on
  std::optional<LatLon> menuPoint_;  // the point the map menu opened over
  PointSky pointSky_;
  std::string statusText_;

  std::string saidProblem_;   // the shadow's problem last said, empty while there is none
  std::string saidFallback_;  // the engine's fallback line, once said
  std::vector<std::string> notes_;
};

}  // namespace orbelia
