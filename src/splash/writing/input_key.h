#pragma once

#include "compositor.h"

#include <compare>
#include <map>

namespace quorrin {

// The appearance a picture is made for: the system's light or dark mode, or
// iOS's tinted home screen.
enum class Appearance : quint8 { Light, Dark, Tinted };

// The part a picture plays, which decides how its inputs differ from the
// user's: where the logo sits, what the background is.
enum class InputRole : quint8 {
    Splash,             // full-screen pictures
    IosSplash,          // full-screen, the logo inside what every phone shows
    AndroidIcon,        // Android 12 icon: transparent, the logo sized for the circle
    Branding,           // Android 12 branding picture
    IosLogo,            // iOS launch storyboard logo: transparent, no margin
    IosBackground,      // iOS launch storyboard background picture, no logo
    WebSplash,          // web start-up pictures, the logo inside the safe area
    AdaptiveForeground, // app icons: Android's adaptive foreground, the logo in the safe zone
    AdaptiveBackground, // its background picture, no logo
    AdaptiveMonochrome, // the logo's shape in white, for themed icons
    LauncherSquare,     // Android's legacy launcher icon, a rounded square
    LauncherRound,      // and its round one
    IosAppIcon,         // the iOS app icon: opaque, on transparent when dark, in greys when tinted
    WebIcon,            // the web app's icons, the logo on the background
    WebIconMaskable,    // the logo inside the central circle of 80 %
    AndroidBackground,  // Android 11 and older: the launch screen's background picture, no logo
    PlayStoreIcon,      // Google Play's 512 px icon: opaque, the logo inside the corners Play rounds
    AppleTouchIcon,     // the web app's home screen icon: the logo inside the rounded square iOS cuts it to
};

// Which inputs a picture is made from: its role and its appearance.
struct InputKey {
    InputRole role = InputRole::Splash;
    Appearance appearance = Appearance::Light;

    auto operator<=>(const InputKey&) const = default;
    bool IsDark() const { return appearance == Appearance::Dark; }
};

// The light or the dark appearance's key of a role.
constexpr InputKey Keyed(InputRole role, bool dark)
{
    return InputKey{role, dark ? Appearance::Dark : Appearance::Light};
}

inline constexpr InputKey kLightSplash{InputRole::Splash, Appearance::Light};
inline constexpr InputKey kDarkSplash{InputRole::Splash, Appearance::Dark};

// The inputs of an export's pictures, by key.
using InputSets = std::map<InputKey, SplashInputs>;

} // namespace quorrin
