// A place as typed (what `places` and --user read): the query split at
// commas outside quotes, folded, and looked up. What `places` lists and
// what --user takes agree; the lists are in order, within the limit and
// without repeats; a refusal is at most three lines of escaped text; the
// label of the place taken reads back to a place of that label.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "places/gazetteer.h"
#include "places/places_data.h"
#include "text/input_error.h"

using namespace orbelia;

namespace {

// A few dozen places of the built-in list, with every country's and
// region's other names: the biggest, a sample of the rest, and those that
// the rules for telling places apart are about. Real names, each query
// cheap.
const Gazetteer& Places() {
  static const Gazetteer places = [] {
    static const std::set<std::string_view> kNamed = {
        "Ashford",  "Malkapur",   "Malk\u0101pur", "Brookhaven", "North Atlanta", "Yamagata",
        "Burgdorf, Hanover", "Bonga", "Saint Petersburg", "St. Petersburg", "Saint Charles", "St. Charles",
        "Washington", "Washington D.C.", "Wellington", "Portland", "Paris", "Frankfurt am Main",
        "Frankfurt (Oder)", "Saint-Denis"};
    const std::string_view table(places_data::kTable, places_data::kTableSize);
    std::string some;
    std::size_t line = 0;
    for (std::size_t start = 0; start < table.size(); ++line) {
      const std::size_t end = std::min(table.find('\n', start), table.size());
      const std::string_view text = table.substr(start, end - start);
      if (line < 10 || line % 1000 == 0 || kNamed.count(text.substr(0, text.find('\t'))) != 0) {
        some.append(text).push_back('\n');
      }
      start = end + 1;
    }
    return Gazetteer(some, std::string_view(places_data::kAreas, places_data::kAreasSize));
  }();
  return places;
}

void CheckFolded(std::string_view text) {
  const std::string folded = FoldName(text);
  FUZZ_CHECK(FoldName(folded) == folded);
  FUZZ_CHECK(folded.empty() || (folded.front() != ' ' && folded.back() != ' '));
  FUZZ_CHECK(folded.find("  ") == std::string::npos);
  FUZZ_CHECK(folded.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ-,.'\t\n") == std::string::npos);
}

bool Printable(std::string_view line) {
  return std::none_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t selector = input.byte();
  const NumberFormat nf = (selector & 0x80) != 0 ? CommaFormat() : PointFormat();
  const std::size_t limit = (selector & 0x1F) + 1;
  const std::string_view text = input.rest();
  if (text.size() > 256) return 0;  // longer than any name typed; each part after a comma is a search
  const Gazetteer& g = Places();
  CheckFolded(text);

  // The list: in order of kind, without repeats, within the limit, and its
  // first entries whatever the limit.
  const std::vector<PlaceMatch> all = g.lookup(text, g.size());
  const std::vector<PlaceMatch> some = (selector & 0x40) != 0 ? g.lookup(text, limit) : all;
  if ((selector & 0x40) != 0) FUZZ_CHECK(some.size() == std::min(limit, all.size()));
  std::set<std::size_t> seen;
  for (std::size_t k = 0; k < all.size(); ++k) {
    FUZZ_CHECK(all[k].index < g.size());
    FUZZ_CHECK(seen.insert(all[k].index).second);
    if (k > 0) FUZZ_CHECK(all[k - 1].kind <= all[k].kind);
    if (k < some.size()) FUZZ_CHECK(some[k].index == all[k].index && some[k].otherName == all[k].otherName);
  }
  // The whole names are the list's first kind.
  const std::vector<std::size_t> named = g.named(text);
  for (std::size_t k = 0; k < named.size(); ++k) {
    FUZZ_CHECK(k < all.size() && all[k].kind == PlaceMatch::Kind::Whole && all[k].index == named[k]);
  }
  FUZZ_CHECK(named.size() == all.size() || all[named.size()].kind != PlaceMatch::Kind::Whole);

  // What a name takes is what the list shows first.
  const Gazetteer::Choice choice = g.choose(text);
  for (std::size_t k = 0; k < choice.candidates.size(); ++k) {
    FUZZ_CHECK(k < all.size() && all[k].index == choice.candidates[k].index);
    FUZZ_CHECK(choice.candidates[k].kind == choice.candidates[0].kind);
  }
  try {
    const ResolvedPlace r = ResolvePlace(text, nf, &g);
    FUZZ_CHECK(r.latDeg >= -90 && r.latDeg <= 90 && r.lonDeg >= -180 && r.lonDeg <= 180);
    if (r.place) {
      FUZZ_CHECK(choice.clear);
      const Place& first = g.at(choice.candidates[0].index);
      FUZZ_CHECK(r.place->name == first.name && r.latDeg == first.latDeg && r.lonDeg == first.lonDeg);
      FUZZ_CHECK(r.place->matchedName == choice.candidates[0].otherName);
      // Its label names it again, or a place of the same name, region and
      // country (a twin), or is refused for one.
      Place plain = *r.place;
      plain.matchedName.clear();
      const std::string label = PlaceLabel(plain);
      try {
        const ResolvedPlace again = ResolvePlace(label, nf, &g);
        FUZZ_CHECK(again.place && FoldName(PlaceLabel(*again.place)) == FoldName(label));
      } catch (const InputError& e) {
        FUZZ_CHECK(std::string(e.what()).find("LAT,LON") != std::string::npos);
      }
    }
  } catch (const InputError& e) {
    const std::string message = e.what();
    FUZZ_CHECK(!message.empty());
    std::size_t lines = 0;
    for (std::size_t start = 0; start <= message.size(); ++lines) {
      const std::size_t end = std::min(message.find('\n', start), message.size());
      FUZZ_CHECK(Printable(std::string_view(message).substr(start, end - start)));
      start = end + 1;
    }
    FUZZ_CHECK(lines <= 3);
  }
  return 0;
}
