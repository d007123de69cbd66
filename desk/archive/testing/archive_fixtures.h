// Small archives for the archive window's tests, made by the peers from Debian (and RAR built from
// its documented headers), and the engine of the build's suite folder for the formats beside ZIP.
#pragma once

#include <string>

namespace archive_fixtures {

// A folder of sample files: readme.txt, c.txt, B.txt, docs/guide/numbers.txt, docs/Guide2/x.md,
// b/b/x.txt; returns its path.
std::string SampleFiles();
// A ZIP of the sample files made by zip.
std::string SampleZip();
// Loads the engine once per process and hands it to every list view made afterwards.
void UseSuiteEngine();

}  // namespace archive_fixtures
