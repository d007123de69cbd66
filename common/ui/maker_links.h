// The maker's web page and contact address behind the dialogs' link buttons.
#pragma once

constexpr const char* kMakerWebPage = "https://www.example.org/parvel";
constexpr const char* kMakerMailAddress = "parvel@example.org";
