#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/registry.h"
#include "platform/services.h"

namespace orbelia {

// The open command and icon of a file type, as the registry describes it.
struct FileTypeInfo {
  bool Found = false;       // the per-user or the class-root extension key exists
  std::string Command;      // open command template, e.g. "\"C:\\b.exe\" \"%1\""; empty when none
  std::string IconPath;     // file holding the icon, or a value starting with "%"; empty when none
  std::int32_t IconIndex = 0;  // index or resource number within IconPath; 0 when none is named
};

// A program path and a parameter line built from an open command template.
struct SplitCommand {
  bool identified = false;  // the template named a program (or the target is one)
  std::string program;      // empty when none was found
  std::string parameters;
};

// An icon location "path,index" taken apart.
struct IconLocation {
  std::string path;
  std::int32_t index = 0;
};

// Environment references expanded (into a buffer of kExpandCapacity
// characters) and the result trimmed; the text unchanged and untrimmed when
// the expansion fails or does not fit.
inline constexpr std::size_t kExpandCapacity = 1024;
std::string ExpandAndTrim(const Environment& environment, std::string_view text);

// The full path of a bare file name in the system folder, else in the
// Windows folder; empty when neither holds it.
std::string FindInSystemFolders(const Environment& environment, const std::string& fileName);

// The program file of a command line (lower case), looked up in the system
// folders when it has no folder part. Used by the icon lookup.
std::string ProgramFromCommand(const Environment& environment, std::string_view command);

// "path,index" (lower case) into a program path and a signed index; a bad
// index reads as 0.
IconLocation ParseIconLocation(const Environment& environment, std::string_view location);

// The open command of one class key: nullopt when the class key does not
// exist, otherwise the command (empty when none was found).
std::optional<std::string> GetShellOpenCommand(const Registry& registry, const std::string& classKey);

// The open command and icon of a file extension (with its leading dot).
// Throws ConvertError for a registry value that holds no text.
FileTypeInfo GetFileTypeInfo(const Registry& registry, const Environment& environment, const std::string& extension);

// The program and parameter line of an open command template, with
// `target` in place of the template's placeholder.
SplitCommand SplitOpenCommand(const Environment& environment, const std::string& templateText,
                              const std::string& target);

// Opens `target` with the program registered for ".htm"; true when a
// program was started. Throws ConvertError for damaged association data.
bool OpenWebPage(const Registry& registry, const Environment& environment, Launcher& launcher,
                 const std::string& target);

}  // namespace orbelia
