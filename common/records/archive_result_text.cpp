/*
 * Turns the numeric result of an archive operation into a sentence for the user, and tells stopped
 * and bad-password results from the rest. A code has meaning only together with its archive type,
 * so the three public functions first map the type to a family and then read the code by that
 * family's constants. ZIP, gzip/tar and RAR wording comes wholly or partly from their own helpers,
 * while the other texts stand here. Nothing is kept between calls.
 */
#include "common/records/archive_result_text.h"

#include "common/records/archive_records.h"
#include "common/records/zip_result_text.h"
#include "platform/gztarkit/gztar_result.h"
#include "platform/safefs/safe_destination.h"
#include "platform/unlha/unlha_result.h"
#include "platform/unrar/unrar.h"
#include "platform/zipkit/zip_result.h"

namespace {

// Types in one family share one set of result codes and one wording. A type without a case in
// FamilyOf, such as ARC (0x1010), becomes Other.
enum class Family { Zip, GzipTar, Lha, Rar, Cab, Arj, Chm, Other };

Family FamilyOf(std::int32_t type) {
  switch (type) {
    case ArchiveType::ZIP:
    case ArchiveType::JAR:
      return Family::Zip;
    case ArchiveType::GZIP:
    case ArchiveType::TAR:
    case ArchiveType::TGZ:
    case ArchiveType::TAZ:
    case ArchiveType::Z:
      return Family::GzipTar;
    case ArchiveType::LHA:
    case ArchiveType::LZH:
      return Family::Lha;
    case ArchiveType::RAR:
      return Family::Rar;
    case ArchiveType::CAB:
      return Family::Cab;
    case ArchiveType::ARJ:
      return Family::Arj;
    case ArchiveType::CHM:
      return Family::Chm;
    default:
      return Family::Other;
  }
}

// Busy and cancelled are worded here, and every other code goes to the kit's own table.
// ArchiveResultText builds a std::string from the pointer, so it must not be null.
const char* GzipTarText(std::int64_t code) {
  switch (code) {
    case gtkit::kBusy:
      return "another program is writing the archive";
    case gtkit::kCancelled:
      return "the operation was stopped";
    default:
      return gtkit::ResultReason(static_cast<int>(code));
  }
}

// The kStopped case pairs with IsStoppedResult, which tests the same constant for this family.
const char* LhaText(std::int64_t code) {
  switch (code) {
    case UnlhaResult::kBadCommand:
      return "the command cannot be carried out";
    case UnlhaResult::kBadArchive:
      return "not an LHA archive, or a header is damaged or cut short";
    case UnlhaResult::kNotFound:
      return "a file to add or a member to delete is not there";
    case UnlhaResult::kCannotWrite:
      return "the file cannot be written";
    case UnlhaResult::kBadName:
      return "a name is too long for an LHA header";
    case UnlhaResult::kDataError:
      return "the data is damaged (CRC error)";
    case UnlhaResult::kUnsupported:
      return "unknown compression method, or a file over 4 GiB";
    case UnlhaResult::kCannotRead:
      return "a file to add cannot be read";
    case UnlhaResult::kStopped:
      return "the operation was stopped";
    case UnlhaResult::kBusy:
      return "another program is writing the archive";
    case UnlhaResult::kTruncated:
      return "the archive ends inside a member";
    default:
      return "unexpected error";
  }
}

}  // namespace

std::string ArchiveResultText(std::int32_t type, std::int64_t code) {
  // Zero and negative codes give an empty string for every type, so an empty result means there is
  // no failure text to show.
  if (code <= 0) return {};
  const Family family = FamilyOf(type);
  // ZIP and JAR leave before the shared destination check below, so ZipResultTextFor words all
  // their positive codes.
  if (family == Family::Zip) return ZipResultTextFor(code);
  // The one result every reader gives for a member whose name or link would leave the destination;
  // the member notes that follow in a failure's box say which it was.
  if (code == safefs::kResultLeavesDestination)
    return "a member would be written outside the destination, or its link points outside it";
  // CAB, ARJ and CHM have one sentence each, whatever the positive code.
  switch (family) {
    case Family::GzipTar:
      return GzipTarText(code);
    case Family::Lha:
      return LhaText(code);
    case Family::Rar:
      return RarResultText(static_cast<int>(code));
    case Family::Cab:
      return "the cabinet cannot be read, or a member is damaged or cannot be written";
    case Family::Arj:
      return "the ARJ archive cannot be read, or a member is damaged or cannot be written";
    case Family::Chm:
      return "the help file cannot be read, or a topic is damaged or cannot be written";
    default:
      return "unexpected error";
  }
}

// RAR, CAB, ARJ, CHM and unlisted types give false for any code, so a caller cannot recognise a
// stop in them here.
bool IsStoppedResult(std::int32_t type, std::int64_t code) {
  switch (FamilyOf(type)) {
    case Family::Zip:
      return code == zipkit::kStopped;
    case Family::GzipTar:
      return code == gtkit::kCancelled;
    case Family::Lha:
      return code == UnlhaResult::kStopped;
    default:
      return false;
  }
}

// The family is tested along with the code because the same number may mean something else in
// another family; outside ZIP and JAR the answer is false.
bool IsBadPasswordResult(std::int32_t type, std::int64_t code) {
  return FamilyOf(type) == Family::Zip && code == zipkit::kBadPassword;
}
