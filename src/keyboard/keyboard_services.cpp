/*
 * Ties text controls to the process's on-screen keyboard service. RegisterPlatformServices fills
 * the single PlatformServices object; each KeyboardDriver then watches its control's focus and
 * read-only events and, after a short delay, calls CaretShown or CaretHidden on whatever service
 * is registered.
 */
#include "keyboard_services.h"

#include "system_api.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace quorrin::keyboard {

PlatformServices& PlatformServices::Instance()
{
    static PlatformServices services;
    return services;
}

void RegisterPlatformServices()
{
    // The system's calls live as long as the process, like the service.
    static const std::unique_ptr<IWindowsApi> api = CreateSystemApi();
    PlatformServices& services = PlatformServices::Instance();
    services.RegisterVirtualKeyboard(
        std::make_shared<TVexVirtualKeyboardWin>(*api, services.Messages(), services.AutoShowMode()));
    InitialiseAutoShowMode(*api, services.AutoShowMode());
}

bool WidgetKeyboardControl::RootIsForm() const
{
    // The guarded pointer turns null when the widget is destroyed, hence the first test.
    return widget_ && widget_->window() && widget_->window()->isWindow();
}

Hwnd WidgetKeyboardControl::FormHandle() const
{
    // internalWinId() does not create a native window, so a form that has none yet gives 0.
    return RootIsForm() ? Hwnd(widget_->window()->internalWinId()) : 0;
}

// The control is also the parent, so the driver is deleted along with it.
KeyboardDriver::KeyboardDriver(QWidget* control)
    : QObject(control), control_(control), keyboardControl_(control)
{
    timer_.setSingleShot(true);
    timer_.setInterval(25);
    connect(&timer_, &QTimer::timeout, this, &KeyboardDriver::Tick);
    control->installEventFilter(this);
}

bool KeyboardDriver::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == control_) {
        // A control without this property yields false and counts as editable.
        const bool readOnly = control_->property("readOnly").toBool();
        switch (event->type()) {
        case QEvent::FocusIn:
            Schedule(!readOnly);
            break;
        case QEvent::FocusOut:
            Schedule(false);
            break;
        case QEvent::ReadOnlyChange:
            // Without the focus there is no caret to follow; the next FocusIn reads the property
            // afresh.
            if (control_->hasFocus())
                Schedule(!readOnly);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardDriver::Schedule(bool caretShown)
{
    caretShown_ = caretShown;
    // Starting a running timer restarts it, so of several changes within 25 ms only the last takes
    // effect.
    timer_.start();
}

void KeyboardDriver::Tick()
{
    IVirtualKeyboardService* service = PlatformServices::Instance().VirtualKeyboard();
    if (!service)
        return;
    if (caretShown_)
        CaretShown(*service, &keyboardControl_);
    else
        CaretHidden(*service);
}

} // namespace quorrin::keyboard
