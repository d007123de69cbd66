// The keys below HKEY_CURRENT_USER of the suite's programs whose settings another program also reads or
// resets; ParvelDesk's own is COptionsStore::kProgramKey.
#pragma once

// The in-place tool's profile, named after the program below its own key.
inline constexpr const char* kInPlaceProgramKey = "Software\\Parvel\\Parvel Ostrel InPlaceApp\\ParvelInPlace";
