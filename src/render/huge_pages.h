#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace orbelia {

// Asks for a large picture's memory in 2 MB pages where the system allows
// it, before anything is written to it: filling a 4K map then takes a few
// dozen page faults instead of eight thousand, which on a virtual machine
// cost more than the drawing. Only a hint; nothing changes if refused.
inline void AskForHugePages(QImage& image) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kPage = 4096;
  constexpr qsizetype kWorthIt = 4 << 20;  // smaller pictures gain nothing
  if (image.isNull() || image.sizeInBytes() < kWorthIt) return;
  const auto start = reinterpret_cast<std::uintptr_t>(image.bits());
  const std::uintptr_t first = (start + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t end = (start + static_cast<std::uintptr_t>(image.sizeInBytes())) & ~(kPage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)image;
#endif
}

}  // namespace orbelia
