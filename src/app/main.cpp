// The window program. Besides the optional first argument that the window
// reads itself, four options for scripts:
//   --screenshot FILE            write a PNG of the window after its first picture, then quit
//   --screenshot-about FILE      write a PNG of the About window over it, then quit
//   --screenshot-map-menu FILE   check City Lights, open the map's menu, write a PNG of both, then quit
//   --quit-after-first-picture   print "first picture" once the window shows it, then quit
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>

#include "about/about_form.h"
#include "platform/system_locale.h"
#include "platform/system_services.h"
#include "shell/qt_web_pages.h"
#include "ui/main_form.h"
#include "ui/qt_side_effects.h"
#include "ui/window_style.h"

namespace {

struct Options {
  QString screenshot;
  QString aboutScreenshot;
  QString mapMenuScreenshot;
  bool quitAfterFirstPicture = false;
  QStringList windowArguments;  // everything else, for the window
};

Options ParseOptions(const QStringList& arguments) {
  Options options;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (a == QLatin1String("--screenshot") && i + 1 < arguments.size()) {
      options.screenshot = arguments[++i];
    } else if (a == QLatin1String("--screenshot-about") && i + 1 < arguments.size()) {
      options.aboutScreenshot = arguments[++i];
    } else if (a == QLatin1String("--screenshot-map-menu") && i + 1 < arguments.size()) {
      options.mapMenuScreenshot = arguments[++i];
    } else if (a == QLatin1String("--quit-after-first-picture")) {
      options.quitAfterFirstPicture = true;
    } else {
      options.windowArguments << a;
    }
  }
  return options;
}

// Calls done once the window is on screen with its first picture.
void WhenShown(orbelia::TMainForm& form, std::function<void()> done) {
  auto* poll = new QTimer(&form);
  QObject::connect(poll, &QTimer::timeout, &form, [&form, poll, done] {
    const QWindow* window = form.windowHandle();
    if (window == nullptr || !window->isExposed() || form.paintCount() == 0) return;
    poll->stop();
    done();
  });
  poll->start(0);
}

}  // namespace

int main(int argc, char** argv) {
  // The window is laid out in pixels and is not scaled with the screen's
  // dots per inch; a user who wants scaling can still set the variable.
  if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orbelia"));
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setFont(orbelia::WindowFont());
  const Options options = ParseOptions(QApplication::arguments());

  orbelia::QtWebPages webPages;
  orbelia::QtLauncher launcher;
  const std::unique_ptr<orbelia::MachineIdentity> identity = orbelia::MakeSystemMachineIdentity();
  const std::unique_ptr<orbelia::Composition> composition = orbelia::MakeSystemComposition();
  orbelia::QtSideEffects effects;
  effects.setServices({&webPages, &launcher, identity.get(), composition.get()});
  orbelia::TMainForm form(effects, orbelia::SystemNumberFormat(), options.windowArguments);
  effects.setOwner(&form);
  form.show();

  if (!options.aboutScreenshot.isEmpty()) {
    // Shown without a modal loop of its own, so that this loop can grab it.
    WhenShown(form, [&form, &effects, &options] {
      auto* about = new orbelia::TAboutForm(effects, &form);
      about->setAttribute(Qt::WA_DeleteOnClose);
      about->show();
      auto* poll = new QTimer(about);
      QObject::connect(poll, &QTimer::timeout, about, [about, poll, &options] {
        const QWindow* window = about->windowHandle();
        if (window == nullptr || !window->isExposed()) return;
        poll->stop();
        const bool saved = about->grab().save(options.aboutScreenshot, "PNG");
        if (!saved) std::fprintf(stderr, "orbelia: cannot write %s\n", qPrintable(options.aboutScreenshot));
        QCoreApplication::exit(saved ? 0 : 1);
      });
      poll->start(50);
    });
  } else if (!options.mapMenuScreenshot.isEmpty()) {
    WhenShown(form, [&form, &options] {
      form.CityLightsBt->trigger();
      form.MapPopup->popup(form.PaintBox->mapToGlobal(QPoint(560, 170)));
      auto* poll = new QTimer(&form);
      QObject::connect(poll, &QTimer::timeout, &form, [&form, poll, &options] {
        const QWindow* window = form.MapPopup->windowHandle();
        if (window == nullptr || !window->isExposed()) return;
        poll->stop();
        // The menu is a window of its own: painted over the window's picture
        // where it stands.
        QPixmap shot = form.grab();
        QPainter painter(&shot);
        painter.drawPixmap(form.mapFromGlobal(form.MapPopup->pos()), form.MapPopup->grab());
        painter.end();
        const bool saved = shot.save(options.mapMenuScreenshot, "PNG");
        if (!saved) std::fprintf(stderr, "orbelia: cannot write %s\n", qPrintable(options.mapMenuScreenshot));
        QCoreApplication::exit(saved ? 0 : 1);
      });
      poll->start(50);
    });
  } else if (!options.screenshot.isEmpty()) {
    WhenShown(form, [&form, &options] {
      const bool saved = form.grab().save(options.screenshot, "PNG");
      if (!saved) std::fprintf(stderr, "orbelia: cannot write %s\n", qPrintable(options.screenshot));
      QCoreApplication::exit(saved ? 0 : 1);
    });
  } else if (options.quitAfterFirstPicture) {
    WhenShown(form, [] {
      std::puts("first picture");
      std::fflush(stdout);
      QCoreApplication::exit(0);
    });
  }
  return QApplication::exec();
}
