// The task information file: the fields of a wizard job that a scheduled run needs, as fourteen
// "KEY = value" records, plain (a 4-byte length before each text) or enciphered (see
// secure_task_file.h).
#pragma once

#include <cstdio>
#include <string>

struct KelvaskJobRecord;

inline constexpr const char* kTaskFileTag = "_QUORLIX_SECURE_TASK_FILE_INFO_";
inline constexpr const char* kTaskFileSuffix = ".task_info.txt";
// The longest plain record its reader takes back.
inline constexpr std::size_t kMaxPlainRecord = 16383;

namespace TaskFileResult {
inline constexpr int Ok = 1;
inline constexpr int Failed = 0;
}  // namespace TaskFileResult

// Both write to record.m_strTaskInfoFile (created with mode 0600, or emptied); 0 when the file cannot
// be made, a record is too long for its reader, or anything could not be written; nothing is left
// half written then.
int WriteTaskInfoFile(const KelvaskJobRecord& record, std::string* error = nullptr);
int WriteSecureTaskInfoFile(const KelvaskJobRecord& record, std::string* error = nullptr);

// 1 when the file opens and starts with the tag record; the fields found are set, the others keep
// their values. A key counts only at the start of a record; a number outside its range is ignored.
// 0, and the record left as it was, when a plain record does not fit what follows it (its length runs
// past the file's end or over the longest, or the bytes after it are no record).
int ReadTaskInfoFile(const std::string& path, KelvaskJobRecord* record);
int ReadSecureTaskInfoFile(const std::string& path, KelvaskJobRecord* record);
// The same from a stream at the file's start, which they close; path is the name the file was opened by.
int ReadTaskInfoFile(std::FILE* file, const std::string& path, KelvaskJobRecord* record);
int ReadSecureTaskInfoFile(std::FILE* file, KelvaskJobRecord* record);
