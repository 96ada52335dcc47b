#include "system_api.h"

namespace quorrin::keyboard {

namespace {

// A machine without the Windows touch keyboard: no tablet, no keyboard
// window, no program to start. The service then never brings anything up,
// and reports the keyboard hidden.
class NoTouchKeyboardApi final : public IWindowsApi {
public:
    Hwnd FindWindowByClass(const std::u16string&) override { return 0; }
    bool IsWindowVisible(Hwnd) override { return false; }
    bool IsIconic(Hwnd) override { return false; }
    std::uint32_t WindowStyle(Hwnd) override { return 0; }
    bool GetWindowRect(Hwnd, TRect&) override { return false; }
    std::optional<std::u16string> EnvironmentVariable(const std::u16string&) override { return std::nullopt; }
    std::u16string SystemWindowsDirectory() override { return std::u16string(); }
    bool StartProcess(const std::u16string&, const std::u16string&) override { return false; }
    void ShellOpen(Hwnd, const std::u16string&) override {}
    void SetActiveWindow(Hwnd) override {}
    void SetFocus(Hwnd) override {}
    void PostCloseCommand(Hwnd) override {}
    int GetSystemMetrics(int) override { return 0; }
    OsVersion Version() override { return {}; }
};

} // namespace

std::unique_ptr<IWindowsApi> CreateSystemApi()
{
    return std::make_unique<NoTouchKeyboardApi>();
}

} // namespace quorrin::keyboard
