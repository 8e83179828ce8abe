#pragma once

#include <string>

#include "precise/eclipse_shadow.h"
#include "text/number_format.h"

namespace orbelia {

// How much of the Sun a point sees covered during a solar eclipse, as the
// status line and the card say it: "Sun 62.4 % covered", "Sun 100 %
// covered (total)", "Sun 91.2 % covered (annular)". A partial eclipse is
// cut to the tenth below, never rounded up to 100 %. Appends nothing when
// the Sun is down or not covered there; returns whether it appended.
bool AppendSunCover(std::string& out, const precise::LocalShadow& shadow, const NumberFormat& nf);

}  // namespace orbelia
