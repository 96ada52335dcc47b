/*
 * Decides when the touch keyboard comes and goes, and works it through IWindowsApi. CaretShown and
 * CaretHidden query the service's state and act only while auto-show is on; TVexVirtualKeyboardWin
 * then starts the keyboard program or posts a close command, and tells the listeners of
 * TMessageManager. Two handles last between calls: KeyboardWindowState records the window that
 * ObtainKeyboardRect measures, and ShowVirtualKeyboard remembers the last form.
 */
#include "virtual_keyboard.h"

namespace quorrin::keyboard {

namespace {

bool ShouldAct(const TVirtualKeyboardStates& states)
{
    return states.Contains(TVirtualKeyboardState::AutoShow) && !states.Contains(TVirtualKeyboardState::Error);
}

// Accepts "C:" but neither an empty text nor "C:\".
bool IsDriveLetter(const std::u16string& drive)
{
    return drive.size() == 2 && drive[1] == u':'
           && ((drive[0] >= u'A' && drive[0] <= u'Z') || (drive[0] >= u'a' && drive[0] <= u'z'));
}

} // namespace

int TMessageManager::Subscribe(Listener listener)
{
    // Ids only count up, so an id that was unsubscribed is not handed out again.
    const int id = nextId_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void TMessageManager::Unsubscribe(int id)
{
    listeners_.erase(id);
}

void TMessageManager::Send(const TVKStateChangeMessage& message) const
{
    // Listeners run inside this call, one after another. One that unsubscribes itself here would
    // invalidate the loop.
    for (const auto& [id, listener] : listeners_)
        listener(message);
}

TVexVirtualKeyboardWin::TVexVirtualKeyboardWin(IWindowsApi& api, TMessageManager& messages,
                                               const TVKAutoShowMode& autoShowMode)
    : FApi(api), FMessages(messages), FAutoShowMode(autoShowMode)
{
}

Hwnd TVexVirtualKeyboardWin::FindKeyboardWindow()
{
    return FApi.FindWindowByClass(FWndClassName);
}

bool TVexVirtualKeyboardWin::IsAutoShow() const
{
    switch (FAutoShowMode) {
    case TVKAutoShowMode::Always:
        return true;
    case TVKAutoShowMode::DefinedBySystem:
        return !FKBPresent;
    case TVKAutoShowMode::Never:
        return false;
    }
    return false;
}

// Gives 0 without a keyboard window, 1 when it is hidden, minimised or disabled, and 2 when it is
// up.
int TVexVirtualKeyboardWin::KeyboardWindowState()
{
    const Hwnd window = FindKeyboardWindow();
    // Stored even when it is 0, so that a window found earlier is not measured after it has gone.
    FLastHandle = window;
    if (window == 0)
        return 0;
    if (!FApi.IsWindowVisible(window) || FApi.IsIconic(window) || (FApi.WindowStyle(window) & kWsDisabled))
        return 1;
    return 2;
}

TVirtualKeyboardStates TVexVirtualKeyboardWin::GetVirtualKeyboardState()
{
    TVirtualKeyboardStates states;
    if (IsAutoShow())
        states << TVirtualKeyboardState::AutoShow;
    if (KeyboardWindowState() == 2)
        states << TVirtualKeyboardState::Visible;
    return states;
}

// Measures the window of the latest KeyboardWindowState call and does not search again. The
// rectangle is a default one when there is no window, it is disabled or the query fails.
TRect TVexVirtualKeyboardWin::ObtainKeyboardRect()
{
    if (FLastHandle == 0 || (FApi.WindowStyle(FLastHandle) & kWsDisabled))
        return TRect();
    TRect rect;
    if (!FApi.GetWindowRect(FLastHandle, rect))
        return TRect();
    return rect;
}

std::u16string TVexVirtualKeyboardWin::KeyboardProgramPath()
{
    // Never a path relative to the current drive: without a drive letter in
    // SystemDrive, take the drive Windows itself runs from.
    std::u16string drive = FApi.EnvironmentVariable(u"SystemDrive").value_or(std::u16string());
    // From "C:\Windows" this takes "C:".
    if (!IsDriveLetter(drive))
        drive = FApi.SystemWindowsDirectory().substr(0, 2);
    return drive + u"\\Program Files\\Common Files\\Microsoft Shared\\ink\\TabTip.exe";
}

bool TVexVirtualKeyboardWin::ShowVirtualKeyboard(const TKeyboardControl* control)
{
    const std::u16string program = KeyboardProgramPath();
    if (control == nullptr)
        return false;
    // A control whose root is no form leaves the handle alone, so the form of an earlier call is
    // used; with none so far, the call fails below.
    if (control->RootIsForm())
        FFormHandle = control->FormHandle();
    if (FFormHandle == 0)
        return false;

    // The path contains spaces, so the command line needs the quotes to keep it one argument. The
    // shell is tried only when the direct start fails.
    if (!FApi.StartProcess(program, u"\"" + program + u"\""))
        FApi.ShellOpen(FFormHandle, program);

    const Hwnd keyboard = FindKeyboardWindow();
    FApi.SetActiveWindow(keyboard);
    FApi.SetFocus(keyboard);
    // The form must come last: it takes activation and focus back from the keyboard window, so
    // typing reaches the form.
    FApi.SetActiveWindow(FFormHandle);
    FApi.SetFocus(FFormHandle);

    // Sent even if ShellOpen did not succeed, since it reports nothing back.
    FMessages.Send({true, ObtainKeyboardRect()});
    return true;
}

bool TVexVirtualKeyboardWin::HideVirtualKeyboard()
{
    const Hwnd keyboard = FindKeyboardWindow();
    if (keyboard == 0)
        return false;
    FApi.PostCloseCommand(keyboard);
    // Sent as soon as the close is posted, without waiting for the window to go.
    FMessages.Send({false, TRect()});
    return true;
}

// Does nothing here, so the calls in CaretShown and CaretHidden have no effect on this service.
void TVexVirtualKeyboardWin::SetTransientState(bool)
{
}

bool IsTabletWithDigitizer(IWindowsApi& api)
{
    const OsVersion version = api.Version();
    // Versions 6.1 and 10.0 pass, 6.0 does not.
    if (!(version.major > 6 || (version.major == 6 && version.minor >= 1)))
        return false;
    if (api.GetSystemMetrics(kSmTabletPc) == 0)
        return false;
    // This metric is a set of flags, so one bit is tested and not the whole value.
    return (api.GetSystemMetrics(kSmDigitizer) & kNidMultiInput) != 0;
}

void InitialiseAutoShowMode(IWindowsApi& api, TVKAutoShowMode& mode)
{
    // On other machines mode keeps the value it came with.
    if (IsTabletWithDigitizer(api))
        mode = TVKAutoShowMode::Always;
}

void CaretShown(IVirtualKeyboardService& service, const TKeyboardControl* control)
{
    service.SetTransientState(true);
    if (ShouldAct(service.GetVirtualKeyboardState()))
        service.HideVirtualKeyboard();
    service.SetTransientState(false);
    // The state is queried anew because the hide above may have changed it. With auto-show on and
    // no error, a keyboard is thus first closed and then shown for the new control.
    if (ShouldAct(service.GetVirtualKeyboardState()))
        service.ShowVirtualKeyboard(control);
}

void CaretHidden(IVirtualKeyboardService& service)
{
    service.SetTransientState(false);
    if (ShouldAct(service.GetVirtualKeyboardState()))
        service.HideVirtualKeyboard();
    service.SetTransientState(false);
}

} // namespace quorrin::keyboard
