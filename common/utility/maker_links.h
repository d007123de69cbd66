// The maker's addresses, every one of them a placeholder until the suite has real ones: the web page
// behind the dialogs' link buttons, its downloads, support and products pages, the contact address, and the
// online help pages opened when a help file is missing. Nothing else in the suite names an address of the maker.
#pragma once

constexpr const char* kMakerWebPage = "https://www.example.org/parvel";
constexpr const char* kMakerDownloadsPage = "https://www.example.org/parvel/downloads.html";
constexpr const char* kMakerSupportPage = "https://www.example.org/parvel/support.html";
constexpr const char* kMakerProductsPage = "https://www.example.org/parvel/products.html";
constexpr const char* kMakerWebPageLabel = "www.example.org/parvel";
constexpr const char* kMakerMailAddress = "parvel@example.org";
constexpr const char* kMakerOnlineHelpBase = "https://www.example.org/parvel/help/";
