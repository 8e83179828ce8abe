#include "files/atomic_file.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>
#include <string>

#include "text/echo.h"

namespace orbelia {
namespace {

// The folder part of a path, with its slash; empty for a bare name.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file that a path names, its symbolic links followed as an editor
// does, so that a link stays a link and the file it points at gets the
// new contents. A link that points nowhere names the file to create.
// Returns false (errno set) for a loop of links.
bool followLinks(std::string& path) {
  for (int depth = 0; depth < 40; ++depth) {
    char target[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    // Not a link (EINVAL), or nothing there: the path itself; any other
    // reason shows again, named, when the file is opened.
    if (n < 0) return true;
    const std::string link(target, static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : folderOf(path) + link;
  }
  errno = ELOOP;
  return false;
}

std::string randomSuffix() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix.push_back(kChars[random() % (sizeof kChars - 1)]);
  return suffix;
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void WriteFileAtomically(const QString& path, const QByteArray& data) {
  const std::string named = QFile::encodeName(path).toStdString();
  const auto fail = [&](int error) {
    throw FileError("cannot write " + Echo(named) + ": " + (error != 0 ? std::strerror(error) : "not a regular file"),
                    error);
  };
  std::string target = named;
  if (!followLinks(target)) fail(errno);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) fail(errno);
  if (exists && S_ISDIR(old.st_mode)) fail(EISDIR);
  // A FIFO or a device would become a plain file on the rename.
  if (exists && !S_ISREG(old.st_mode)) fail(0);

  // Beside the target, hidden, so that the rename stays in one file system.
  const std::string base = target.substr(folderOf(target).size(), 100);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = folderOf(target) + "." + base + "." + randomSuffix();
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt == 100)) fail(errno);
  }
  const auto failAndRemove = [&](int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    fail(error);
  };
  // The old file's permissions stay; a new one gets the umask's.
  if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) failAndRemove(errno);
  if (!writeAll(fd, data.constData(), static_cast<std::size_t>(data.size()))) failAndRemove(errno);
  // On the disk before the rename: a crash then leaves the old file or the
  // new one, never an empty one.
  if (::fdatasync(fd) != 0) failAndRemove(errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) failAndRemove(errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) failAndRemove(errno);
}

}  // namespace orbelia
