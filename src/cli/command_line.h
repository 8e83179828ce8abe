#pragma once

// What the tool's commands share: reading their command lines, reporting
// bad arguments, writing to stdout.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <ostream>

#include "astro/position_engine.h"
#include "cli/instant.h"
#include "cli/report.h"
#include "places/gazetteer.h"
#include "sky/daily_events.h"

namespace orbelia::cli {

// The help's paragraph on instants, and the words on typed positions.
extern const char* const kInstantHelp;
extern const char* const kPositionHelp;

// A bad argument: one line on stderr, status 2.
struct BadArgument {
  QString message;
};

// Something the system lacks (a zone of the tz database): status 1.
struct Failure {
  QString message;
};

// The input as an error message quotes it.
QString EchoQ(const QString& input);

// The options that the commands with instants take; with place, the
// --mode that reads times in the place's own zone.
void AddReadingOptions(QCommandLineParser& parser, bool place = false);

// With placeMode, --mode place is read as local (the caller's clock is then
// the place's zone) and *placeMode set.
ReadingMode ReadReadingMode(const QCommandLineParser& parser, bool* placeMode = nullptr);

// Parses args for a command; false when help was printed. An option given
// twice would have one of its values ignored: refused, unless repeatable.
bool Parse(QCommandLineParser& parser, const QString& command, const QStringList& args,
           const QStringList& repeatable = {}, bool positional = false);

// Runs a command that writes to stdout through a buffer that keeps the
// system's reason for a failed write.
template <typename Run>
int WithStdout(const Run& run) {
  FdOutputBuffer buffer(STDOUT_FILENO);
  std::ostream out(&buffer);
  try {
    return run(out);
  } catch (const OutputError&) {
    if (buffer.error() != 0) throw OutputErrorOf(buffer.error());
    throw;
  }
}

// --engine, for the commands that print the Sun's and the Moon's places.
extern const QCommandLineOption kEngineOption;

// The engine that --engine names, opened (a warning when the precise
// engine's files are missing); the standard one by default.
const PositionEngine* ReadEngine(const QCommandLineParser& parser);

// --format: true for json (the default), false for text.
bool ReadJsonFormat(const QCommandLineParser& parser);

// --dm for a command that writes positions only in its text: refused with
// JSON, whose numbers stay decimal degrees, rather than taken and ignored.
bool ReadTextDegreesMinutes(const QCommandLineParser& parser, bool json);

// A position typed as LAT,LON or a place's name (in the built-in list
// unless another is given), for the option named.
ResolvedPlace ReadPosition(const QString& text, const NumberFormat& nf, const char* option = "--user",
                           const Gazetteer* gazetteer = nullptr);

// A sky place: a name's coordinates in full, typed ones as the window keeps them.
SkyPlace SkyPlaceOf(const ResolvedPlace& at);

// The commands, each given the arguments after its name; the status to exit with.
int Eclipses(const QStringList& args);
int Ephemeris(const QStringList& args);
int Path(const QStringList& args);
int Places(const QStringList& args);
int Render(const QStringList& args);
int Sky(const QStringList& args);

}  // namespace orbelia::cli
