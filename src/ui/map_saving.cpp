#include "ui/map_saving.h"

#include <QString>

#include <new>
#include <stdexcept>

#include "files/atomic_file.h"
#include "render/image_codecs.h"
#include "render/picture_memory.h"
#include "text/angle_text.h"
#include "ui/side_effects.h"

namespace orbelia {

std::string SuggestedMapFileName(std::string_view gmtText) {
  return ReplaceAll(ReplaceAll(gmtText, "-", ""), ":", "");
}

void SaveMapPicture(SideEffects& effects, const QImage& picture, std::string_view gmtText) {
  SaveDialogRequest request;
  request.suggestedName = SuggestedMapFileName(gmtText);
  request.filterName = "JPEG image file (*.jpg;*.jpeg)";
  request.patterns = "*.jpg *.jpeg";
  request.defaultSuffix = "jpg";
  request.confirmOverwrite = true;
  const std::optional<std::string> path = effects.saveFileName(request);
  if (!path) return;
  QByteArray jpeg;
  try {
    jpeg = EncodeJpeg(picture, kSavedJpegQuality);
  } catch (const std::bad_alloc&) {
    throw std::runtime_error(NotEnoughMemoryText(picture.size()));
  }
  WriteFileAtomically(QString::fromStdString(*path), jpeg);
}

}  // namespace orbelia
