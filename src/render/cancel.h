#pragma once

#include <atomic>

namespace orbelia {

// A request to stop drawing and encoding early, for a process asked to
// end: made from a signal handler or any thread, and polled once a row by
// the long pixel loops (resampling, the views' world pictures, the night
// layer, the eclipse's shadow, encoding) and once a place by the cities'
// labels, which then leave the rest undone. What is drawn from then on is
// unfinished, and whoever asked throws it away. The window never asks.
namespace render_cancel {
inline std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from signal handlers");
}  // namespace render_cancel

// Safe in a signal handler.
inline void RequestRenderCancel() noexcept { render_cancel::requested.store(true, std::memory_order_relaxed); }

inline bool RenderCancelRequested() noexcept { return render_cancel::requested.load(std::memory_order_relaxed); }

}  // namespace orbelia
