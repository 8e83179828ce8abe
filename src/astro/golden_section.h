#pragma once

namespace orbelia {

// The x in [lo, hi] where f is least, to within tolerance, for an f that
// falls and then rises once there: golden-section search (Press et al.,
// Numerical Recipes, ch. 10.2).
template <typename F>
double GoldenMinimum(const F& f, double lo, double hi, double tolerance) {
  constexpr double kInvPhi = 0.6180339887498949;
  double x1 = hi - kInvPhi * (hi - lo);
  double x2 = lo + kInvPhi * (hi - lo);
  double f1 = f(x1);
  double f2 = f(x2);
  while (hi - lo > tolerance) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kInvPhi * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kInvPhi * (hi - lo);
      f2 = f(x2);
    }
  }
  return (lo + hi) / 2;
}

}  // namespace orbelia
