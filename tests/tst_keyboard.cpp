/*
 * Tests the on-screen keyboard support: the Windows touch-keyboard service, tablet detection, the
 * keyboard program's path, and the driver that turns a text widget's focus changes into service
 * calls. Most tests build a Fixture, set fields of the fake Windows API, call the service, then
 * compare the log of system calls and the state reports received. The driver test goes the other
 * way round: a recording service stands in for the real one in the shared registry and notes what
 * is asked of it. Order matters in several tests, since the rectangle the service reports depends
 * on an earlier state query.
 */
#include "keyboard_services.h"
#include "virtual_keyboard.h"

#include <QPlainTextEdit>
#include <QTest>

#include <string>
#include <vector>

using namespace quorrin::keyboard;

namespace {

// Turns the UTF-16 strings of the API interface into QString, so that they can go into the log and
// be compared by QCOMPARE.
QString Text(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// The Windows calls, answered from fields and written to a log.
struct FakeWindowsApi : IWindowsApi {
    // Calls are logged in order, and tests compare the whole list or clear it first to look at one
    // step. The pure queries, such as IsWindowVisible and GetWindowRect, are not logged, so the
    // service may ask them any number of times without breaking an exact comparison.
    QStringList log;
    Hwnd keyboard = 0; // the touch keyboard's window, 0 when there is none
    bool visible = true;
    bool iconic = false;
    std::uint32_t style = 0;
    bool rectFails = false;
    TRect rect{100, 500, 900, 800};
    // nullopt stands for an environment variable that is not set, which differs from one that is
    // set to an empty text.
    std::optional<std::u16string> systemDrive = u"D:";
    bool startFails = false;
    int tabletPc = 0;
    int digitizer = 0;
    OsVersion version{10, 0};

    // Answers with the same handle whatever class is asked for, so a wrong class name shows up
    // only in the log.
    Hwnd FindWindowByClass(const std::u16string& name) override
    {
        log << QStringLiteral("FindWindow %1").arg(Text(name));
        return keyboard;
    }
    bool IsWindowVisible(Hwnd) override { return visible; }
    bool IsIconic(Hwnd) override { return iconic; }
    std::uint32_t WindowStyle(Hwnd) override { return style; }
    // On failure r is left untouched, so a caller can't count on it being cleared.
    bool GetWindowRect(Hwnd, TRect& r) override
    {
        if (rectFails)
            return false;
        r = rect;
        return true;
    }
    std::optional<std::u16string> EnvironmentVariable(const std::u16string&) override { return systemDrive; }
    std::u16string SystemWindowsDirectory() override { return u"C:\\Windows"; }
    // The attempt is logged even when startFails makes it fail.
    bool StartProcess(const std::u16string& application, const std::u16string& commandLine) override
    {
        log << QStringLiteral("StartProcess %1 | %2").arg(Text(application), Text(commandLine));
        return !startFails;
    }
    void ShellOpen(Hwnd owner, const std::u16string& file) override
    {
        log << QStringLiteral("ShellOpen %1 %2").arg(owner).arg(Text(file));
    }
    void SetActiveWindow(Hwnd window) override { log << QStringLiteral("SetActiveWindow %1").arg(window); }
    void SetFocus(Hwnd window) override { log << QStringLiteral("SetFocus %1").arg(window); }
    void PostCloseCommand(Hwnd window) override { log << QStringLiteral("PostClose %1").arg(window); }
    // Every index other than kSmTabletPc is answered with the digitizer value.
    int GetSystemMetrics(int index) override { return index == kSmTabletPc ? tabletPc : digitizer; }
    OsVersion Version() override { return version; }
};

// A control that sits on a form with window 77 unless a test says otherwise. 77 differs from the
// keyboard's 42, so the log shows which window got the focus.
struct Control : TKeyboardControl {
    bool form = true;
    Hwnd handle = 77;
    bool RootIsForm() const override { return form; }
    Hwnd FormHandle() const override { return handle; }
};

// The service under test with all it depends on. Members are initialised in the order they are
// declared, so api, messages and mode must stay above service, which is built from them. Changes
// made to api and mode after construction still reach the service, and the tests rely on that.
struct Fixture {
    FakeWindowsApi api;
    TMessageManager messages;
    TVKAutoShowMode mode = TVKAutoShowMode::Always;
    TVexVirtualKeyboardWin service{api, messages, mode};
    std::vector<TVKStateChangeMessage> reports;

    // The handler captures this, so a Fixture must not be copied or moved: the reports would still
    // go to the old object.
    Fixture()
    {
        messages.Subscribe([this](const TVKStateChangeMessage& m) { reports.push_back(m); });
    }
};

// The path expected with the fake's default system drive, D:. Tests that change systemDrive can't
// use it.
const QString kProgram = QStringLiteral("D:\\Program Files\\Common Files\\Microsoft Shared\\ink\\TabTip.exe");

// Writes down what the framework's keyboard handling asks of the service.
struct RecordingService : IVirtualKeyboardService {
    // One text per call, in order, so that the driver's whole conversation can be compared with a
    // list.
    QStringList calls;
    // The answer to every state query. It stays as the test set it, as Show and Hide don't change
    // it.
    TVirtualKeyboardStates states;
    bool ShowVirtualKeyboard(const TKeyboardControl* control) override
    {
        calls << QStringLiteral("Show(%1)").arg(control ? "control" : "null");
        return true;
    }
    bool HideVirtualKeyboard() override
    {
        calls << QStringLiteral("Hide");
        return true;
    }
    void SetTransientState(bool value) override
    {
        calls << QStringLiteral("SetTransientState(%1)").arg(value ? "true" : "false");
    }
    TVirtualKeyboardStates GetVirtualKeyboardState() override
    {
        calls << QStringLiteral("GetState");
        return states;
    }
};

} // namespace

// Lets addColumn and QFETCH carry the enum in a QVariant. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(quorrin::keyboard::TVKAutoShowMode)

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    // Crosses three modes with three window states, giving nine rows. Auto-show depends on the
    // mode alone and visibility on the window alone: "never, window 2" expects visible without
    // auto-show.
    void state_data()
    {
        QTest::addColumn<TVKAutoShowMode>("mode");
        QTest::addColumn<int>("windowState"); // 0 none, 1 hidden, 2 shown
        QTest::addColumn<bool>("autoShow");
        QTest::addColumn<bool>("visible");

        // Each tuple deduces its name as const char*, so names of different lengths still give one
        // type, as the braced list needs.
        for (const auto& [name, mode, autoShow] :
             {std::tuple{"always", TVKAutoShowMode::Always, true},
              std::tuple{"defined by system", TVKAutoShowMode::DefinedBySystem, false},
              std::tuple{"never", TVKAutoShowMode::Never, false}}) {
            for (int windowState = 0; windowState < 3; ++windowState)
                QTest::addRow("%s, window %d", name, windowState) << mode << windowState << autoShow
                                                                   << (windowState == 2);
        }
    }

    void state()
    {
        QFETCH(TVKAutoShowMode, mode);
        QFETCH(int, windowState);
        QFETCH(bool, autoShow);
        QFETCH(bool, visible);
        Fixture f;
        f.mode = mode;
        // State 1 gives handle 42 with visible false: a window that exists but must not count as
        // shown.
        f.api.keyboard = windowState == 0 ? 0 : 42;
        f.api.visible = windowState == 2;
        const TVirtualKeyboardStates states = f.service.GetVirtualKeyboardState();
        QCOMPARE(states.Contains(TVirtualKeyboardState::AutoShow), autoShow);
        QCOMPARE(states.Contains(TVirtualKeyboardState::Visible), visible);
        QVERIFY(!states.Contains(TVirtualKeyboardState::Error));
        QVERIFY(!states.Contains(TVirtualKeyboardState::Transient));
    }

    // Both windows count as not visible, but only the disabled one also loses its rectangle; a
    // minimised one still reports it.
    void minimisedOrDisabledWindow_data()
    {
        QTest::addColumn<bool>("iconic");
        QTest::addColumn<std::uint32_t>("style");
        QTest::addColumn<bool>("emptyRect");
        QTest::newRow("minimised") << true << 0u << false;
        QTest::newRow("disabled") << false << kWsDisabled << true;
    }

    void minimisedOrDisabledWindow()
    {
        QFETCH(bool, iconic);
        QFETCH(std::uint32_t, style);
        QFETCH(bool, emptyRect);
        Fixture f;
        f.api.keyboard = 42;
        f.api.iconic = iconic;
        f.api.style = style;
        // The fixture's mode is Always, so AutoShow is the one state left when the window doesn't
        // count as visible.
        TVirtualKeyboardStates autoShowOnly;
        autoShowOnly << TVirtualKeyboardState::AutoShow;
        QCOMPARE(f.service.GetVirtualKeyboardState(), autoShowOnly);
        QCOMPARE(f.service.ObtainKeyboardRect() == TRect(), emptyRect);
    }

    void showStartsTheKeyboardAndReports()
    {
        Fixture f;
        f.api.keyboard = 42;
        // This query has to come before the show, or the report would carry an empty rectangle, as
        // showBeforeAnyQueryReportsNoRectangle() checks.
        f.service.GetVirtualKeyboardState();
        f.api.log.clear();
        Control control;
        QVERIFY(f.service.ShowVirtualKeyboard(&control));
        // The keyboard window is activated first, then the form's window 77 gets activation and
        // focus back. arg() replaces both %1 marks: the program path is passed bare as the
        // application and quoted in the command line, since it contains spaces. The extra
        // parentheses keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(f.api.log, (QStringList{
                                QStringLiteral("StartProcess %1 | \"%1\"").arg(kProgram),
                                QStringLiteral("FindWindow IPTip_Main_Window"),
                                QStringLiteral("SetActiveWindow 42"),
                                QStringLiteral("SetFocus 42"),
                                QStringLiteral("SetActiveWindow 77"),
                                QStringLiteral("SetFocus 77"),
                            }));
        QCOMPARE(f.reports.size(), std::size_t(1));
        QVERIFY(f.reports[0].KeyboardVisible);
        QCOMPARE(f.reports[0].KeyboardBounds, (TRect{100, 500, 900, 800}));
    }

    // The shell gets the same path and the form's window as owner. The show still succeeds and
    // reports a visible keyboard, though no keyboard window exists in this test.
    void failedStartFallsBackToTheShell()
    {
        Fixture f;
        f.api.startFails = true;
        Control control;
        QVERIFY(f.service.ShowVirtualKeyboard(&control));
        QVERIFY(f.api.log.contains(QStringLiteral("ShellOpen 77 %1").arg(kProgram)));
        QCOMPARE(f.reports.size(), std::size_t(1));
        QVERIFY(f.reports[0].KeyboardVisible);
    }

    void showBeforeAnyQueryReportsNoRectangle()
    {
        Fixture f;
        f.api.keyboard = 42;
        Control control;
        QVERIFY(f.service.ShowVirtualKeyboard(&control));
        QCOMPARE(f.reports.at(0).KeyboardBounds, TRect());
    }

    void showWithoutAForm()
    {
        Fixture f;
        QVERIFY(!f.service.ShowVirtualKeyboard(nullptr));

        Control notOnAForm;
        notOnAForm.form = false;
        QVERIFY(!f.service.ShowVirtualKeyboard(&notOnAForm));
        QVERIFY(f.reports.empty());
        QVERIFY(!f.api.log.join(u'\n').contains(QStringLiteral("StartProcess")));

        // With a form remembered from an earlier show, that form's window is used.
        Control onAForm;
        // A handle other than the default 77, so the log can tell the remembered form from
        // notOnAForm's own handle.
        onAForm.handle = 55;
        QVERIFY(f.service.ShowVirtualKeyboard(&onAForm));
        f.api.log.clear();
        QVERIFY(f.service.ShowVirtualKeyboard(&notOnAForm));
        QVERIFY(f.api.log.contains(QStringLiteral("SetFocus 55")));

        Control formWithoutWindow;
        // A form without a window makes the show fail even though form 55 was remembered: the new
        // form is not passed over for the old one.
        formWithoutWindow.handle = 0;
        QVERIFY(!f.service.ShowVirtualKeyboard(&formWithoutWindow));
    }

    void hide()
    {
        Fixture f;
        // With no keyboard window there is nothing to close, so the call fails and neither a close
        // command nor a report goes out.
        QVERIFY(!f.service.HideVirtualKeyboard());
        QVERIFY(f.reports.empty());
        QVERIFY(!f.api.log.join(u'\n').contains(QStringLiteral("PostClose")));

        f.api.keyboard = 42;
        f.api.visible = false; // closed whatever state it is in
        QVERIFY(f.service.HideVirtualKeyboard());
        QVERIFY(f.api.log.contains(QStringLiteral("PostClose 42")));
        QCOMPARE(f.reports.size(), std::size_t(1));
        QVERIFY(!f.reports[0].KeyboardVisible);
        // A hide reports an empty rectangle, although the fake would still give the window's
        // bounds if asked.
        QCOMPARE(f.reports[0].KeyboardBounds, TRect());
    }

    void rectangle()
    {
        Fixture f;
        QCOMPARE(f.service.ObtainKeyboardRect(), TRect()); // no query yet
        f.api.keyboard = 42;
        f.service.GetVirtualKeyboardState();
        QCOMPARE(f.service.ObtainKeyboardRect(), (TRect{100, 500, 900, 800}));
        // A failed call must give an empty rectangle and not the one read just before.
        f.api.rectFails = true; // the window has gone since
        QCOMPARE(f.service.ObtainKeyboardRect(), TRect());
    }

    // The program is never looked for relative to the current drive.
    void programPath_data()
    {
        QTest::addColumn<QString>("systemDrive");
        QTest::addColumn<QString>("path");
        QTest::newRow("set") << "E:" << "E:\\Program Files\\Common Files\\Microsoft Shared\\ink\\TabTip.exe";
        // A null QString marks the variable as unset. The drive then comes from the Windows
        // directory, C:\Windows in the fake, as it also does for a value that is not a drive.
        QTest::newRow("unset") << QString() << "C:\\Program Files\\Common Files\\Microsoft Shared\\ink\\TabTip.exe";
        QTest::newRow("not a drive") << "\\\\server\\share"
                                     << "C:\\Program Files\\Common Files\\Microsoft Shared\\ink\\TabTip.exe";
    }

    void programPath()
    {
        QFETCH(QString, systemDrive);
        QFETCH(QString, path);
        Fixture f;
        // isNull() and not isEmpty(), so that an empty text in a row would still reach the service
        // as a set variable.
        f.api.systemDrive = systemDrive.isNull() ? std::nullopt : std::optional(systemDrive.toStdU16String());
        QCOMPARE(Text(f.service.KeyboardProgramPath()), path);
    }

    void windowClassName()
    {
        Fixture f;
        f.service.SetWndClassName(u"OtherKeyboard");
        f.api.keyboard = 42;
        f.service.GetVirtualKeyboardState();
        f.service.HideVirtualKeyboard();
        // Two lookups are expected, one for the state query and one for the hide: the hide looks
        // for the window afresh and doesn't reuse the handle found earlier.
        QCOMPARE(f.api.log, (QStringList{QStringLiteral("FindWindow OtherKeyboard"),
                                         QStringLiteral("FindWindow OtherKeyboard"),
                                         QStringLiteral("PostClose 42")}));
    }

    // Setting the transient flag must neither show up in the state nor block a show or hide.
    void transientStateChangesNothing()
    {
        Fixture f;
        f.api.keyboard = 42;
        const TVirtualKeyboardStates before = f.service.GetVirtualKeyboardState();
        f.service.SetTransientState(true);
        QCOMPARE(f.service.GetVirtualKeyboardState(), before);
        Control control;
        QVERIFY(f.service.ShowVirtualKeyboard(&control));
        f.service.SetTransientState(false);
        QVERIFY(f.service.HideVirtualKeyboard());
    }

    // Each failing row breaks one condition. Version 6.1 passes and 6.0 doesn't; the tablet metric
    // must not be zero; and the digitizer value needs bit 0x40, which 0xC1 has and 0x81 lacks.
    void tablet_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("tabletPc");
        QTest::addColumn<int>("digitizer");
        QTest::addColumn<bool>("tablet");
        QTest::newRow("Windows 10 tablet") << 10 << 0 << 1 << 0xC1 << true;
        QTest::newRow("Windows 7 tablet") << 6 << 1 << 1 << 0x40 << true;
        QTest::newRow("Windows 6.0") << 6 << 0 << 1 << 0x40 << false;
        QTest::newRow("not a tablet") << 10 << 0 << 0 << 0x40 << false;
        QTest::newRow("single-touch digitizer") << 10 << 0 << 1 << 0x81 << false;
    }

    void tablet()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, tabletPc);
        QFETCH(int, digitizer);
        QFETCH(bool, tablet);
        FakeWindowsApi api;
        api.version = {major, minor};
        api.tabletPc = tabletPc;
        api.digitizer = digitizer;
        QCOMPARE(IsTabletWithDigitizer(api), tablet);
        // Starts from the value expected for a non-tablet, so those rows show that the mode is
        // left alone.
        TVKAutoShowMode mode = TVKAutoShowMode::DefinedBySystem;
        InitialiseAutoShowMode(api, mode);
        QCOMPARE(mode, tablet ? TVKAutoShowMode::Always : TVKAutoShowMode::DefinedBySystem);
    }

    // The driver's calls, 25 ms after the size text takes or loses the caret.
    void driver_data()
    {
        QTest::addColumn<bool>("autoShow");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        // With auto-show, taking the caret first hides the keyboard and then shows it for the
        // control, with a state query before each. Without it the queries and transient calls stay
        // the same, and only Hide and Show drop out.
        QTest::newRow("auto-show")
            << true
            << QStringList{"SetTransientState(true)", "GetState", "Hide", "SetTransientState(false)", "GetState",
                           "Show(control)"}
            << QStringList{"SetTransientState(false)", "GetState", "Hide", "SetTransientState(false)"};
        QTest::newRow("no auto-show")
            << false << QStringList{"SetTransientState(true)", "GetState", "SetTransientState(false)", "GetState"}
            << QStringList{"SetTransientState(false)", "GetState", "SetTransientState(false)"};
    }

    void driver()
    {
        QFETCH(bool, autoShow);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);

        // The test keeps its own share of the service to read the calls after registering it.
        auto service = std::make_shared<RecordingService>();
        if (autoShow)
            service->states << TVirtualKeyboardState::AutoShow;
        PlatformServices::Instance().RegisterVirtualKeyboard(service);

        QPlainTextEdit memo;
        new KeyboardDriver(&memo);
        QFocusEvent focusIn(QEvent::FocusIn);
        QApplication::sendEvent(&memo, &focusIn);
        // sendEvent() delivers at once, so an empty list here proves that the driver puts its work
        // off. QTRY_COMPARE then runs the event loop, which lets the timer fire, until the lists
        // match or it times out.
        QVERIFY(service->calls.isEmpty()); // not before the timer
        QTRY_COMPARE(service->calls, shown);

        service->calls.clear();
        QFocusEvent focusOut(QEvent::FocusOut);
        QApplication::sendEvent(&memo, &focusOut);
        QTRY_COMPARE(service->calls, hidden);

        // A read-only text takes the caret as if it had lost it.
        service->calls.clear();
        // The same focus-in event as before must now give the hidden list, so the driver has to
        // look at the read-only state and not just at the event type.
        memo.setReadOnly(true);
        QApplication::sendEvent(&memo, &focusIn);
        QTRY_COMPARE(service->calls, hidden);
        // The registry is shared by the whole process, so the recorder is taken out before the
        // next test uses it.
        PlatformServices::Instance().RegisterVirtualKeyboard(nullptr);
    }

    // Off Windows the registered service finds no tablet: nothing comes up.
    void systemServiceOffWindows()
    {
        RegisterPlatformServices();
        IVirtualKeyboardService* service = PlatformServices::Instance().VirtualKeyboard();
        QVERIFY(service);
#ifndef Q_OS_WIN
        // These answers hold only off Windows. On Windows they would depend on the machine, so
        // there the test checks only that a service is registered.
        QCOMPARE(PlatformServices::Instance().AutoShowMode(), TVKAutoShowMode::DefinedBySystem);
        QVERIFY(service->GetVirtualKeyboardState().Empty());
        QVERIFY(!service->HideVirtualKeyboard());
#endif
    }
};

// Supplies main() with the application object that the QPlainTextEdit in driver() needs.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
