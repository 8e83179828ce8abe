#include "ui/sun_cover.h"

#include <cmath>

#include "text/number_text.h"

namespace orbelia {

bool AppendSunCover(std::string& out, const precise::LocalShadow& shadow, const NumberFormat& nf) {
  if (!shadow.sunUp || !(shadow.obscuration > 0.0)) return false;
  out += "Sun ";
  if (shadow.umbra) {
    out += "100 % covered (total)";
    return true;
  }
  // Tenths of a percent, cut: a hair's breadth above a whole tenth from
  // the product's rounding still counts as that tenth.
  const double tenths = std::floor(shadow.obscuration * 1000.0 + 1e-9);
  if (tenths < 1.0) {
    out += "under ";
    AppendFixed(out, 0.1, 1, nf);
  } else {
    AppendFixed(out, std::fmin(tenths, 999.0) / 10.0, 1, nf);
  }
  out += " % covered";
  if (shadow.antumbra) out += " (annular)";
  return true;
}

}  // namespace orbelia
