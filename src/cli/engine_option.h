#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "astro/position_engine.h"
#include "cli/report.h"

namespace orbelia {

// --engine: the analytical series of the readouts, or the Swiss Ephemeris.
enum class EngineKind { Standard, Precise };

// "standard" or "precise"; nothing for any other text.
std::optional<EngineKind> EngineNamed(std::string_view name);

// The engine of that kind; the precise one opens its ephemeris first.
// Whether its files answer shows in its answers: see FallbackLineOnce.
const PositionEngine& OpenEngine(EngineKind kind);

// "orbelia-cli: warning: " and precise::FallbackWarning() with a newline,
// the first time in a run that an answer came from the library's
// analytical model in its files' stead; empty otherwise. Ask after each
// answer, and write it to stderr: never a less exact answer in silence.
std::string FallbackLineOnce();

// Writes FallbackLineOnce() to `to` when there is one.
void SayFallbackOnce(std::FILE* to = stderr);

// Runs a command's work. An error of the precise engine that escapes it
// ends the run with one line on stderr: status 1 for a damaged or
// unreadable data file, 2 for an instant beyond the engine's years. What
// the work wrote before stays written (its stream is flushed as it
// unwinds).
template <typename Work>
int WithEngineErrors(const Work& work) {
  try {
    return work();
  } catch (const EphemerisFileError& e) {
    SayFallbackOnce();
    ReportError(e.what());
    return kStatusFailed;
  } catch (const PositionError& e) {
    SayFallbackOnce();
    ReportError(e.what());
    return kStatusBadArguments;
  }
}

}  // namespace orbelia
