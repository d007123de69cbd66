/*
 * Runs one extraction from start to end: opens the archive, takes its members in directory order
 * and folds their outcomes into one result, which the functions below turn into a status text and
 * an exit status. Progress goes through the callback, while failures and the cancel confirmation
 * go straight to the dialog. What went wrong is collected and shown once, after the archive is
 * closed.
 */
#include "sfxstub/sfx_extract.h"

#include <cstdio>
#include <vector>

#include "platform/zipkit/zip_names.h"
#include "sfxstub/sfx_texts.h"
#include "sfxstub/sfx_ui.h"
#include "sfxstub/sfx_zip_archive.h"

int ExtractSfxArchive(const std::string& archivePath, SfxStubUi* ui, const std::string& destination, int& count,
                      bool recreateFolders, bool overwrite, SfxEngineCallback callback) {
  count = 0;
  if (archivePath.empty()) return SfxRunResult::CannotStart;
  CSfxZipArchive archive(ui);
  archive.SetReadErrorHandler([ui](int code, const std::string& path) {
    if (ui) ui->ShowZipError(code, path);
  });
  if (archive.Open(archivePath) != 0) {
    if (ui) ui->ShowOpenFailure(archive.OpenError());
    return SfxRunResult::CannotStart;
  }
  count = static_cast<int>(archive.GetCount());
  const auto total = static_cast<std::uint32_t>(count);
  if (callback) callback(SfxEvent::Start, nullptr, nullptr, 0, 0, total, 0, ui);

  const auto cancelConfirmed = [&] { return ui && ui->ConfirmCancel(); };
  std::vector<std::string> failures;
  std::vector<std::string> links;  // the first ones, by name
  std::size_t linkCount = 0;
  int result = SfxRunResult::Done;
  for (std::size_t index = 0; index < archive.GetCount(); ++index) {
    zipfmt::CentralEntry header;
    archive.GetFileInfo(header, index);
    archive.SetCallback(callback);
    const int entryResult = archive.ExtractFile(index, destination, recreateFolders, overwrite);
    if (entryResult == 0) failures.push_back(header.name + ": " + archive.LastEntryError());
    // The count goes up for every link, also past the limit, so the note can give the full number
    // while naming just the first kLinksNamed.
    if (entryResult == SfxEntryResult::LinkNotMade && linkCount++ < zipfmt::kLinksNamed)
      links.push_back(zipfmt::ShownName(header.name));
    // A cancel that is not confirmed falls through: the member is reported as done and the loop
    // goes on.
    if (entryResult < 0 && cancelConfirmed()) {
      result = SfxRunResult::Cancelled;
      break;
    }
    if (callback &&
        callback(SfxEvent::EntryDone, header.name.c_str(), nullptr, static_cast<std::uint32_t>(index + 1), 0, total, 0,
                 ui) != 0 &&
        cancelConfirmed()) {
      result = SfxRunResult::Cancelled;
      break;
    }
  }
  // Waits for the end of the loop because writing a member into a folder changes that folder's
  // time. It runs after a confirmed cancel too.
  archive.ApplyFolderAttributes();
  if (callback) callback(SfxEvent::End, nullptr, nullptr, total, 0, total, 0, ui);
  archive.Close();
  // A member that failed before a cancel failed all the same, and a link left out is no member made:
  // the person is told, and the run is no success.
  if (linkCount != 0 && result == SfxRunResult::Done) result = SfxRunResult::LinksNotMade;
  // Set last so that failures outrank both Cancelled and LinksNotMade.
  if (!failures.empty()) result = SfxRunResult::Incomplete;
  if (ui && (!failures.empty() || linkCount != 0))
    ui->ShowFailures(failures, linkCount ? zipfmt::LinksNotMadeNote(linkCount, links) : std::string());
  return result;
}

std::string SfxOpenFailureText(const std::string& reason) {
  return std::string(kSfxTextOpenFailure) + "\n" + kSfxTextOpenFailureReason + reason + ".";
}

std::string SfxZipErrorText(int code, const std::string& path) {
  char text[260];
  std::snprintf(text, sizeof text, kSfxTextZipError, code, path.c_str());
  return text;
}

const char* SfxResultText(int result) {
  switch (result) {
    case SfxRunResult::Done:
      return kSfxTextDecompressionOk;
    case SfxRunResult::Cancelled:
      return kSfxTextDecompressionCanceled;
    case SfxRunResult::LinksNotMade:
      return kSfxTextLinksNotMade;
    default:
      return kSfxTextDecompressionError;
  }
}

int SfxExitStatus(int result) {
  return result == SfxRunResult::CannotStart || result == SfxRunResult::Incomplete ||
                 result == SfxRunResult::LinksNotMade
             ? 1
             : 0;
}
