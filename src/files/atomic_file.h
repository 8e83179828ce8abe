#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <string>

namespace orbelia {

// A file that could not be written; the message names the path and the
// system's reason.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& message, int error = 0) : std::runtime_error(message), error_(error) {}
  // The system's errno, or 0 for a target that is not a regular file.
  int error() const { return error_; }

 private:
  int error_;
};

// Writes data to a temporary file in the target's folder, flushes it to the
// disk and renames it into place, so that a failed write (or a crash) never
// leaves a half-written file and never destroys an existing one. A symbolic
// link is followed: the file it points at is replaced and the link stays.
// A target that exists and is not a regular file (a FIFO, a device) is
// refused. A save that succeeds removes what saves to the same target
// that were killed before their rename left: their temporaries, neither
// locked by a live save nor touched for a minute. Throws FileError, whose
// message names the path (through Echo) and the system's reason.
void WriteFileAtomically(const QString& path, const QByteArray& data);

}  // namespace orbelia
