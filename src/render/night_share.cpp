#include "render/night.h"

#include <algorithm>
#include <new>

#include "render/cancel.h"
#include "render/night_internal.h"

namespace orbelia {

using namespace night_internal;

std::shared_ptr<const NightShare::LitIndex> NightShare::lights(const QImage& lights) {
  const std::lock_guard<std::mutex> hold(mutex_);
  if (lit_ && lights.cacheKey() == lit_->key && lights.size() == lit_->size) return lit_;
  auto index = std::make_shared<LitIndex>();
  index->key = lights.cacheKey();
  index->size = lights.size();
  index->rowStart.assign(static_cast<std::size_t>(lights.height()) + 1, 0);
  index->buckets = (lights.width() + LitIndex::kBucket - 1) / LitIndex::kBucket;
  index->bucketStart.assign(static_cast<std::size_t>(index->buckets) * static_cast<std::size_t>(lights.height()), 0);
  const LinearLight& linear = linearLight();
  for (int y = 0; y < lights.height(); ++y) {
    if (RenderCancelRequested()) return nullptr;  // unfinished: made again next time
    const auto* row = reinterpret_cast<const QRgb*>(lights.constScanLine(y));
    for (int x = 0; x < lights.width(); ++x) {
      if (x % LitIndex::kBucket == 0) {
        index->bucketStart[static_cast<std::size_t>(y) * static_cast<std::size_t>(index->buckets) +
                           static_cast<std::size_t>(x / LitIndex::kBucket)] = static_cast<int>(index->pixels.size());
      }
      // The faintest level is mostly the source's compression noise round
      // the cities; leaving it out spares a quarter of the work.
      if (std::max({qRed(row[x]), qGreen(row[x]), qBlue(row[x])}) <= 1) continue;
      index->pixels.push_back({static_cast<std::uint16_t>(x), linear.toLinear[static_cast<std::size_t>(qRed(row[x]))],
                               linear.toLinear[static_cast<std::size_t>(qGreen(row[x]))],
                               linear.toLinear[static_cast<std::size_t>(qBlue(row[x]))]});
    }
    index->rowStart[static_cast<std::size_t>(y) + 1] = static_cast<int>(index->pixels.size());
  }
  lit_ = std::move(index);
  return lit_;
}

std::shared_ptr<const NightShare::FullNight> NightShare::night(const QImage* base, const LitIndex* lit) {
  if (base == nullptr) return nullptr;
  const std::lock_guard<std::mutex> hold(mutex_);
  // A picture's cache key is never 0.
  const qint64 lightsKey = lit != nullptr ? lit->key : 0;
  if (night_ && night_->baseKey == base->cacheKey() && night_->lightsKey == lightsKey) {
    return night_->pixels.empty() ? nullptr : night_;
  }
  if (!seen_ || seenBaseKey_ != base->cacheKey() || seenLightsKey_ != lightsKey) {
    seen_ = true;
    seenBaseKey_ = base->cacheKey();
    seenLightsKey_ = lightsKey;
    return nullptr;
  }
  auto full = std::make_shared<FullNight>();
  full->baseKey = base->cacheKey();
  full->lightsKey = lightsKey;
  night_.reset();  // the old one goes as soon as no frame holds it, before the new one grows
  const int width = base->width();
  try {
    full->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(base->height()));
    if (lit != nullptr) full->lit.resize(lit->pixels.size());
  } catch (const std::bad_alloc&) {
    full->pixels.clear();
    full->pixels.shrink_to_fit();
    night_ = std::move(full);  // remembered as wanting, and not tried again
    return nullptr;
  }
  for (int y = 0; y < base->height(); ++y) {
    if (RenderCancelRequested()) return nullptr;  // unfinished: made again next time
    nightRun(full->pixels.data() + static_cast<std::ptrdiff_t>(y) * width,
             reinterpret_cast<const QRgb*>(base->constScanLine(y)), width);
  }
  if (lit != nullptr) {
    const LinearLight& linear = linearLight();
    const std::uint32_t nightLight = nightLightWeight();
    for (int y = 0; y < base->height(); ++y) {
      if (RenderCancelRequested()) return nullptr;
      const QRgb* night = full->pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
      for (auto i = static_cast<std::size_t>(lit->rowStart[static_cast<std::size_t>(y)]);
           i < static_cast<std::size_t>(lit->rowStart[static_cast<std::size_t>(y) + 1]); ++i) {
        full->lit[i] = linear.lit(night[lit->pixels[i].x], lit->pixels[i], nightLight);
      }
    }
  }
  night_ = std::move(full);
  return night_;
}

}  // namespace orbelia
