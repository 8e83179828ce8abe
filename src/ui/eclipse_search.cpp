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

// The first `count` eclipses from fromJd on, before endJd.
void SearchFrom(double fromJd, int count, double endJd, EclipsePage& page) {
  std::vector<precise::Eclipse>& found = page.eclipses;
  try {
    found = precise::NextEclipses(fromJd, count, true, true);
  } catch (const std::exception&) {
    // Again one at a time, to keep those found before the failure.
    found.clear();
    double jd = fromJd;
    try {
      while (static_cast<int>(found.size()) < count && jd < endJd) {
        const std::vector<precise::Eclipse> next = precise::NextEclipses(jd, 1, true, true);
        if (next.empty()) break;
        found.push_back(next.front());
        jd = next.front().greatestJd + kPastOneDays;
      }
    } catch (const std::exception& e) {
      AddNote(page, EclipseFailureNote(e, "The search stopped at " + DateText(jd)));
    }
  }
  const auto past = std::find_if(found.begin(), found.end(),
                                 [endJd](const precise::Eclipse& e) { return e.greatestJd >= endJd; });
  // The search stops short only where the engine's years end.
  if (past != found.end() || (page.note.empty() && static_cast<int>(found.size()) < count)) {
    found.erase(past, found.end());
    page.atEnd = true;
    if (page.note.empty()) page.note = EndNote(found.empty());
  }
}

// The last `count` eclipses before beforeJd, from the calendar's start on.
void SearchBefore(double beforeJd, int count, EclipsePage& page) {
  std::vector<precise::Eclipse>& found = page.eclipses;
  try {
    for (double span = kBackSpanDays;; span *= 2) {
      const double startJd = std::max(kEclipseListFirstJd, beforeJd - span);
      found = precise::FindEclipses(startJd, beforeJd, true, true);
      if (startJd <= kEclipseListFirstJd) {
        page.atStart = static_cast<int>(found.size()) <= count;
        break;
      }
      if (static_cast<int>(found.size()) >= count) break;
    }
  } catch (const std::exception& e) {
    found.clear();
    AddNote(page, EclipseFailureNote(e, "The search stopped before " + DateText(beforeJd)));
  }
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

double EclipseListEndJd() { return precise::JulianDayUt(precise::kLastEclipseYear + 1, 1, 1, 0.0); }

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
  const double endJd = EclipseListEndJd();
  if (request.direction == EclipsePageRequest::Direction::From) {
    const double fromJd = std::max(request.jdUt, kEclipseListFirstJd);
    page.atStart = fromJd <= kEclipseListFirstJd;
    if (fromJd >= endJd) {
      page.atEnd = true;
      page.note = EndNote(true);
      return page;
    }
    SearchFrom(fromJd, request.count, endJd, page);
  } else {
    const double beforeJd = std::min(request.jdUt, endJd);
    page.atEnd = beforeJd >= endJd;
    SearchBefore(beforeJd, request.count, page);
  }
  if (request.local) AddLocal(request.place, page);
  return page;
}

}  // namespace orbelia
