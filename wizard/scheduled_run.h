// Loading a saved task for a scheduled run, and the checks it must pass before anything runs.
#pragma once

#include <string>

struct KelvaskJobRecord;

// Returned when the task's last day has passed: the run ends without a word.
inline constexpr int kTaskExpired = -1;

// Reads the task information file into the record: 0 when the run may go on, kTaskExpired, or the id
// of the message that says why not. Only a file that belongs to the user and that nobody else may
// write is read: its job may delete files.
int ReadScheduledTask(const std::string& taskFile, KelvaskJobRecord* record);
