#pragma once

// The maker's web addresses in the About box, all in one place. The first
// label shows a short form and opens the full page; the second label opens
// the address it shows.
inline constexpr char kMakerAddressShown[] = "www.example.com";
inline constexpr char kMakerAddressOpened[] = "https://www.example.com/kelvora/";
inline constexpr char kSecondAddress[] = "https://www.example.org/";
