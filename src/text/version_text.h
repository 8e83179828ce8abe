#pragma once

#include <string>

namespace orbelia {

// The program's version, one number for both programs, the About window and
// the package: CMake's project version, given to this file alone.
struct Version {
  int major = 0;  // 0 to 99
  int minor = 0;  // 0 to 9
  int patch = 0;  // 0 to 999
};
Version ProgramVersion();

// "2.7.0", as --version prints it.
std::string VersionText(Version v = ProgramVersion());

// "027000": two digits of the major number, one of the minor, three of the
// patch, as the About window and the contact page's machine identifier
// carry it.
std::string BuildText(Version v = ProgramVersion());

// "version 2.7 (build 027000)": the About window's first line.
std::string AboutVersionLine(Version v = ProgramVersion());

}  // namespace orbelia
