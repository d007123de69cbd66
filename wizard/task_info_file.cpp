/*
 * Writes a wizard job to disk as "KEY = value" records and reads such a file back, in a plain and
 * an enciphered form. Both writers get their list from FormatRecords, check its lengths before
 * they open the file, and unlink the file when a write or the close fails. Both readers pass
 * ReadRecords a function that yields one record per call, so the tag check, the defaults and the
 * matching of keys are shared by the two forms. The parsed fields reach the caller's record only
 * once the end of the file has been reported.
 */
#include "wizard/task_info_file.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "wizard/job_record.h"
#include "wizard/secure_task_file.h"

namespace {

// The key includes the " = " after the name, so whatever follows a match is the value, blanks and
// all. The member pointer lets one loop fill any string field.
struct TextKey {
  const char* key;
  std::string KelvaskJobRecord::*field;
};
struct NumberKey {
  const char* key;
  int KelvaskJobRecord::*field;
  // Inclusive, and useful only up to 9, since TakeRecord accepts a single digit.
  int highest;
  int missing;  // the value when the file holds no such record
};

// In the order the writers write them.
std::vector<std::string> FormatRecords(const KelvaskJobRecord& r) {
  // Values go in unquoted and unescaped. In the plain form the stored length marks where a text
  // stops, so a line break inside a comment does no harm.
  const auto text = [](const char* key, const std::string& value) { return std::string(key) + " = " + value; };
  const auto number = [](const char* key, int value) { return std::string(key) + " = " + std::to_string(value); };
  // The tag must stay first, because ReadRecords refuses a file that opens with anything else. The
  // later records are found by key, not by place. A key renamed here must be renamed in the tables
  // below too, or its value is dropped on reading.
  return {text("PRJ_TAG", kTaskFileTag),
          text("ZIP_TASK_NAME", r.m_strTaskName),
          text("ZIP_TASK_COMMENT", r.m_strTaskComment),
          text("TASK_ACCOUNT_USER_NAME", r.m_strAccountUserName),
          text("TASK_SCHED_APP_NAME", r.m_strSchedAppName),
          text("TASK_SCHED_APP_PARAMS", r.m_strSchedAppParams),
          number("ZIP_OPERATION", r.m_nTaskOperation),
          number("ZIP_CREATE_NEW", r.m_bCreateNew),
          number("ZIP_USE_FASTER_COMPRESSION", r.m_bFasterCompression),
          number("ZIP_DELETE_FILES_AFTER_ARCHIVING", r.m_bDeleteAfterZip),
          text("ZIP_WORKING_FILE_NAME", r.m_strZipFileName),
          text("ZIP_ORIGINATING_FOLDER_NAME", r.m_strBaseFolder),
          text("ZIP_ORIGINAL_FILES_LIST", r.FilesListText()),
          text("ZIP_LOG_FILE_NAME", r.m_strLogFileName)};
}

// One blank on each side of "=" is part of the match: "ZIP_TASK_NAME=x" passes OpensWithKey but
// fits no entry here, so it is skipped without an error.
constexpr TextKey kTextKeys[] = {
    {"ZIP_TASK_NAME = ", &KelvaskJobRecord::m_strTaskName},
    {"ZIP_TASK_COMMENT = ", &KelvaskJobRecord::m_strTaskComment},
    {"TASK_SCHED_APP_NAME = ", &KelvaskJobRecord::m_strSchedAppName},
    {"TASK_SCHED_APP_PARAMS = ", &KelvaskJobRecord::m_strSchedAppParams},
    {"TASK_ACCOUNT_USER_NAME = ", &KelvaskJobRecord::m_strAccountUserName},
    {"ZIP_WORKING_FILE_NAME = ", &KelvaskJobRecord::m_strZipFileName},
    {"ZIP_ORIGINATING_FOLDER_NAME = ", &KelvaskJobRecord::m_strBaseFolder},
    {"ZIP_LOG_FILE_NAME = ", &KelvaskJobRecord::m_strLogFileName},
};
// "ZIP_OPERATION = 5" lies above its bound of 4 and is passed over, which leaves the default that
// ReadRecords put there.
constexpr NumberKey kNumberKeys[] = {
    {"ZIP_OPERATION = ", &KelvaskJobRecord::m_nTaskOperation, 4, WizardOperation::None},
    {"ZIP_CREATE_NEW = ", &KelvaskJobRecord::m_bCreateNew, 1, 0},
    {"ZIP_USE_FASTER_COMPRESSION = ", &KelvaskJobRecord::m_bFasterCompression, 1, 0},
    {"ZIP_DELETE_FILES_AFTER_ARCHIVING = ", &KelvaskJobRecord::m_bDeleteAfterZip, 1, 0},
};
// Kept out of kTextKeys because its value goes through SetFilesListText instead of straight into a
// string field.
constexpr const char* kFilesListKey = "ZIP_ORIGINAL_FILES_LIST = ";

// compare() stops at the end of a shorter text, so a text cut off inside the key gives false and
// does not throw.
bool StartsWith(const std::string& text, const char* key) { return text.compare(0, std::strlen(key), key) == 0; }

// "PRJ_TAG", blanks, "=", blanks, then one word that must be the tag (any case).
bool IsTagRecord(const std::string& text) {
  std::size_t at = 0;
  if (text.compare(0, 7, "PRJ_TAG") != 0) return false;
  at = 7;
  // The blanks around "=" may be missing or many here, while TakeRecord wants exactly one on each
  // side.
  const auto blanks = [&] {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  };
  blanks();
  if (at >= text.size() || text[at] != '=') return false;
  ++at;
  blanks();
  // Anything after the word is ignored. Without a blank after it, end is npos and the word runs to
  // the end of the text; with nothing after "=", the word is empty and the tag does not match.
  const std::size_t end = text.find_first_of(" \t\r\n", at);
  const std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  return ::strcasecmp(word.c_str(), kTaskFileTag) == 0;
}

// The first matching key ends the search, and a text with an unknown key changes nothing. When a
// key occurs twice, the later text value replaces the earlier one.
void TakeRecord(const std::string& text, KelvaskJobRecord* record) {
  for (const TextKey& key : kTextKeys) {
    if (StartsWith(text, key.key)) {
      record->*key.field = text.substr(std::strlen(key.key));
      return;
    }
  }
  for (const NumberKey& key : kNumberKeys) {
    if (!StartsWith(text, key.key)) continue;
    const std::string value = text.substr(std::strlen(key.key));
    // One digit exactly: "ZIP_OPERATION = 3" stores 3, while "03", "12", "-1" or an empty value
    // leave the field alone.
    if (value.size() == 1 && value[0] >= '0' && value[0] - '0' <= key.highest) record->*key.field = value[0] - '0';
    return;
  }
  if (StartsWith(text, kFilesListKey)) record->SetFilesListText(text.substr(std::strlen(kFilesListKey)));
}

enum class Next { Record, End, Damaged };

// Reads records through next() until it reports the end; the first must be the tag record. A damaged
// record refuses the whole file: a job run on part of its records would run on cut names or with
// choices silently off.
int ReadRecords(const std::function<Next(std::string*)>& next, KelvaskJobRecord* record) {
  std::string text;
  // An empty file fails here as well, since its first call already reports the end.
  if (next(&text) != Next::Record || !IsTagRecord(text)) return TaskFileResult::Failed;
  // Parsing works on a copy, so a damaged record found halfway leaves no half-read fields in the
  // caller's record.
  KelvaskJobRecord taken = *record;
  // The job is what the file says: a choice it does not hold is off, whatever the record held before.
  for (const NumberKey& key : kNumberKeys) taken.*key.field = key.missing;
  for (Next got = next(&text); got != Next::End; got = next(&text)) {
    if (got == Next::Damaged) return TaskFileResult::Failed;
    TakeRecord(text, &taken);
  }
  *record = std::move(taken);
  return TaskFileResult::Ok;
}

// Every record the writers make opens with a key (letters, digits, underscores) and "=". A length
// that was counted short or long lands the next read inside a text, which never has that form.
bool OpensWithKey(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_')) ++at;
  // A record of length zero has no key and is refused here.
  if (at == 0) return false;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  // For "ZIP_CREATE_NEW = 1" the name ends at index 14, one blank is skipped, and the "=" is found
  // at 15.
  return at < text.size() && text[at] == '=';
}

// Returns Failed so that a caller can report and leave in one statement; error may be null.
int Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return TaskFileResult::Failed;
}

// Every record must come back whole from the reader of its form.
bool CheckLengths(const std::vector<std::string>& records, std::size_t longest, std::string* error) {
  // Both writers run this before opening, so a record that is too long leaves an existing file
  // untouched. The size counts the key as well as the value, and a size equal to longest still
  // passes.
  for (const std::string& text : records) {
    if (text.size() > longest) {
      Fail(error, "a record of " + std::to_string(text.size()) + " characters is longer than the file can carry");
      return false;
    }
  }
  return true;
}

}  // namespace

int WriteTaskInfoFile(const KelvaskJobRecord& record, std::string* error) {
  const std::vector<std::string> records = FormatRecords(record);
  if (!CheckLengths(records, kMaxPlainRecord, error)) return TaskFileResult::Failed;
  const std::string& path = record.m_strTaskInfoFile;
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. The mode
  // counts only for a file created here; an existing one is emptied but keeps its permissions.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Fail(error, "cannot create " + path + ": " + std::strerror(errno));
  // Once this succeeds the stream owns fd and fclose closes it; only a failed fdopen leaves the
  // descriptor to be closed by hand.
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    ::close(fd);
    return Fail(error, "cannot create " + path);
  }
  bool written = true;
  for (const std::string& text : records) {
    const std::uint32_t length = static_cast<std::uint32_t>(text.size());
    // Lowest byte first whatever the machine, as the reader puts it together again: a length of
    // 300 is stored as 44, 1, 0, 0.
    const std::uint8_t prefix[4] = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                    static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
    // After the first failure the && skips the remaining writes.
    written = written && std::fwrite(prefix, 1, 4, file) == 4 &&
              std::fwrite(text.data(), 1, text.size(), file) == text.size();
  }
  // fclose stands first so that it runs even after a failed write. It also flushes the buffer, so
  // a full disk may show up only here.
  written = (std::fclose(file) == 0) && written;
  if (!written) {
    ::unlink(path.c_str());
    return Fail(error, "cannot write " + path);
  }
  return TaskFileResult::Ok;
}

// Follows the steps of the plain writer, with CSecureTaskFile doing the storing and its own
// kMaxText as the limit.
int WriteSecureTaskInfoFile(const KelvaskJobRecord& record, std::string* error) {
  const std::vector<std::string> records = FormatRecords(record);
  if (!CheckLengths(records, CSecureTaskFile::kMaxText, error)) return TaskFileResult::Failed;
  const std::string& path = record.m_strTaskInfoFile;
  CSecureTaskFile file;
  if (file.Open(path, false) != SecureTaskResult::Ok) return Fail(error, "cannot create " + path);
  bool written = true;
  // The call stands before "&& written", so every record is attempted even after one has failed,
  // and a later success cannot hide the failure.
  for (const std::string& text : records) written = file.WriteRecord(&text) == SecureTaskResult::Ok && written;
  written = file.Close() == SecureTaskResult::Ok && written;
  if (!written) {
    ::unlink(path.c_str());
    return Fail(error, "cannot write " + path);
  }
  return TaskFileResult::Ok;
}

int ReadTaskInfoFile(const std::string& path, KelvaskJobRecord* record) {
  if (path.empty()) return TaskFileResult::Failed;
  // A failed open arrives as a null stream, which the other overload turns into Failed.
  return ReadTaskInfoFile(std::fopen(path.c_str(), "rbe"), path, record);
}

// Owns the stream from the call on: every return after the null check closes it, also when record
// is null.
int ReadTaskInfoFile(std::FILE* file, const std::string& path, KelvaskJobRecord* record) {
  if (!file) return TaskFileResult::Failed;
  if (!record) {
    std::fclose(file);
    return TaskFileResult::Failed;
  }
  record->m_strCmdLineTaskFile = path;
  // A record must fit what follows it: a whole length, then as many bytes as it says, then a key.
  const auto next = [file](std::string* text) {
    std::uint8_t prefix[4];
    const std::size_t have = std::fread(prefix, 1, 4, file);
    // No bytes at a record boundary is the regular end of the file; one to three bytes are a
    // prefix that was cut off.
    if (have == 0) return Next::End;
    if (have != 4) return Next::Damaged;
    const std::uint32_t length = static_cast<std::uint32_t>(prefix[0]) | static_cast<std::uint32_t>(prefix[1]) << 8 |
                                 static_cast<std::uint32_t>(prefix[2]) << 16 |
                                 static_cast<std::uint32_t>(prefix[3]) << 24;
    // Tested before the buffer is sized, so a garbled prefix cannot ask for gigabytes.
    if (length > kMaxPlainRecord) return Next::Damaged;
    text->assign(length, '\0');
    // Fewer bytes than the prefix promised means the file was cut or the length is wrong.
    if (std::fread(text->data(), 1, length, file) != length || !OpensWithKey(*text)) return Next::Damaged;
    // The text ends at its first zero byte, as it always has in memory.
    text->resize(std::strlen(text->c_str()));
    return Next::Record;
  };
  const int result = ReadRecords(next, record);
  std::fclose(file);
  return result;
}

int ReadSecureTaskInfoFile(const std::string& path, KelvaskJobRecord* record) {
  if (path.empty()) return TaskFileResult::Failed;
  return ReadSecureTaskInfoFile(std::fopen(path.c_str(), "rbe"), record);
}

int ReadSecureTaskInfoFile(std::FILE* stream, KelvaskJobRecord* record) {
  CSecureTaskFile file;
  // The stream is handed over before record is tested, so a null record does not keep it from
  // reaching the object.
  if (file.OpenForReading(stream) != SecureTaskResult::Ok || !record) return TaskFileResult::Failed;
  // The lambda refers to the local file object, which is fine because ReadRecords finishes with it
  // before returning.
  return ReadRecords(
      [&file](std::string* text) { return file.ReadRecord(text) == SecureTaskResult::Ok ? Next::Record : Next::End; },
      record);
}
