#pragma once

#include "virtual_keyboard.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>



namespace quorrin::keyboard {

// The process's platform services: the auto-show mode, the message manager
// every window listens to, and the one registered virtual-keyboard service.
class PlatformServices {
public:
    static PlatformServices& Instance();

    TVKAutoShowMode& AutoShowMode() { return autoShowMode_; }
    TMessageManager& Messages() { return messages_; }

    // The registered keyboard service; null before registration.
    IVirtualKeyboardService* VirtualKeyboard() const { return keyboard_.get(); }
    void RegisterVirtualKeyboard(std::shared_ptr<IVirtualKeyboardService> service) { keyboard_ = std::move(service); }

private:
    TVKAutoShowMode autoShowMode_ = TVKAutoShowMode::DefinedBySystem;
    TMessageManager messages_;
    std::shared_ptr<IVirtualKeyboardService> keyboard_;
};

// Creates this system's touch keyboard service, registers it and sets the
// auto-show mode: run once at start, before any window exists.
void RegisterPlatformServices();

// A text control as the keyboard service sees it: its window is the form.
class WidgetKeyboardControl final : public TKeyboardControl {
public:
    explicit WidgetKeyboardControl(QWidget* widget) : widget_(widget) {}
    bool RootIsForm() const override;
    Hwnd FormHandle() const override;

private:
    QPointer<QWidget> widget_;
};

// Brings the on-screen keyboard up and down for one editable text control:
// 25 ms after the control's caret is shown (it takes the focus while
// editable) or hidden (it loses the focus, or becomes read-only), it asks
// the registered service as the framework's keyboard handling does.
class KeyboardDriver : public QObject {
    Q_OBJECT

public:
    explicit KeyboardDriver(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Schedule(bool caretShown);
    void Tick();

    QPointer<QWidget> control_;
    WidgetKeyboardControl keyboardControl_;
    QTimer timer_;
    bool caretShown_ = false;
};

} // namespace quorrin::keyboard
