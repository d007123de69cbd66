// Opens an archive in a real archive window under the offscreen platform and prints, in seconds, the
// time from the call to the first painted rows (sorted), to a re-sort by another column, and to enter
// and leave the named folder; and the resident bytes the loaded archive adds per member.
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStyleFactory>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "common/engine/engine_loader.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/child_frame.h"

namespace {

// Paints the list now, as the screen would show it.
void Paint(CTabManagerListView* view) { view->viewport()->repaint(); }

// Resident memory: the heap and the blocks mapped on their own (the large vectors) alike.
std::size_t ResidentBytes() {
  char text[64] = {};
  const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  unsigned long pages = 0, resident = 0;
  if (got <= 0 || std::sscanf(text, "%lu %lu", &pages, &resident) != 2) return 0;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

int RowNamed(const QAbstractItemModel& model, const QString& name) {
  for (int row = 0; row < model.rowCount(); ++row)
    if (model.index(row, list_column::Name).data().toString() == name) return row;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ARCHIVE FOLDER\n", argv[0]);
    return 2;
  }
  const EngineBinding engine = LoadArchiveEngine(PARVEL_SUITE_DIR "/libParvelEngine.so", nullptr);
  CChildFrame frame({.frame = nullptr, .engine = engine.engine, .skinsFolder = {}});
  frame.resize(1280, 800);
  frame.show();
  QApplication::processEvents();
  CTabManagerListView* view = frame.ListView();
  const QString path = QString::fromLocal8Bit(argv[1]);
  const QString folder = QString::fromLocal8Bit(argv[2]);

  const std::size_t residentBefore = ResidentBytes();
  QElapsedTimer timer;
  timer.start();
  if (frame.Controller().LoadArchive(&path, nullptr) != 0) {
    std::fprintf(stderr, "the archive could not be listed\n");
    return 1;
  }
  Paint(view);
  const double open = timer.nsecsElapsed() / 1e9;
  const std::size_t members = frame.Controller().Browser().Members().size();
  const double perMember = members ? double(ResidentBytes() - residentBefore) / double(members) : 0;

  const int row = RowNamed(*view->model(), folder);
  if (row < 0) {
    std::fprintf(stderr, "no folder %s at the top level\n", argv[2]);
    return 1;
  }
  timer.restart();
  view->ActivateEntry(view->Model().EntryPosition(row), true);
  Paint(view);
  const double enter = timer.nsecsElapsed() / 1e9;
  const int shown = view->model()->rowCount();
  // Re-sorting the largest list: the folder just entered.
  timer.restart();
  view->RunHeaderCommand(3, list_column::Original);
  Paint(view);
  const double resort = timer.nsecsElapsed() / 1e9;
  timer.restart();
  view->ActivateEntry(view->Model().EntryPosition(0), true);
  Paint(view);
  const double leave = timer.nsecsElapsed() / 1e9;

  std::printf("members %zu open %.3f resort %.3f enter %.3f (%d rows) leave %.3f window-bytes/member %.0f\n", members,
              open, resort, enter, shown, leave, perMember);
  return 0;
}
