#include "shell/extension_info.h"

#include <charconv>
#include <limits>

namespace orbelia {
namespace {

constexpr RegistryRoot kClasses = RegistryRoot::ClassesRoot;
constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;
constexpr char kPathDelimiter = '\\';

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Leading and trailing spaces and control characters removed.
std::string Trim(std::string_view s) {
  std::size_t begin = 0;
  std::size_t end = s.size();
  while (begin < end && IsBlank(s[begin])) ++begin;
  while (end > begin && IsBlank(s[end - 1])) --end;
  return std::string(s.substr(begin, end - begin));
}

// ASCII only, so that byte positions (and UTF-8 sequences) stay as they are.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool HasFolderPart(const std::string& path) { return path.find_first_of("\\:") != std::string::npos; }

std::string WithTrailingDelimiter(const std::string& folder) {
  return !folder.empty() && folder.back() == kPathDelimiter ? folder : folder + kPathDelimiter;
}

// The extension of a file name, from its last "." after the last folder
// delimiter; empty when it has none.
std::string FileExtension(const std::string& fileName) {
  const std::size_t at = fileName.find_last_of(".\\:");
  if (at == std::string::npos || fileName[at] != '.') return {};
  return fileName.substr(at);
}

// A text in double quotes gives what is between them (a doubled quote
// stands for one; anything after the closing quote is dropped); any other
// text, one without its closing quote included, stays as it is.
std::string Unquote(const std::string& value) {
  if (value.empty() || value.front() != '"') return value;
  std::string inner;
  for (std::size_t i = 1; i < value.size(); ++i) {
    if (value[i] != '"') {
      inner += value[i];
    } else if (i + 1 < value.size() && value[i + 1] == '"') {
      inner += '"';
      ++i;
    } else {
      return inner;
    }
  }
  return value;
}

// A signed decimal 32-bit integer, or 0 when the text is not one.
std::int32_t ReadIndex(const std::string& text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) return 0;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return value;
}

std::string KeyPath(const std::string& key) { return std::string(1, kPathDelimiter) + key; }

// The icon lookup of a file type, over the values its stages read.
class IconLookup {
 public:
  IconLookup(const Registry& registry, const Environment& environment, FileTypeInfo& info)
      : registry_(registry), environment_(environment), info_(info) {}

  // Class icon of a program identifier or class, then its class identifier's.
  void classStage(const std::string& classKey) {
    const std::string key = KeyPath(classKey);
    if (exists(key) && exists(key + "\\DefaultIcon")) take(key + "\\DefaultIcon");
    if (info_.IconPath.empty()) {
      identifierIcon(key);
    } else {
      repairPlaceholder();
    }
  }

  void perceivedStage(const std::string& perceivedType) {
    const std::string key = KeyPath("SystemFileAssociations\\" + perceivedType);
    if (exists(key) && exists(key + "\\DefaultIcon")) take(key + "\\DefaultIcon");
    repairPlaceholder();
  }

  void commandStage() {
    const IconLocation location = ParseIconLocation(environment_, info_.Command);
    info_.IconPath = location.path;
    info_.IconIndex = location.index;
  }

 private:
  bool exists(const std::string& key) const { return registry_.keyExists(kClasses, key); }

  void identifierIcon(const std::string& key) {
    if (!exists(key) || !exists(key + "\\CLSID")) return;
    const std::string identifier = registry_.readText(kClasses, key + "\\CLSID", "");
    const std::string identifierKey = KeyPath("CLSID\\" + identifier);
    if (exists(identifierKey) && exists(identifierKey + "\\DefaultIcon")) take(identifierKey + "\\DefaultIcon");
  }

  // The default value of an icon key into IconPath and IconIndex.
  void take(const std::string& key) {
    const std::string value = ExpandAndTrim(environment_, Trim(Unquote(registry_.readText(kClasses, key, ""))));
    if (value.empty()) return;
    if (value.front() == '%') {
      info_.IconPath = value;
      return;
    }
    const IconLocation location = ParseIconLocation(environment_, value);
    info_.IconPath = location.path;
    info_.IconIndex = location.index;
  }

  // An icon path that is still a placeholder becomes the command's program.
  void repairPlaceholder() {
    if (info_.IconPath.empty() || info_.IconPath.front() != '%') return;
    const std::string program = ProgramFromCommand(environment_, info_.Command);
    info_.IconPath = program.empty() ? "%1" : program;
  }

  const Registry& registry_;
  const Environment& environment_;
  FileTypeInfo& info_;
};

// Deletes the placeholder that starts at `at` in the way of every
// placeholder after the first: through its closing quote, else up to the
// next space, else to the end; with its opening quote when it had one.
void RemoveFurtherPlaceholder(std::string& parameters, std::size_t at) {
  const std::size_t quote = parameters.find('"', at + 1);
  if (quote != std::string::npos) {
    parameters.erase(at, quote - at + 1);
  } else {
    const std::size_t space = parameters.find(' ', at + 1);
    parameters.erase(at, space == std::string::npos ? std::string::npos : space - at);
  }
  if (at > 0 && parameters[at - 1] == '"') parameters.erase(at - 1, 1);
}

}  // namespace

std::string ExpandAndTrim(const Environment& environment, std::string_view text) {
  const std::optional<std::string> expanded = environment.expand(text, kExpandCapacity);
  if (!expanded) return std::string(text);
  return Trim(*expanded);
}

std::string FindInSystemFolders(const Environment& environment, const std::string& fileName) {
  // A folder the system does not name is skipped rather than read as the root.
  for (const std::string& folder : {environment.systemFolder(), environment.windowsFolder()}) {
    if (folder.empty()) continue;
    const std::string path = WithTrailingDelimiter(folder) + fileName;
    if (environment.fileExists(path)) return path;
  }
  return {};
}

std::string ProgramFromCommand(const Environment& environment, std::string_view command) {
  const std::string text = Lower(Trim(command));
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos) return {};
  std::string candidate;
  if (const std::size_t space = text.find(' ', dot); space != std::string::npos) {
    candidate = text.substr(0, space);
  } else if (const std::size_t quote = text.find('"', dot); quote != std::string::npos) {
    candidate = text.substr(0, quote + 1);
  } else {
    candidate = text;
  }
  std::erase(candidate, '"');
  if (candidate.empty()) return {};
  candidate = ExpandAndTrim(environment, candidate);
  if (HasFolderPart(candidate)) return candidate;
  const std::string found = FindInSystemFolders(environment, candidate);
  return found.empty() ? candidate : found;
}

IconLocation ParseIconLocation(const Environment& environment, std::string_view location) {
  const std::string text = Lower(Trim(location));
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return {ProgramFromCommand(environment, text), 0};
  return {ProgramFromCommand(environment, text.substr(0, comma)), ReadIndex(Trim(text.substr(comma + 1)))};
}

std::optional<std::string> GetShellOpenCommand(const Registry& registry, const std::string& classKey) {
  const std::string key = KeyPath(classKey);
  if (!registry.keyExists(kClasses, key)) return std::nullopt;
  const std::string shell = key + "\\shell";
  std::string verb;
  if (registry.keyExists(kClasses, shell)) {
    verb = registry.readText(kClasses, shell, "");
    if (verb.empty()) {
      if (registry.keyExists(kClasses, shell + "\\open")) {
        verb = "open";
      } else if (registry.keyExists(kClasses, shell + "\\opennew")) {
        verb = "opennew";
      }
    }
  }
  std::string command;
  if (!verb.empty()) {
    const std::string commandKey = shell + "\\" + verb + "\\command";
    if (registry.keyExists(kClasses, commandKey)) command = registry.readText(kClasses, commandKey, "");
  }
  return command;
}

FileTypeInfo GetFileTypeInfo(const Registry& registry, const Environment& environment, const std::string& extension) {
  FileTypeInfo info;

  // Per-user stage: the user's own choice of program or program identifier.
  std::string progId;
  std::string applicationCommand;
  std::string userClassCommand;
  const std::string userKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\" + extension;
  if (registry.keyExists(kUser, userKey)) {
    info.Found = true;
    progId = registry.readText(kUser, userKey, "ProgID");
    const std::string application = registry.readText(kUser, userKey, "Application");
    if (!application.empty()) {
      applicationCommand = GetShellOpenCommand(registry, "Applications\\" + application).value_or("");
    }
    if (!progId.empty()) userClassCommand = GetShellOpenCommand(registry, progId).value_or("");
  }

  // Class-root stage: runs even when the per-user stage found a command.
  std::string className;
  std::string perceivedType;
  std::string classCommand;
  std::string perceivedCommand;
  if (registry.keyExists(kClasses, extension)) {
    info.Found = true;
    className = registry.readText(kClasses, extension, "");
    perceivedType = registry.readText(kClasses, extension, "PerceivedType");
    if (!className.empty()) classCommand = GetShellOpenCommand(registry, className).value_or("");
    if (!perceivedType.empty()) {
      perceivedCommand = GetShellOpenCommand(registry, "SystemFileAssociations\\" + perceivedType).value_or("");
    }
  }

  for (const std::string* command : {&applicationCommand, &userClassCommand, &classCommand, &perceivedCommand}) {
    if (!command->empty()) {
      info.Command = *command;
      break;
    }
  }

  IconLookup icons(registry, environment, info);
  if (!progId.empty()) icons.classStage(progId);
  if (info.IconPath.empty() && !className.empty()) icons.classStage(className);
  if (info.IconPath.empty() && !perceivedType.empty()) icons.perceivedStage(perceivedType);
  if (info.IconPath.empty() && !info.Command.empty()) icons.commandStage();
  return info;
}

SplitCommand SplitOpenCommand(const Environment& environment, const std::string& templateText,
                              const std::string& target) {
  SplitCommand split;
  const std::string s = ExpandAndTrim(environment, templateText);

  const std::size_t exe = Lower(s).find(".exe");
  if (exe != std::string::npos) {
    const std::size_t after = exe + 4;
    if (after == s.size()) {
      split.program = s;
    } else if (s[after] == '"' || s[after] == ' ') {
      split.program = s.substr(0, after);
      split.parameters = s.substr(after + 1);
      if (!split.program.empty() && split.program.front() == '"') split.program.erase(0, 1);
    }
    if (!HasFolderPart(split.program)) split.program = Trim(FindInSystemFolders(environment, split.program));
    split.parameters = Trim(split.parameters);
    // From here on "|" marks where a placeholder starts.
    for (char& c : split.parameters) {
      if (c == '%') c = '|';
    }
    split.identified = true;
  }

  if (!split.parameters.empty()) {
    std::string& parameters = split.parameters;
    const std::size_t first = parameters.find('|');
    if (first != std::string::npos) {
      std::size_t end = parameters.find('"', first + 1);
      if (end == std::string::npos) end = parameters.find(' ', first + 1);
      if (end == std::string::npos) end = parameters.size();
      parameters.replace(first, end - first, target);
      for (std::size_t at = parameters.find('|'); at != std::string::npos; at = parameters.find('|')) {
        RemoveFurtherPlaceholder(parameters, at);
      }
    } else {
      if (parameters.back() != ' ') parameters += ' ';
      parameters += '"';
      for (char c : target) {
        parameters += c;
        if (c == '"') parameters += '"';
      }
      parameters += '"';
    }
    parameters = Trim(parameters);
  } else if (!split.program.empty()) {
    split.parameters = target;
    split.identified = true;
  } else if (Lower(FileExtension(target)) == ".exe") {
    split.program = target;
    split.identified = true;
  }
  return split;
}

bool OpenWebPage(const Registry& registry, const Environment& environment, Launcher& launcher,
                 const std::string& target) {
  const FileTypeInfo info = GetFileTypeInfo(registry, environment, ".htm");
  if (!info.Found || info.Command.empty()) return false;
  const SplitCommand split = SplitOpenCommand(environment, info.Command, target);
  return launcher.start(split.program, split.parameters);
}

}  // namespace orbelia
