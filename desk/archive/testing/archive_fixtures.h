// Small archives for the archive window's tests, made by the peers from Debian (and RAR built from
// its documented headers), and the engine of the build's suite folder for the formats beside ZIP.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

class CChildFrame;
class IArchiveEngine;
class CTabManagerListView;

namespace archive_fixtures {

// A folder of sample files: readme.txt, c.txt, B.txt, docs/guide/numbers.txt, docs/Guide2/x.md,
// b/b/x.txt; returns its path.
std::string SampleFiles();
// A ZIP of the sample files made by zip.
std::string SampleZip();
// The archive listed and shown in the window; the list view's result.
int OpenInWindow(CChildFrame& frame, const std::string& path);
// As the open-archive road shows it: listed, its properties filled, the window ready; the list view's
// result.
int OpenWithProperties(CChildFrame& frame, const std::string& path);
// A file's length as the properties pane shows it: "1,234 bytes".
QString ShownFileSize(const std::string& path);
// Selects the rows of these names (and no other).
void SelectRows(CTabManagerListView* view, const QStringList& names);
// The names the list's rows show, in their order.
QStringList RowNames(const CTabManagerListView* view);
// A copy of the file in a new folder of that name; its path.
std::string CopyInto(const std::string& file, const std::string& folder);
// The engine of the build's suite folder, loaded once per process, for the windows a test makes.
IArchiveEngine* SuiteEngine();

}  // namespace archive_fixtures
