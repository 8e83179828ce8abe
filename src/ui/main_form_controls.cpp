// The window's controls: places, captions, hints, colours, cursors and tab
// order. Behaviour lives in main_form.cpp.
#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "ui/icons.h"
#include "ui/main_form.h"
#include "ui/window_style.h"

namespace orbelia {
namespace {

// The window's fixed client size. The map below the controls fills the rest: it starts at y 120
// and is 500 tall, which ends exactly at 620.
constexpr int kClientWidth = 1000;
constexpr int kClientHeight = 620;
// Every caption, value and step label shares this height. Rows a few pixels taller than this keep
// them apart.
constexpr int kLabelHeight = 15;
// The default caption width. With CaptionLabel's right edge at 773, a time caption spans x 693 to
// 773.
constexpr int kCaptionWidth = 80;

// The text colours given through SetTextColor: navy for step labels, the local and GMT times and
// the Moon's distance; red for the Sun's latitude and longitude; blue for the Moon's.
// kEditorBackground fills the editors' Base role.
const QColor kNavy(0, 0, 128);
const QColor kDeepBlue(0, 64, 128);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kEditorBackground(251, 251, 251);

// The group boxes draw their frame through the middle of the caption, as
// the readouts' rows expect; the speed buttons show plainly when down.
constexpr const char* kGroupStyle =
    "QGroupBox { border: 1px solid rgb(190, 193, 199); border-radius: 3px; margin-top: 6px; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 7px; top: 0px; }";
// The checked state shares the pressed look, so a toggle button stays visibly down. The autoRaise
// rules only take effect once the style has been re-polished after setAutoRaise, which the About
// and More buttons do.
constexpr const char* kSpeedButtonStyle =
    "QToolButton { border: 1px solid rgb(173, 178, 186); border-radius: 3px;"
    "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 #e4e6ea); }"
    "QToolButton:hover { border-color: rgb(110, 150, 205); }"
    "QToolButton:pressed, QToolButton:checked { border-color: rgb(86, 130, 196);"
    "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #c4dcf7, stop:1 #deebfa); }"
    "QToolButton[autoRaise=\"true\"] { border-color: transparent; background: transparent; }"
    "QToolButton[autoRaise=\"true\"]:hover { border-color: rgb(110, 150, 205); }";

// Copies the widget's palette and changes only WindowText, so every other role the widget already
// had is kept.
void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  widget->setPalette(palette);
}

// A caption label whose right edge stands at rightEdge.
QLabel* CaptionLabel(QWidget* parent, const char* text, int rightEdge, int y, int width = kCaptionWidth) {
  // Right-aligned text in a box that ends at rightEdge. The caption's last letter lines up there
  // whatever its length.
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  // For example, CaptionLabel(group, "Lat:", 39, row, 36) gives a box from x 3 to 39.
  label->setGeometry(rightEdge - width, y, width, kLabelHeight);
  label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  return label;
}

// A readout label found by its object name from kReadoutNames. A null hint, as on the Lat and Lon
// rows, leaves it with no tooltip.
ReadoutLabel* ValueLabel(QWidget* parent, const char* name, int x, int y, int width, const QColor& color,
                         const char* hint) {
  auto* label = new ReadoutLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(x, y, width, kLabelHeight);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetTextColor(label, color);
  if (hint != nullptr) label->setToolTip(QString::fromUtf8(hint));
  return label;
}

// A speed button: a tool button that never takes the focus.
QToolButton* SpeedButton(QWidget* parent, const char* name, QRect place, const char* hint, bool toggles) {
  // Speed buttons share one size of icon and one style sheet. The caller decides whether the
  // button toggles.
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(place);
  button->setToolTip(QString::fromUtf8(hint));
  button->setCheckable(toggles);
  // With no focus policy, a click on a speed button does not take the focus away from an editor
  // being typed into.
  button->setFocusPolicy(Qt::NoFocus);
  button->setIconSize(QSize(16, 16));
  button->setStyleSheet(QString::fromLatin1(kSpeedButtonStyle));
  return button;
}

}  // namespace

// Builds every widget at a fixed place. Editors and StepLabels are filled before the named
// pointers alias them. The map menu's actions must exist before enableSkyItem and showViewChecks
// set their state.
void TMainForm::createControls() {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Orbelia"));
  setFixedSize(kClientWidth, kClientHeight);
  setFont(WindowFont());
  // screen() can be null, in which case the window keeps its default position. Otherwise it is
  // centred in the screen's available area.
  if (const QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    move(CentredTopLeft(area, QSize(kClientWidth, kClientHeight)));
  }

  // Date and time editors with their step labels, three to a row.
  struct EntryPlace {
    const char* editor;
    const char* label;
    const char* caption;
    int x;
    int y;
  };
  // Listed in field order, since Editors[i] is read back below as Editors[YearField] and so on.
  // The layout is three columns at x 54, 154 and 254, in rows at y 8 and 35.
  static constexpr EntryPlace kEntries[kDateFieldCount] = {
      {"YearEdit", "YearLabel", "Year", 54, 8},       {"MonthEdit", "MonthLabel", "Month", 154, 8},
      {"DayEdit", "DayLabel", "Day", 254, 8},         {"HourEdit", "HourLabel", "Hour", 54, 35},
      {"MinEdit", "MinuteLabel", "Minute", 154, 35},  {"SecEdit", "SecondLabel", "Second", 254, 35},
  };
  // The step labels are underlined, in navy, with a pointing-hand cursor, the look of something
  // clickable.
  QFont stepFont = WindowFont();
  stepFont.setUnderline(true);
  for (int i = 0; i < kDateFieldCount; ++i) {
    const EntryPlace& e = kEntries[i];
    auto* editor = new DateTimeEdit(this);
    editor->setObjectName(QString::fromLatin1(e.editor));
    editor->setGeometry(e.x, e.y, 40, 21);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, kEditorBackground);
    editor->setPalette(palette);
    Editors[i] = editor;

    auto* label = new StepLabel(QString::fromLatin1(e.caption), this);
    label->setObjectName(QString::fromLatin1(e.label));
    // A 45-wide label ending 6 pixels left of its editor. For x 54 it spans x 3 to 48, and y + 3
    // puts its text level with the 21-tall editor.
    label->setGeometry(e.x - 6 - 45, e.y + 3, 45, kLabelHeight);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setFont(stepFont);
    SetTextColor(label, kNavy);
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(QStringLiteral("Left click Increase\nRight click Decrease"));
    // Tags run from 1 for Year to 6 for Second, one more than the field index.
    SetTag(label, i + 1);
    StepLabels[i] = label;
  }
  // These names alias the array entries: the same widgets, reachable either by index or by name.
  YearEdit = Editors[YearField];
  MonthEdit = Editors[MonthField];
  DayEdit = Editors[DayField];
  HourEdit = Editors[HourField];
  MinEdit = Editors[MinuteField];
  SecEdit = Editors[SecondField];
  YearLabel = StepLabels[YearField];
  MonthLabel = StepLabels[MonthField];
  DayLabel = StepLabels[DayField];
  HourLabel = StepLabels[HourField];
  MinuteLabel = StepLabels[MinuteField];
  SecondLabel = StepLabels[SecondField];
  MonthEdit->setToolTip(QStringLiteral("Right-click to select month from menu"));

  MonthPopup = new QMenu(this);
  MonthPopup->setObjectName(QStringLiteral("MonthPopup"));
  // MonthPopup, MapPopup and ViewMenu are all attached to XPMenu1.
  XPMenu1.attach(MonthPopup);
  MonthItemGroup = new QActionGroup(MonthPopup);
  // ExclusiveOptional allows at most one month to be checked, and also allows none.
  MonthItemGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (int m = 0; m < 12; ++m) {
    QAction* item = MonthPopup->addAction(QString::fromLatin1(kMonthNames[m]));
    item->setCheckable(true);
    item->setActionGroup(MonthItemGroup);
    // Tags are month numbers: January is 1, December is 12.
    SetTag(item, m + 1);
    MonthItems[m] = item;
  }

  // Observation time: Now, the three modes, the animation.
  NowBt = SpeedButton(this, "NowBt", {154, 76, 52, 22}, "Set current date/time", false);
  NowBt->setText(QStringLiteral("Now"));
  NowBt->setIcon(ButtonIcon(Picture::Now));
  NowBt->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

  struct RadioPlace {
    const char* name;
    const char* caption;
    QRect place;
  };
  // The three radio buttons are stacked 16 pixels apart, at y 65, 81 and 97.
  static const RadioPlace kRadios[] = {
      {"TimeLocalRadio", "time is Local", {34, 65, 90, 17}},
      {"TimeGmtRadio", "time is GMT", {34, 81, 90, 17}},
      {"TimeUserRadio", "other TimeZone", {34, 97, 105, 17}},
  };
  QRadioButton* radios[3] = {};
  for (int i = 0; i < 3; ++i) {
    radios[i] = new QRadioButton(QString::fromLatin1(kRadios[i].caption), this);
    radios[i]->setObjectName(QString::fromLatin1(kRadios[i].name));
    radios[i]->setGeometry(kRadios[i].place);
    radios[i]->setCursor(Qt::PointingHandCursor);
  }
  TimeLocalRadio = radios[0];
  TimeGmtRadio = radios[1];
  TimeUserRadio = radios[2];
  // Local time is the mode at start.
  TimeLocalRadio->setChecked(true);

  // The animation toggle sits at x 239 to 262, with the up-down control starting right after it at
  // 261.
  FastAutoBt = SpeedButton(this, "FastAutoBt", {239, 76, 23, 22}, "Time animation", true);
  FastAutoBt->setIcon(ButtonIcon(Picture::Animation));
  UpDown = new UpDownControl(this);
  UpDown->setObjectName(QStringLiteral("UpDown"));
  UpDown->setGeometry(261, 76, 17, 22);
  UpDown->setToolTip(QStringLiteral("Increment or decrement acceleration"));
  FastTimer = new QTimer(this);
  FastTimer->setObjectName(QStringLiteral("FastTimer"));
  // A precise timer, starting at the first animation speed's interval.
  FastTimer->setTimerType(Qt::PreciseTimer);
  FastTimer->setInterval(kAnimationSpeeds[0].intervalMs);

  // Readouts: the four times, then the Sun and Moon groups.
  struct ReadoutPlace {
    const char* caption;
    const char* hint;
    QColor color;
  };
  // Indexed by Readout: four times, then the Sun's five rows (Lat, Lon, RA, Dec, EOT), then the
  // Moon's five (Lat, Lon, RA, Dec, Dist), 14 in all. The order must match kReadoutNames and the
  // enum.
  const ReadoutPlace kReadoutPlaces[kReadoutCount] = {
      {"Local Time:", "Local Time", kNavy},
      {"GMT Time:", "Greenwich Mean Time", kNavy},
      {"GST Time:", "Greenwich Sidereal Time", kDeepBlue},
      {"Julian Date:", "Julian Date", kDeepBlue},
      {"Lat:", nullptr, kRed},
      {"Lon:", nullptr, kRed},
      {"RA:", "Right Ascension", kDeepBlue},
      {"Dec:", "Declination", kDeepBlue},
      {"EOT:", "Equation of Time", kDeepBlue},
      {"Lat:", nullptr, kBlue},
      {"Lon:", nullptr, kBlue},
      {"RA:", "Right Ascension", kDeepBlue},
      {"Dec:", "Declination", kDeepBlue},
      {"Dist:", "Earth-Moon distance", kNavy},
  };
  // The time rows are 19 pixels apart. kTimeRows is indexed by i directly, so this loop relies on
  // LocalLabel through JdLabel being 0 to 3.
  constexpr int kTimeRows[] = {10, 29, 48, 67};
  for (int i = LocalLabel; i <= JdLabel; ++i) {
    const ReadoutPlace& r = kReadoutPlaces[i];
    CaptionLabel(this, r.caption, 773, kTimeRows[i]);
    // Each time value runs from x 779 to 4 pixels short of the window's edge, a width of 1000 -
    // 779 - 4 = 217.
    Readouts[i] = ValueLabel(this, kReadoutNames[i], 779, kTimeRows[i], kClientWidth - 779 - 4, r.color, r.hint);
  }

  SunGroup = new QGroupBox(QStringLiteral(" Sun "), this);
  SunGroup->setObjectName(QStringLiteral("SunGroup"));
  SunGroup->setGeometry(326, 5, 160, 107);
  MoonGroup = new QGroupBox(QStringLiteral(" Moon "), this);
  MoonGroup->setObjectName(QStringLiteral("MoonGroup"));
  MoonGroup->setGeometry(513, 5, 160, 107);
  // The style sheet draws each group's frame through the middle of its caption.
  for (QGroupBox* group : {SunGroup, MoonGroup}) group->setStyleSheet(QString::fromLatin1(kGroupStyle));
  constexpr int kGroupRows[] = {15, 34, 53, 72, 91};
  // Subtracting the group's first label gives both groups the rows 15 to 91. For example, the
  // Moon's distance is the Moon's fifth label, so it lands on row 91. Values are 160 - 45 - 3 =
  // 112 wide.
  for (int i = SunLatLabel; i < kReadoutCount; ++i) {
    const bool sun = i <= SunEotLabel;
    QGroupBox* group = sun ? SunGroup : MoonGroup;
    const int row = kGroupRows[i - (sun ? SunLatLabel : MoonLatLabel)];
    const ReadoutPlace& r = kReadoutPlaces[i];
    CaptionLabel(group, r.caption, 39, row, 36);
    Readouts[i] = ValueLabel(group, kReadoutNames[i], 45, row, 160 - 45 - 3, r.color, r.hint);
  }
  // A 21 x 21 picture at each group's top right. It is drawn at the window's device pixel ratio so
  // it stays sharp on high-density screens.
  for (const bool sun : {true, false}) {
    auto* picture = new QLabel(sun ? SunGroup : MoonGroup);
    picture->setGeometry(sun ? 137 : 136, 8, 21, 21);
    picture->setPixmap(GroupPicture(sun, devicePixelRatioF()));
  }

  // The toolbar row.
  struct TogglePlace {
    QToolButton** button;
    const char* name;
    int x;
    const char* hint;
    Picture picture;
    bool downAtStart;
  };
  // The toggles stand 29 pixels apart, at x 753 to 869, and DegreeFormatBt at 898 continues the
  // row. The terminator, the phases and the degree lines start down.
  const TogglePlace kToggles[] = {
      {&TerminatorBt, "TerminatorBt", 753, "Display Day/Night Terminator", Picture::Terminator, true},
      {&PhasesBt, "PhasesBt", 782, "Display Moon Phases", Picture::Phases, true},
      {&DisplayDegreeBt, "DisplayDegreeBt", 811, "Display degree lines", Picture::DegreeLines, true},
      {&DisplayTimeZoneBt, "DisplayTimeZoneBt", 840, "Display TimeZone lines", Picture::TimeZoneLines, false},
      {&DisplayUserCoordBt, "DisplayUserCoordBt", 869, "Display user coordinates", Picture::UserCoordinates,
       false},
  };
  for (const TogglePlace& t : kToggles) {
    *t.button = SpeedButton(this, t.name, {t.x, 92, 23, 22}, t.hint, true);
    (*t.button)->setIcon(ButtonIcon(t.picture));
    (*t.button)->setChecked(t.downAtStart);
  }
  SetTag(DisplayUserCoordBt, 0);
  DegreeFormatBt = SpeedButton(this, "DegreeFormatBt", {898, 92, 23, 22}, "Toggle degree format", false);
  DegreeFormatBt->setText(QStringLiteral("\u00B0"));
  QFont degreeFont = WindowFont();  // the same face; the lone sign needs a size to be seen
  degreeFont.setPixelSize(16);
  DegreeFormatBt->setFont(degreeFont);
  SetTag(DegreeFormatBt, 0);
  AboutBt = SpeedButton(this, "AboutBt", {944, 92, 23, 22}, "About...", false);
  AboutBt->setIcon(ButtonIcon(Picture::About));
  MoreBt = SpeedButton(this, "MoreBt", {973, 92, 23, 22}, "More free products...", false);
  MoreBt->setIcon(ButtonIcon(Picture::More));
  for (QToolButton* flat : {AboutBt, MoreBt}) {
    flat->setAutoRaise(true);
    flat->style()->unpolish(flat);  // the style sheet reads autoRaise
    flat->style()->polish(flat);
  }

  // The map.
  Bevel = new QFrame(this);
  Bevel->setGeometry(0, 116, kClientWidth, 5);
  Bevel->setFrameShape(QFrame::HLine);
  Bevel->setFrameShadow(QFrame::Sunken);
  PaintBox = new MapPaintBox(this);
  PaintBox->setObjectName(QStringLiteral("PaintBox"));
  // The map takes the full width and the remaining 500 pixels of height.
  PaintBox->setGeometry(0, 120, kClientWidth, 500);
  MapPopup = new QMenu(this);
  MapPopup->setObjectName(QStringLiteral("MapPopup"));
  XPMenu1.attach(MapPopup);
  SaveMapBt = MapPopup->addAction(ButtonIcon(Picture::SaveToFile), QStringLiteral("Save to file..."));
  SaveMapBt->setObjectName(QStringLiteral("SaveMapBt"));
  MapPopup->addSeparator();
  NightShadingBt = MapPopup->addAction(QStringLiteral("Night Shading"));
  NightShadingBt->setObjectName(QStringLiteral("NightShadingBt"));
  CityLightsBt = MapPopup->addAction(QStringLiteral("City Lights"));
  CityLightsBt->setObjectName(QStringLiteral("CityLightsBt"));
  TwilightLinesBt = MapPopup->addAction(QStringLiteral("Twilight Lines"));
  TwilightLinesBt->setObjectName(QStringLiteral("TwilightLinesBt"));
  TwilightLinesBt->setToolTip(
      QStringLiteral("Lines where the Sun stands 6\u00B0, 12\u00B0 and 18\u00B0 below the horizon:\n"
                     "the ends of civil, nautical and astronomical twilight"));
  EclipseShadowBt = MapPopup->addAction(QStringLiteral("Eclipse Shadow"));
  EclipseShadowBt->setObjectName(QStringLiteral("EclipseShadowBt"));
  EclipseShadowBt->setToolTip(
      QStringLiteral("During a solar eclipse, the Moon's shadow and the path of totality;\n"
                     "during a lunar eclipse, where the Moon is up"));
  CitiesBt = MapPopup->addAction(QStringLiteral("Cities"));
  CitiesBt->setObjectName(QStringLiteral("CitiesBt"));
  CitiesBt->setToolTip(QStringLiteral("The largest places whose names fit, with their clocks"));
  // The five display items are checkable; an item is shown checked when its option is on.
  for (QAction* check : {NightShadingBt, CityLightsBt, TwilightLinesBt, EclipseShadowBt, CitiesBt}) {
    check->setCheckable(true);
  }
  MapPopup->addSeparator();
  // The view: one projection, and a centre unless a drag or a double click
  // chose another point.
  ViewMenu = MapPopup->addMenu(QStringLiteral("View"));
  ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
  // The submenu shows its items' hints as tooltips.
  XPMenu1.attach(ViewMenu);
  ViewMenu->setToolTipsVisible(true);
  struct ViewItem {
    const char* name;
    const char* caption;
    int tag;
    const char* hint;
  };
  // The tags carry the ProjectionKind, and the position in the list decides the ProjectionItems
  // slot.
  static constexpr ViewItem kProjections[] = {
      {"FlatMapBt", "Flat Map", static_cast<int>(ProjectionKind::Flat), "The whole Earth; drag it sideways"},
      {"GlobeBt", "Globe", static_cast<int>(ProjectionKind::Globe), "The half of the Earth seen from above the centre"},
      {"AzimuthalBt", "Azimuthal (Equidistant)", static_cast<int>(ProjectionKind::Azimuthal),
       "The whole Earth in a disc, true distances from the centre"},
      {"MollweideBt", "Mollweide (Equal Area)", static_cast<int>(ProjectionKind::Mollweide),
       "The whole Earth in an oval, true areas"},
  };
  // Greenwich has no ViewCentre, so its tag is -1. The entry for your position has no fixed hint.
  static constexpr ViewItem kCentres[] = {
      {"CentreGreenwichBt", "Centred on Greenwich", -1, "Latitude 0, longitude 0"},
      {"CentreUserBt", "Centred on Your Position", static_cast<int>(ViewCentre::User), nullptr},
      {"CentreSunBt", "Centred on the Sun", static_cast<int>(ViewCentre::Sun),
       "The point below the Sun: the Earth as the Sun sees it, following the time"},
      {"CentreMoonBt", "Centred on the Moon", static_cast<int>(ViewCentre::Moon),
       "The point below the Moon, following the time"},
  };
  // Makes four checkable actions, as many as the array holds, in one new group, each tagged from
  // its entry.
  const auto addItems = [this](const auto& items, std::array<QAction*, 4>& into, QActionGroup::ExclusionPolicy policy) {
    auto* group = new QActionGroup(ViewMenu);
    group->setExclusionPolicy(policy);
    for (std::size_t i = 0; i < into.size(); ++i) {
      QAction* item = ViewMenu->addAction(QString::fromLatin1(items[i].caption));
      item->setObjectName(QString::fromLatin1(items[i].name));
      if (items[i].hint != nullptr) item->setToolTip(QString::fromUtf8(items[i].hint));
      item->setCheckable(true);
      item->setActionGroup(group);
      SetTag(item, items[i].tag);
      into[i] = item;
    }
  };
  // Exclusive: once a projection is checked, exactly one stays checked.
  addItems(kProjections, ProjectionItems, QActionGroup::ExclusionPolicy::Exclusive);
  ViewMenu->addSeparator();
  // ExclusiveOptional lets every centre be unchecked, as happens when a drag or a double click has
  // chosen another point.
  addItems(kCentres, CentreItems, QActionGroup::ExclusionPolicy::ExclusiveOptional);
  MapPopup->addSeparator();
  SetPositionBt = MapPopup->addAction(QStringLiteral("Set as Your Position"));
  SetPositionBt->setObjectName(QStringLiteral("SetPositionBt"));
  SetPositionBt->setToolTip(QStringLiteral("Marks the point under the pointer as your position"));
  GoToPlaceBt = MapPopup->addAction(QStringLiteral("Go to Place..."));
  GoToPlaceBt->setObjectName(QStringLiteral("GoToPlaceBt"));
  GoToPlaceBt->setToolTip(QStringLiteral("Marks a place, found by its name, as your position"));
  MapPopup->addSeparator();
  SkyBt = MapPopup->addAction(QStringLiteral("Sun and Moon at Your Position..."));
  SkyBt->setObjectName(QStringLiteral("SkyBt"));
  EclipseBt = MapPopup->addAction(QStringLiteral("Eclipses..."));
  EclipseBt->setObjectName(QStringLiteral("EclipseBt"));
  EclipseBt->setToolTip(QStringLiteral("The coming solar and lunar eclipses; choose one to show it on the map"));
  // A greyed item says why, in the tooltip the menu shows.
  MapPopup->setToolTipsVisible(true);
  // The sky item starts greyed, its tooltip saying why, since the user's position is not yet
  // shown.
  enableSkyItem(false);
  // Sets the projection and centre checks from scene_.view now that all the view actions exist.
  showViewChecks();
  createPointControls();
  createEclipseControls();

  createProductsPanel();  // over the map

  // Tab order: the editors, the modes, the up-down; the group boxes hold
  // the focus only when a handler puts it there.
  QWidget* chain[] = {YearEdit, MonthEdit, DayEdit, HourEdit, MinEdit, SecEdit,
                      TimeLocalRadio, TimeGmtRadio, TimeUserRadio, UpDown};
  // Links each widget to the next: ten widgets take nine setTabOrder calls. The group boxes are
  // left out of the chain.
  for (std::size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);
}

}  // namespace orbelia
