#pragma once

// Records where the program is installed (ProductPath, the executable's
// directory with its trailing "/") and its version (ProductVersion, "?" when
// unreadable) in the system-wide settings of Tamborix/Kelvora, overwriting what
// was there. Without the right to write there nothing is written or shown.
void RegisterInstallation();
