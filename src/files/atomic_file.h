#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace orbelia {

// A file that could not be written; the message names the path and the
// system's reason.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes data to a temporary file in the target's folder and renames it into
// place, so that a failed write never leaves a half-written file and never
// destroys an existing one. Throws FileError.
void WriteFileAtomically(const QString& path, const QByteArray& data);

}  // namespace orbelia
