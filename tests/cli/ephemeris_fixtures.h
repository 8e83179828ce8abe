#pragma once

// Folders of Swiss Ephemeris data files for the commands' tests, made from
// the real files that swe-basic-data installs: good copies, and copies cut
// short, filled with random bytes or empty. Each folder is removed when
// its value goes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace orbelia::testing_support {

inline constexpr const char* kInstalledEphemeris = "/usr/share/libswe/ephe";

enum class Copy { Good, Truncated, Random, Empty };

class EphemerisFolder {
 public:
  explicit EphemerisFolder(const std::string& name)
      : path_(std::filesystem::path(::testing::TempDir()) / ("orbelia_ephe_" + name + "_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~EphemerisFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  EphemerisFolder(const EphemerisFolder&) = delete;
  EphemerisFolder& operator=(const EphemerisFolder&) = delete;

  // Puts a copy of the installed file `from` here under the name `to`.
  void add(const char* from, Copy copy, const char* to = nullptr) {
    const std::filesystem::path source = std::filesystem::path(kInstalledEphemeris) / from;
    const std::filesystem::path target = path_ / (to != nullptr ? to : from);
    std::ifstream in(source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << source;
    std::string written;
    switch (copy) {
      case Copy::Good: written = bytes; break;
      case Copy::Truncated: written = bytes.substr(0, bytes.size() / 3); break;
      case Copy::Random: {
        std::mt19937 random(7);
        written.resize(bytes.size());
        for (char& c : written) c = static_cast<char>(random() & 0xFF);
        break;
      }
      case Copy::Empty: break;
    }
    std::ofstream(target, std::ios::binary).write(written.data(), static_cast<std::streamsize>(written.size()));
  }

  // The file's path, as a message names it.
  std::string file(const char* name) const { return (path_ / name).string(); }
  // "ORBELIA_EPHE_PATH='...'" for the environment of a run.
  std::string env() const { return "ORBELIA_EPHE_PATH='" + path_.string() + "'"; }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace orbelia::testing_support
