// Transfer services for tests: a progress window that records what it was told, scripted answers to
// the overwrite question, recorded boxes, pauses that take no time and a clock the test moves.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "desk/shell/transfer/transfer_progress.h"

struct RecordedTransfer {
  QStringList statusLines;
  QStringList detailLines;
  QStringList speedLines;
  QStringList titles;
  std::vector<int> percents;  // every percent a position showed
  std::vector<TransferKind> windows;
  std::vector<TransferBox> boxes;
  std::vector<QString> questions;
  // Answers for the overwrite questions, in turn (Cancel when they run out), and the Rename texts.
  std::vector<std::pair<int, QString>> answers;
  // Called at every position: a test cancels from here, as a click on Cancel would.
  std::function<void(qint64 position, bool* cancel)> onPosition;
  bool failWindows = false;
  int ftpPort = 21;
  QString chosenFolder;        // what the folder picker answers
  bool cancelAtPause = false;  // the first pause raises the cancel flag of the last window, as Cancel would
  qint64 clockMs = 0;
  qint64 clockStepMs = 0;  // added at every reading of the clock

  // Every line and box text together, to look for a text that must not appear.
  QString Everything() const;
  TransferServices Services();

 private:
  bool* m_lastCancel = nullptr;
};
