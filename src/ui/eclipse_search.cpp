#include "ui/eclipse_search.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "astro/position_engine.h"
#include "precise/swiss_engine.h"

namespace orbelia {
namespace {

// Ten eclipses, solar and lunar, take about two years; any three years
// hold at least twelve.
constexpr double kBackSpanDays = 3 * 365.25;
// Past an eclipse's greatest instant: two eclipses are at least a
// fortnight apart.
constexpr double kPastOneDays = 0.5;
// Eclipse seasons come every 173 days: a search that fails this near the
// end of the engine's years has met that end rather than a fault.
constexpr double kLastSeasonDays = 200.0;

std::string DateText(double jdUt) {
  const precise::UtDate d = precise::UtDateOf(jdUt);
  char text[24];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

std::string EndNote(bool none) {
  return std::string(none ? "No eclipses to list: they are found up to the end of "
                          : "Eclipses are found up to the end of ") +
         std::to_string(precise::kLastEclipseYear) + ".";
}

void AddNote(EclipsePage& page, const std::string& note) {
  if (!page.note.empty()) page.note += ' ';
  page.note += note;
}

// The eclipses from fromJd on and before toJd, `limit` at most (0: no
// limit), into page.eclipses. When the engine fails, those found before
// the failure stay and the note says why; false then.
bool Collect(double fromJd, double toJd, int limit, EclipsePage& page) {
  std::vector<precise::Eclipse>& found = page.eclipses;
  found.clear();
  try {
    precise::ForEachEclipse(fromJd, toJd, true, true, [&](const precise::Eclipse& e) {
      found.push_back(e);
      return limit <= 0 || static_cast<int>(found.size()) < limit;
    });
    return true;
  } catch (const std::exception& e) {
    const double jd = found.empty() ? fromJd : found.back().greatestJd + kPastOneDays;
    if (dynamic_cast<const EphemerisFileError*>(&e) != nullptr || jd < precise::EclipsesEndJd() - kLastSeasonDays) {
      AddNote(page, EclipseFailureNote(e, "The search stopped at " + DateText(jd)));
    }
    return false;
  }
}

// The first `count` eclipses from fromJd on.
void SearchFrom(double fromJd, int count, EclipsePage& page) {
  Collect(fromJd, precise::EclipsesEndJd(), count, page);
  // Short of the count with no fault said: the engine's years have ended.
  if (static_cast<int>(page.eclipses.size()) < count && page.note.empty()) {
    page.atEnd = true;
    page.note = EndNote(page.eclipses.empty());
  }
}

// The last `count` eclipses before beforeJd, from the calendar's start on.
void SearchBefore(double beforeJd, int count, EclipsePage& page) {
  for (double span = kBackSpanDays;; span *= 2) {
    const double startJd = std::max(kEclipseListFirstJd, beforeJd - span);
    page.note.clear();
    const bool whole = Collect(startJd, beforeJd, 0, page);
    if (startJd <= kEclipseListFirstJd) page.atStart = static_cast<int>(page.eclipses.size()) <= count;
    if (!whole || page.atStart || static_cast<int>(page.eclipses.size()) >= count) break;
  }
  std::vector<precise::Eclipse>& found = page.eclipses;
  if (static_cast<int>(found.size()) > count) found.erase(found.begin(), found.end() - count);
}

void AddLocal(const precise::GeoPlace& place, EclipsePage& page) {
  std::string failure;
  for (const precise::Eclipse& e : page.eclipses) {
    EclipseLocalRow& row = page.local.emplace_back();
    try {
      if (e.kind == precise::EclipseKind::Solar) {
        const precise::LocalSolar local = precise::SolarAt(e, place);
        row.visible = local.visible;
        if (local.visible) {
          row.maxJd = local.contactsJd[2];
          row.magnitude = local.magnitude;
          row.obscuration = local.obscuration;
        }
      } else {
        const precise::LocalLunar local = precise::LunarAt(e, place);
        row.visible = local.visible;
        if (local.visible) row.maxJd = local.maxJd;
      }
      row.known = true;
    } catch (const std::exception& failed) {
      if (failure.empty()) {
        failure = EclipseFailureNote(failed, "Not worked out at your position from " + DateText(e.greatestJd) + " on");
      }
    }
  }
  if (!failure.empty()) AddNote(page, failure);
}

}  // namespace

std::string EngineNoteLine(std::string_view message, bool capital) {
  std::string line;
  for (const char c : message.substr(0, message.find_first_of("\r\n"))) {
    const auto u = static_cast<unsigned char>(c);
    line += u < 0x20 || u == 0x7f ? ' ' : c;
  }
  // A word, not a file's name: "the file ..." begins a sentence, "sepl_18.se1 ..." stays.
  const std::size_t word = line.find(' ');
  const bool plainWord = word != std::string::npos && std::all_of(line.begin(), line.begin() + static_cast<long>(word), [](char c) {
    return std::islower(static_cast<unsigned char>(c)) != 0;
  });
  if (capital && plainWord) line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
  return line;
}


std::string EclipseFailureNote(const std::exception& e, const std::string& what) {
  // A damaged file is the installation's fault, whatever the date.
  std::string note = dynamic_cast<const EphemerisFileError*>(&e) != nullptr ? EngineNoteLine(e.what())
                     : dynamic_cast<const PositionError*>(&e) != nullptr
                         ? what + ": " + EngineNoteLine(e.what(), false)
                         : what + ": the Swiss Ephemeris could not go on";
  if (!note.empty() && note.back() != '.') note += '.';
  return note;
}

EclipsePage FindEclipsePage(const EclipsePageRequest& request) {
  EclipsePage page;
  const double endJd = precise::EclipsesEndJd();
  if (request.direction == EclipsePageRequest::Direction::From) {
    const double fromJd = std::max(request.jdUt, kEclipseListFirstJd);
    page.atStart = fromJd <= kEclipseListFirstJd;
    if (fromJd >= endJd) {
      page.atEnd = true;
      page.note = EndNote(true);
      return page;
    }
    SearchFrom(fromJd, request.count, page);
  } else {
    const double beforeJd = std::min(request.jdUt, endJd);
    page.atEnd = beforeJd >= endJd;
    SearchBefore(beforeJd, request.count, page);
  }
  if (request.local) AddLocal(request.place, page);
  return page;
}

}  // namespace orbelia
