#pragma once

#include "windows_api.h"

#include <memory>

namespace quorrin::keyboard {

// This system's side of the keyboard service: the Win32 calls on Windows; on
// other systems a machine without a touch keyboard, so nothing is ever shown.
std::unique_ptr<IWindowsApi> CreateSystemApi();

} // namespace quorrin::keyboard
