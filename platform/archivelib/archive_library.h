// libarchive is bound on the first tar or RAR read (archive_library.cpp); a program that wants it at a
// time of its own choosing binds it here.
#pragma once

// Binds libarchive now; false when it cannot be loaded.
bool BindArchiveLibrary();
