#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orbelia {

// What the file-type lookup needs of the system besides the registry:
// environment references, file existence and the system folders. Texts
// are UTF-8.
class Environment {
 public:
  virtual ~Environment() = default;
  // Expands %NAME% references as ExpandEnvironmentStrings does; nullopt when
  // the expansion fails or the result with its terminating null needs more
  // than `capacity` UTF-16 characters.
  virtual std::optional<std::string> expand(std::string_view text, std::size_t capacity) const = 0;
  // True when `path` names an existing file (not a folder).
  virtual bool fileExists(const std::string& path) const = 0;
  // The system folder and the Windows folder; empty where there is none.
  virtual std::string systemFolder() const = 0;
  virtual std::string windowsFolder() const = 0;
};

// The value of a variable, or nullopt when it is not set.
using VariableLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The expansion rule of ExpandEnvironmentStrings: "%NAME%" of a set variable
// becomes its value; "%NAME%" of an unset one (and "%%") stays as written,
// its closing "%" included; a "%" without a closing one stays as written.
// nullopt when the result with its terminating null needs more than
// `capacity` UTF-16 characters.
std::optional<std::string> ExpandEnvironmentReferences(std::string_view text, std::size_t capacity,
                                                       const VariableLookup& lookup);

// The length of a UTF-8 text in UTF-16 characters (malformed bytes count one each).
std::size_t Utf16Length(std::string_view utf8);

}  // namespace orbelia
