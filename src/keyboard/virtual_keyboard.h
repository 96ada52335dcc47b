#pragma once

#include "windows_api.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace quorrin::keyboard {

enum class TVirtualKeyboardState : unsigned { AutoShow = 1, Visible = 2, Error = 4, Transient = 8 };

// A set of TVirtualKeyboardState members.
class TVirtualKeyboardStates {
public:
    TVirtualKeyboardStates() = default;
    bool Contains(TVirtualKeyboardState state) const { return bits_ & unsigned(state); }
    TVirtualKeyboardStates& operator<<(TVirtualKeyboardState state)
    {
        bits_ |= unsigned(state);
        return *this;
    }
    bool Empty() const { return bits_ == 0; }
    friend bool operator==(const TVirtualKeyboardStates&, const TVirtualKeyboardStates&) = default;

private:
    unsigned bits_ = 0;
};

// Whether the on-screen keyboard comes up by itself; one for the process.
enum class TVKAutoShowMode { DefinedBySystem, Never, Always };

// The state-change report of an on-screen keyboard.
struct TVKStateChangeMessage {
    bool KeyboardVisible = false;
    TRect KeyboardBounds;
};

// Delivers keyboard reports to every subscriber, synchronously.
class TMessageManager {
public:
    using Listener = std::function<void(const TVKStateChangeMessage&)>;

    int Subscribe(Listener listener);
    void Unsubscribe(int id);
    void Send(const TVKStateChangeMessage& message) const;

private:
    std::map<int, Listener> listeners_;
    int nextId_ = 1;
};

// The control that owns the caret, as the keyboard service sees it.
class TKeyboardControl {
public:
    virtual ~TKeyboardControl() = default;
    // Whether the control's root object is a form.
    virtual bool RootIsForm() const = 0;
    // The form's native window; 0 when it has none.
    virtual Hwnd FormHandle() const = 0;
};

// The framework's on-screen keyboard service.
class IVirtualKeyboardService {
public:
    virtual ~IVirtualKeyboardService() = default;
    virtual bool ShowVirtualKeyboard(const TKeyboardControl* control) = 0;
    virtual bool HideVirtualKeyboard() = 0;
    virtual void SetTransientState(bool value) = 0;
    virtual TVirtualKeyboardStates GetVirtualKeyboardState() = 0;
};

// The Windows touch keyboard: started when a text control takes the caret,
// closed when it loses it, observed afresh through its window at each query.
class TVexVirtualKeyboardWin : public IVirtualKeyboardService {
public:
    TVexVirtualKeyboardWin(IWindowsApi& api, TMessageManager& messages, const TVKAutoShowMode& autoShowMode);

    bool ShowVirtualKeyboard(const TKeyboardControl* control) override;
    bool HideVirtualKeyboard() override;
    void SetTransientState(bool value) override;
    TVirtualKeyboardStates GetVirtualKeyboardState() override;

    // The screen rectangle of the keyboard window the last state query found.
    TRect ObtainKeyboardRect();

    const std::u16string& WndClassName() const { return FWndClassName; }
    void SetWndClassName(std::u16string name) { FWndClassName = std::move(name); }

    // The keyboard program, on the system drive.
    std::u16string KeyboardProgramPath();

private:
    Hwnd FindKeyboardWindow();
    bool IsAutoShow() const;
    // 0: no keyboard window; 1: hidden, minimised or disabled; 2: shown.
    int KeyboardWindowState();

    IWindowsApi& FApi;
    TMessageManager& FMessages;
    const TVKAutoShowMode& FAutoShowMode;

    Hwnd FFormHandle = 0;
    Hwnd FLastHandle = 0;
    bool FKBPresent = true;
    std::u16string FWndClassName = u"IPTip_Main_Window";
};

// A Windows tablet whose digitizer takes several touches at once, on a
// Windows newer than 6.0.
bool IsTabletWithDigitizer(IWindowsApi& api);

// The auto-show mode a start on this machine sets: Always on such a tablet,
// else the mode is left as it was.
void InitialiseAutoShowMode(IWindowsApi& api, TVKAutoShowMode& mode);

// The framework's keyboard handling, 25 ms after a caret was shown or hidden.
void CaretShown(IVirtualKeyboardService& service, const TKeyboardControl* control);
void CaretHidden(IVirtualKeyboardService& service);

} // namespace quorrin::keyboard
