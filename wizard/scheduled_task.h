// Loading a saved task for a scheduled run.
#pragma once

#include <string>

struct KelvaskJobRecord;

// Reads the task information file into the record: 0 when the run may go on, else the id of the
// message that says why not.
int ReadScheduledTask(const std::string& taskFile, KelvaskJobRecord* record);
