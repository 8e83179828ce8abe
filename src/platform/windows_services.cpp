#include "platform/windows_services.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "platform/machine_identity.h"
#include "time/convert_error.h"

namespace orbelia {
namespace {

HKEY RootKey(RegistryRoot root) { return root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_CLASSES_ROOT; }

std::wstring KeyPath(const std::string& path) {
  return WideFromUtf8(!path.empty() && path.front() == '\\' ? std::string_view(path).substr(1) : path);
}

// An open key, closed on every path.
class OpenKey {
 public:
  OpenKey(RegistryRoot root, const std::string& path) {
    if (RegOpenKeyExW(RootKey(root), KeyPath(path).c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~OpenKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The record of DwmEnableBlurBehindWindow, field by field.
struct BlurBehindRecord {
  DWORD dwFlags;
  BOOL fEnable;
  HRGN hRgnBlur;
  BOOL fTransitionOnMaximized;
};
using BlurBehindFunction = HRESULT(WINAPI*)(HWND, const BlurBehindRecord*);

std::string FolderOf(UINT(WINAPI* query)(LPWSTR, UINT)) {
  wchar_t buffer[MAX_PATH + 1] = {};
  const UINT length = query(buffer, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return {};
  return Utf8FromWide(std::wstring_view(buffer, length));
}

RuleDate RuleDateOf(const SYSTEMTIME& t) {
  return RuleDate{t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

}  // namespace

std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
  return utf8;
}

bool WindowsRegistry::keyExists(RegistryRoot root, const std::string& path) const {
  return OpenKey(root, path).get() != nullptr;
}

std::string WindowsRegistry::readText(RegistryRoot root, const std::string& path, const std::string& name) const {
  const OpenKey key(root, path);
  if (key.get() == nullptr) return {};
  const std::wstring wideName = WideFromUtf8(name);
  const wchar_t* valueName = name.empty() ? nullptr : wideName.c_str();
  DWORD type = 0;
  DWORD size = 0;
  LSTATUS status = RegQueryValueExW(key.get(), valueName, nullptr, &type, nullptr, &size);
  if (status != ERROR_SUCCESS) return {};
  if (type != REG_SZ && type != REG_EXPAND_SZ) throw ConvertError(InvalidDataTypeMessage(name));
  std::vector<wchar_t> data;
  do {  // the value may grow between the two calls
    data.assign(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    status = RegQueryValueExW(key.get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
  } while (status == ERROR_MORE_DATA);
  if (status != ERROR_SUCCESS) return {};
  if (type != REG_SZ && type != REG_EXPAND_SZ) throw ConvertError(InvalidDataTypeMessage(name));
  std::size_t length = size / sizeof(wchar_t);
  while (length > 0 && data[length - 1] == L'\0') --length;  // stored with or without its null
  return Utf8FromWide(std::wstring_view(data.data(), length));
}

std::optional<std::string> WindowsEnvironment::expand(std::string_view text, std::size_t capacity) const {
  if (capacity == 0) return std::nullopt;
  const std::wstring source = WideFromUtf8(text);
  std::vector<wchar_t> buffer(capacity, L'\0');
  const DWORD needed = ExpandEnvironmentStringsW(source.c_str(), buffer.data(), static_cast<DWORD>(capacity));
  if (needed == 0 || needed > capacity) return std::nullopt;
  return Utf8FromWide(std::wstring_view(buffer.data(), needed - 1));
}

bool WindowsEnvironment::fileExists(const std::string& path) const {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string WindowsEnvironment::systemFolder() const { return FolderOf(&GetSystemDirectoryW); }
std::string WindowsEnvironment::windowsFolder() const { return FolderOf(&GetWindowsDirectoryW); }

bool WindowsLauncher::start(const std::string& program, const std::string& parameters) {
  const std::wstring file = WideFromUtf8(program);
  const std::wstring line = WideFromUtf8(parameters);
  const HINSTANCE result =
      ShellExecuteW(nullptr, L"open", file.c_str(), line.empty() ? nullptr : line.c_str(), nullptr, SW_SHOW);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

bool WindowsLauncher::openAddress(const std::string& address) {
  const std::wstring file = WideFromUtf8(address);
  const HINSTANCE result = ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

std::optional<std::uint32_t> WindowsMachineIdentity::volumeSerial() const {
  wchar_t temp[MAX_PATH] = {};
  const DWORD length = GetTempPathW(MAX_PATH, temp);
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  const std::wstring root = WideFromUtf8(VolumeRootOf(Utf8FromWide(std::wstring_view(temp, length))));
  DWORD serial = 0;
  if (!GetVolumeInformationW(root.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) return std::nullopt;
  return static_cast<std::uint32_t>(serial);
}

std::optional<std::string> WindowsMachineIdentity::computerName(std::size_t capacity) const {
  if (capacity == 0) return std::nullopt;
  std::vector<wchar_t> buffer(capacity, L'\0');
  DWORD size = static_cast<DWORD>(capacity);
  if (!GetComputerNameW(buffer.data(), &size)) return std::nullopt;
  return NameWithinCapacity(Utf8FromWide(std::wstring_view(buffer.data(), size)), capacity);
}

std::int32_t WindowsComposition::enableBlurBehind(void* window, bool enable, const Region& region,
                                                  std::uint32_t flags, bool transitionOnMaximized) {
  const HMODULE library = LoadLibraryW(L"dwmapi.dll");
  if (library == nullptr) return -1;
  const auto function =
      reinterpret_cast<BlurBehindFunction>(reinterpret_cast<void*>(GetProcAddress(library, "DwmEnableBlurBehindWindow")));
  std::int32_t result = -1;
  if (function != nullptr) {
    const HRGN blurRegion = CreateRectRgn(region.left, region.top, region.right, region.bottom);
    const BlurBehindRecord record{flags, enable ? TRUE : FALSE, blurRegion, transitionOnMaximized ? TRUE : FALSE};
    result = static_cast<std::int32_t>(function(static_cast<HWND>(window), &record));
    if (blurRegion != nullptr) DeleteObject(blurRegion);
  }
  FreeLibrary(library);
  return result;
}

std::optional<ZoneRule> SystemZoneRule() {
  TIME_ZONE_INFORMATION info{};
  if (GetTimeZoneInformation(&info) == TIME_ZONE_ID_INVALID) return std::nullopt;
  ZoneRule rule;
  rule.bias = info.Bias;
  rule.standardBias = info.StandardBias;
  rule.daylightBias = info.DaylightBias;
  rule.standardDate = RuleDateOf(info.StandardDate);
  rule.daylightDate = RuleDateOf(info.DaylightDate);
  return rule;
}

}  // namespace orbelia
