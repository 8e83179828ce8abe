// A compositor library that accepts every blur-behind request, as a desktop
// with composition does: loaded by LinuxComposition in place of the real one.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::int32_t DwmEnableBlurBehindWindow(void*, const void*) {
  return 0;
}
