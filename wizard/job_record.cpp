/*
 * Holds the wizard's one job record and the flag that marks a scheduled run. The files list is
 * kept as bare paths and becomes quoted text only when asked for.
 */
#include "wizard/job_record.h"

#include "platform/winbase/item_list.h"

namespace {
bool g_scheduledRun = false;
}

void KelvaskJobRecord::Reset() {
  // Starting from a fresh record resets each field that is not carried over by name below.
  KelvaskJobRecord fresh;
  fresh.m_bMonitoring = m_bMonitoring;
  fresh.m_strCmdLineArchive = std::move(m_strCmdLineArchive);
  fresh.m_strLogFileName = std::move(m_strLogFileName);
  *this = std::move(fresh);
}

std::string KelvaskJobRecord::FilesListText() const {
  std::vector<ListItem> items;
  items.reserve(m_strFilesList.size());
  // A name with a double quote goes unquoted: the list grammar then takes it as one exact name.
  for (const std::string& path : m_strFilesList) items.push_back({path, path.find('"') == std::string::npos});
  std::string text = FormatItemList(items);
  if (!text.empty()) text += ' ';
  return text;
}

void KelvaskJobRecord::SetFilesListText(const std::string& text) { m_strFilesList = ItemNames(text); }

KelvaskJobRecord& WizardJob() {
  // Built on the first call and shared by reference from then on.
  static KelvaskJobRecord record;
  return record;
}

bool IsScheduledRun() { return g_scheduledRun; }
void SetScheduledRun(bool scheduled) { g_scheduledRun = scheduled; }
