#pragma once

// String 101: the About item that the main window's system menu ends with.
inline constexpr char kAboutMenuText[] = "&About Kelvora...";
