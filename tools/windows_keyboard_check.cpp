// Links the touch keyboard service with its Win32 calls into a Windows
// program, to prove that both build for Windows. Run on Windows it prints
// what the service finds.
#include "system_api.h"
#include "virtual_keyboard.h"

#include <cstdio>

using namespace quorrin::keyboard;

int main()
{
    const auto api = CreateSystemApi();
    TVKAutoShowMode mode = TVKAutoShowMode::DefinedBySystem;
    InitialiseAutoShowMode(*api, mode);
    TMessageManager messages;
    TVexVirtualKeyboardWin service(*api, messages, mode);
    const TVirtualKeyboardStates states = service.GetVirtualKeyboardState();
    std::printf("tablet with digitizer: %d, auto-show: %d, keyboard visible: %d\n",
                int(IsTabletWithDigitizer(*api)), int(states.Contains(TVirtualKeyboardState::AutoShow)),
                int(states.Contains(TVirtualKeyboardState::Visible)));
    return 0;
}
