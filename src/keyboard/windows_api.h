#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorrin::keyboard {

// A window handle's value; 0 is no window.
using Hwnd = std::uintptr_t;

// A rectangle in screen pixels: four signed 32-bit integers.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

struct OsVersion {
    int major = 0;
    int minor = 0;
};

// Values of the Windows API that the keyboard service uses.
inline constexpr std::uint32_t kWsDisabled = 0x08000000u; // WS_DISABLED
inline constexpr int kSmTabletPc = 86;                     // SM_TABLETPC
inline constexpr int kSmDigitizer = 94;                    // SM_DIGITIZER
inline constexpr int kNidMultiInput = 0x40;                // NID_MULTI_INPUT

// The operating-system calls of the touch keyboard service, one method per
// call it makes, so that its rules run and are tested on every system.
class IWindowsApi {
public:
    virtual ~IWindowsApi() = default;

    // FindWindowW(className, no window name).
    virtual Hwnd FindWindowByClass(const std::u16string& className) = 0;
    virtual bool IsWindowVisible(Hwnd window) = 0;
    virtual bool IsIconic(Hwnd window) = 0;
    // GetWindowLongW(window, GWL_STYLE).
    virtual std::uint32_t WindowStyle(Hwnd window) = 0;
    // GetWindowRect; false when it fails.
    virtual bool GetWindowRect(Hwnd window, TRect& rect) = 0;
    // GetEnvironmentVariableW; nothing when the variable is not set.
    virtual std::optional<std::u16string> EnvironmentVariable(const std::u16string& name) = 0;
    // The folder Windows runs from (GetSystemWindowsDirectoryW), for its drive.
    virtual std::u16string SystemWindowsDirectory() = 0;
    // CreateProcessW(application, commandLine), shown normally, handles
    // closed at once; false when the process could not be started.
    virtual bool StartProcess(const std::u16string& application, const std::u16string& commandLine) = 0;
    // ShellExecuteW(owner, default verb, file, no parameters, no folder, SW_SHOWNORMAL).
    virtual void ShellOpen(Hwnd owner, const std::u16string& file) = 0;
    virtual void SetActiveWindow(Hwnd window) = 0;
    virtual void SetFocus(Hwnd window) = 0;
    // PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0).
    virtual void PostCloseCommand(Hwnd window) = 0;
    virtual int GetSystemMetrics(int index) = 0;
    virtual OsVersion Version() = 0;
};

} // namespace quorrin::keyboard
