#pragma once

#include <QImage>

#include <string>
#include <string_view>

namespace orbelia {

class SideEffects;

inline constexpr int kSavedJpegQuality = 97;

// The GMT readout without its "-" and ":": 2024-05-01 12:34:56 suggests
// "20240501 123456".
std::string SuggestedMapFileName(std::string_view gmtText);

// Asks for a file name and writes the picture there as a JPEG (quality 97)
// through a temporary file beside it, so a failed save leaves an existing
// file whole. A cancelled dialog does nothing. Throws FileError, and
// std::runtime_error saying so when memory runs out.
void SaveMapPicture(SideEffects& effects, const QImage& picture, std::string_view gmtText);

}  // namespace orbelia
