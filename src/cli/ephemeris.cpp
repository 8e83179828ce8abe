#include "cli/ephemeris.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>

#include "astro/moon.h"
#include "astro/terminator.h"
#include "cli/engine_option.h"
#include "cli/json_text.h"
#include "cli/report.h"
#include "text/angle_text.h"
#include "text/number_text.h"
#include "time/convert_error.h"

namespace orbelia {
namespace {

// Illuminated fraction of the disc, from the phase value.
double IlluminatedFraction(double phase) { return phase <= 0.5 ? 2 * phase : std::fabs(2 * phase - 2); }

struct TextRow {
  const char* caption;
  Readout readout;
};
constexpr std::array<TextRow, kReadoutCount> kTextRows = {{
    {"Local Time:", LocalLabel},   {"GMT Time:", GmtLabel},         {"GST Time:", GstLabel},
    {"Julian Date:", JdLabel},     {"Sun Lat:", SunLatLabel},       {"Sun Lon:", SunLonLabel},
    {"Sun RA:", SunRALabel},       {"Sun Dec:", SunDeclinLabel},    {"Sun EOT:", SunEotLabel},
    {"Moon Lat:", MoonLatLabel},   {"Moon Lon:", MoonLonLabel},     {"Moon RA:", MoonRALabel},
    {"Moon Dec:", MoonDeclinLabel}, {"Moon Dist:", MoonDistLabel},
}};
constexpr std::size_t kCaptionWidth = 14;

void AppendCaption(std::string& out, std::string_view caption) {
  out += caption;
  out.append(kCaptionWidth - caption.size(), ' ');
}

}  // namespace

void AppendEphemerisJson(std::string& out, const Observation& obs, bool withTerminator) {
  out += "{\"utc\":";
  AppendJsonString(out, FormatIsoUtc(obs.utc));
  out.push_back(',');
  AppendField(out, "julian_date", obs.julianDate);
  AppendField(out, "gst_hours", obs.gst * 24);
  out += "\"sun\":{";
  AppendField(out, "ra_hours", static_cast<double>(obs.sunRaHours));
  AppendField(out, "dec_deg", static_cast<double>(obs.sunDecDeg));
  AppendField(out, "eot_min", static_cast<double>(obs.sunEotMin));
  AppendField(out, "lat_deg", static_cast<double>(obs.sunDecDeg));
  AppendField(out, "lon_deg", static_cast<double>(obs.sunLonDeg), false);
  out += "},\"moon\":{";
  AppendField(out, "ra_hours", static_cast<double>(obs.moonRaHours));
  AppendField(out, "dec_deg", static_cast<double>(obs.moonDecDeg));
  AppendField(out, "parallax_arcmin", static_cast<double>(obs.moonParallaxArcmin));
  AppendField(out, "distance_km", static_cast<double>(obs.moonDistanceKm));
  AppendField(out, "geocentric_distance_km", static_cast<double>(MoonGeocentricDistanceKm(obs.moonParallaxArcmin)));
  AppendField(out, "lat_deg", static_cast<double>(obs.moonDecDeg));
  AppendField(out, "lon_deg", static_cast<double>(obs.moonLonDeg), false);
  out += "},";
  AppendField(out, "phase", obs.phase);
  AppendKey(out, "phase_name");
  AppendJsonString(out, PhaseName(obs.phase));
  out += ",\"readouts\":{";
  for (int i = 0; i < kReadoutCount; ++i) {
    if (i > 0) out.push_back(',');
    AppendKey(out, kReadoutNames[static_cast<std::size_t>(i)]);
    AppendJsonString(out, obs.readouts[static_cast<std::size_t>(i)]);
  }
  out.push_back('}');
  if (withTerminator) {
    out += ",\"terminator\":[";
    for (std::size_t i = 0; i < obs.terminator.size(); ++i) {
      if (i > 0) out.push_back(',');
      out.push_back('[');
      AppendNumber(out, obs.terminator[i].Lat);
      out.push_back(',');
      AppendNumber(out, obs.terminator[i].Lon);
      out.push_back(']');
    }
    out.push_back(']');
  }
  out.push_back('}');
}

void AppendErrorJson(std::string& out, std::string_view input, std::string_view message) {
  out += "{\"input\":";
  AppendJsonString(out, input);
  out += ",\"error\":";
  AppendJsonString(out, message);
  out.push_back('}');
}

void AppendEphemerisText(std::string& out, const Observation& obs, bool withTerminator, const NumberFormat& nf) {
  for (const TextRow& row : kTextRows) {
    AppendCaption(out, row.caption);
    out += obs.readouts[row.readout];
    out.push_back('\n');
  }
  AppendCaption(out, "Moon Phase:");
  out += PhaseName(obs.phase);
  out += " (";
  AppendFixed(out, IlluminatedFraction(obs.phase) * 100, 1, nf);
  out += "% lit)\n";
  if (withTerminator) {
    out += "Terminator (lat, lon):\n";
    for (const TCoord& p : obs.terminator) {
      out += "  ";
      AppendFixed(out, p.Lat, 4, nf);
      out += "  ";
      AppendFixed(out, p.Lon, 4, nf);
      out.push_back('\n');
    }
  }
}

int RunEphemeris(const EphemerisOptions& options, std::istream& in, std::ostream& out, const Clock& clock,
                 const NumberFormat& nf) {
  // A record that does not reach the output ends the run: the reader of a
  // full disk or a closed pipe must not take a cut stream for a whole one.
  const auto write = [&out](const std::string& text) {
    errno = 0;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) throw OutputErrorOf(errno != 0 ? errno : EIO);
  };
  Observation obs;
  std::string buffer;
  int status = 0;
  bool first = true;

  const auto emit = [&](const ObservationState& state) {
    Observe(state, nf, obs, *options.engine);
    SayFallbackOnce();
    if (options.json) {
      AppendEphemerisJson(buffer, obs, options.terminator);
    } else {
      if (!first) buffer.push_back('\n');
      AppendEphemerisText(buffer, obs, options.terminator, nf);
    }
  };
  const auto process = [&](std::string_view text) {
    buffer.clear();
    try {
      ObservationState state = StateOfInstant(ParseIsoInstant(TrimText(text)), options.reading, clock);
      state.degreeMinutes = options.degreeMinutes;
      state.terminator = options.terminator;
      emit(state);
    } catch (const EphemerisFileError&) {
      throw;  // every line after would fail alike: the run ends
    } catch (const std::runtime_error& e) {  // InputError, ConvertError or PositionError
      buffer.clear();
      if (options.json) {
        AppendErrorJson(buffer, text, e.what());
      } else {
        if (!first) buffer.push_back('\n');
        buffer += "error: ";
        buffer += e.what();
      }
      status = 1;
    }
    if (options.json || buffer.back() != '\n') buffer.push_back('\n');
    write(buffer);
    first = false;
  };

  for (const std::string& text : options.instants) process(text);
  if (options.readStdin) {
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      process(line);
    }
  }
  if (options.instants.empty() && !options.readStdin) {
    buffer.clear();
    ObservationState state = StateOfNow(options.reading, clock);
    state.degreeMinutes = options.degreeMinutes;
    state.terminator = options.terminator;
    emit(state);
    if (options.json) buffer.push_back('\n');
    write(buffer);
  }
  errno = 0;
  if (!out.flush()) throw OutputErrorOf(errno != 0 ? errno : EIO);
  return status;
}

}  // namespace orbelia
