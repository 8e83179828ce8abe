#pragma once

#include <QStringList>

#include <optional>

#include "cli/path.h"
#include "platform/clock.h"
#include "text/number_format.h"

namespace orbelia::cli {

// path's arguments read and checked as the command takes them: --from and
// --to (LAT,LON or a place's name), --at against the clock, --mode and
// --zone, --engine, --format and --dm. Nothing when --help was printed.
// Throws BadArgument; the precise engine's EphemerisFileError goes through.
// Names are looked up in the built-in list unless another is given.
std::optional<PathOptions> ReadPathOptions(const QStringList& args, const NumberFormat& nf, const Clock& clock,
                                           const Gazetteer* gazetteer = nullptr);

}  // namespace orbelia::cli
