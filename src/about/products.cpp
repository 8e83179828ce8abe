#include "about/products.h"

#include "about/about_assets.h"

namespace orbelia {

QImage ProductIcon(int k) {
  if (k < 0 || k >= kProductCount) return {};
  return AboutPicture(QStringLiteral("products/product%1").arg(k));
}

}  // namespace orbelia
