#include "files/atomic_file.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <string_view>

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

constexpr int kSuffixLength = 8;

std::string randomSuffix() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix;
  for (int i = 0; i < kSuffixLength; ++i) suffix.push_back(kChars[random() % (sizeof kChars - 1)]);
  return suffix;
}

// What the temporaries of saves to a file are called, less their random
// suffix: ".map.png." in the file's folder. A name too long to take ten
// more bytes within a folder entry's 255 keeps its start and a hash of the
// whole, so that every target's temporaries are its own.
std::string temporaryPrefix(const std::string& target) {
  const std::string folder = folderOf(target);
  const std::string_view name = std::string_view(target).substr(folder.size());
  constexpr std::size_t kLongest = 255 - 2 - kSuffixLength;
  if (name.size() <= kLongest) return folder + "." + std::string(name) + ".";
  std::uint64_t hash = 14695981039346656037u;  // FNV-1a
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return folder + "." + std::string(name.substr(0, kLongest - 17)) + "~" + hex + ".";
}

// A save that is killed (or loses its power) before its rename leaves its
// temporary. Those of saves to the same target, in its folder, that are
// ours, regular files, not locked and left alone for a minute are removed.
// The lock is the test of a live save: each save holds one on its
// temporary (flock) until the rename, and the system drops it when the
// process dies however it dies, so a temporary that can be locked belongs
// to no save. The minute spares a temporary in the instant between its
// creation and its lock, and the saves of a program that takes no lock
// while they still write.
constexpr std::time_t kLeftoverSeconds = 60;

void removeLeftovers(const std::string& target) {
  const std::string prefix = temporaryPrefix(target);
  const std::string folder = folderOf(target);
  const std::string_view stem = std::string_view(prefix).substr(folder.size());
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() != stem.size() + kSuffixLength || name.substr(0, stem.size()) != stem) continue;
    bool suffix = true;
    for (const char c : name.substr(stem.size())) {
      suffix = suffix && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    }
    if (!suffix) continue;
    const std::string path = folder + std::string(name);
    // Not through a link, and never waiting on a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    struct stat named {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        now - st.st_mtime >= kLeftoverSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_ino == st.st_ino && named.st_dev == st.st_dev) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
  ::closedir(dir);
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
  const std::string prefix = temporaryPrefix(target);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = prefix + randomSuffix();
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt == 100)) fail(errno);
    if (fd < 0) continue;
    // Locked, so that another save's clearing of leftovers passes it by. A
    // clearing that took it first removes it: another name. A file system
    // without locks has no clearing either.
    struct stat st {};
    if ((::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) || (::fstat(fd, &st) == 0 && st.st_nlink == 0)) {
      ::close(fd);
      fd = -1;
      if (attempt == 100) fail(EEXIST);
    }
  }
  // The lock lasts until the last descriptor of the file closes: this one,
  // after the rename.
  const int lock = ::dup(fd);
  const auto failAndRemove = [&](int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    if (lock >= 0) ::close(lock);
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
  if (lock >= 0) ::close(lock);
  removeLeftovers(target);
}

}  // namespace orbelia
