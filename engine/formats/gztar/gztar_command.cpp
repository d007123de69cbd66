/*
 * Turns the host's selection, name list or file spec into a matcher for member names, passes a
 * running command's progress to the host's callback, and writes one target file. The patterns are
 * chosen once for a run and then asked about each name with its slashes unified. The report
 * methods give back a bool, where false means the host asked to stop. The file writer lets a
 * producer push bytes and holes through two sinks, and commits only after the producer and the
 * final length step have both succeeded.
 */
#include "engine/formats/gztar/gztar_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/formats/reader_support.h"

namespace {

std::string Slashed(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

}  // namespace

ItemSelectionVector ExtractPatterns(const ItemSelectionVector* selection, std::string_view fileSpec,
                                    std::string_view nameList) {
  if (selection && !selection->empty()) return *selection;
  auto names = ListedSelection(nameList, ItemSeparator::CommaBlank);
  return names.empty() ? ListedSelection(fileSpec) : names;
}

CPatternFilter::CPatternFilter(const ItemSelectionVector& patterns, bool recurse) : filter_(recurse) {
  for (const auto& entry : patterns) {
    const std::string pattern = Slashed(entry.name.ToUtf8());
    // With all_ set, Takes returns before it consults the filter, so "*.*" takes README although
    // that name has no dot.
    all_ = all_ || (!entry.exact && (pattern == "*" || pattern == "*.*"));
    filter_.Add(pattern, entry.exact);
  }
}

bool CPatternFilter::Takes(std::string_view memberName) const {
  if (all_) return true;
  std::string member = Slashed(memberName);
  if (filter_.Takes(member)) return true;
  if (member.empty() || member.back() != '/') return false;
  member += 'x';  // a name in the folder; an exact name takes its own member alone
  return filter_.RuleTakes(member);
}

std::mutex& KitLock() {
  static std::mutex lock;
  return lock;
}

bool CKitCommand::Status(std::string_view item, std::int32_t percent) {
  if (callback_ == nullptr) return true;
  // Built by hand, not formatted: it is made twice for every member of a run.
  const std::string_view verb = kind_ == Kind::Test      ? "Testing '"
                                : kind_ == Kind::Extract ? "Extracting '"
                                : kind_ == Kind::Add     ? "Adding '"
                                                         : "";
  const std::string_view end = verb.empty() ? "" : "'...";
  item = item.substr(0, item.find('\0'));  // the text is a C string
  std::string text;
  text.reserve(verb.size() + item.size() + end.size());
  text.append(verb).append(item).append(end);
  std::int32_t answer = 0;
  return callback_(OperationCode::ItemStatus, text.c_str(), percent, sender_, nullptr, 0, 0, nullptr, nullptr,
                   &answer) == 0;
}

bool CKitCommand::Message(std::string_view text, std::int32_t value) {
  if (callback_ == nullptr) return true;
  const std::string message(text);
  std::int32_t answer = 0;
  return callback_(OperationCode::OverallStatus, message.c_str(), value, sender_, nullptr, 0, 0, nullptr, nullptr,
                   &answer) == 0;
}

int WriteTargetFile(const std::string& target, const safefs::MemberMetadata& metadata, const TargetProducer& produce,
                    safefs::MemberWriter* writer) {
  safefs::AtomicFile file;
  if (!(writer ? writer->Open(file, target, metadata) : file.Open(target, {.mode = metadata.mode})))
    return gtkit::WriteFailureCode(file.Error());
  bool written = true;
  bool holes = false;
  const int result = produce(
      [&](const unsigned char* data, std::size_t size) {
        written = file.Write(data, size);
        return written;
      },
      [&](std::uint64_t size) {
        // Passed over, not written: the file system keeps the hole, and the length is set at the end.
        holes = true;
        written = lseek(file.Descriptor(), static_cast<off_t>(size), SEEK_CUR) >= 0;
        // Replaces the error lseek left, so that a hole reaching past what an offset can hold is
        // reported as a file grown too big.
        if (!written) errno = EFBIG;
        return written;
      });
  // Checked before the producer's result: once a sink has returned false, the producer's own code
  // may only echo that stop, while the file's error or errno tells why the write failed.
  if (!written) return gtkit::WriteFailureCode(file.Error() != 0 ? file.Error() : errno);
  if (result != gtkit::kOk) return result;
  if (holes) {
    // Seeking past the end does not lengthen a file: 4 bytes followed by a hole of 4092 leave a
    // length of 4 until ftruncate sets it to 4096.
    const off_t length = lseek(file.Descriptor(), 0, SEEK_CUR);
    if (length < 0 || ftruncate(file.Descriptor(), length) != 0) return gtkit::WriteFailureCode(errno);
  }
  return safefs::CommitMemberFile(file, metadata) ? gtkit::kOk : gtkit::WriteFailureCode(file.Error());
}
