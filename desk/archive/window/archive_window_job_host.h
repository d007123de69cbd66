// The archive window's side of its jobs: the boxes and dialogs that answer their questions, the status
// bar, and the window's operation bracket with its progress window around each operation. The
// window's controller owns its host.
#pragma once

#include "desk/archive/jobs/archive_job_host.h"

class CArchiveWindowController;
class CChildFrame;
class QWidget;

class CArchiveWindowJobHost : public archive_jobs::IArchiveJobHost {
 public:
  CArchiveWindowJobHost(CArchiveWindowController& controller, CChildFrame& window)
      : m_controller(controller), m_window(window) {}

  archive_jobs::Answer Ask(const archive_jobs::BoxQuestion& question) override;
  archive_jobs::Answer Ask(archive_jobs::PasswordQuestion& question) override;
  archive_jobs::Answer Ask(const archive_jobs::PartialRewriteQuestion& question) override;
  archive_jobs::Answer Ask(archive_jobs::ExtractToQuestion& question) override;
  archive_jobs::Answer Ask(const archive_jobs::ViewPromptQuestion& question) override;
  archive_jobs::Answer Ask(archive_jobs::InformationQuestion& question) override;
  archive_jobs::Answer Ask(archive_jobs::OpenArchiveQuestion& question) override;
  archive_jobs::Answer Ask(archive_jobs::SfxBuilderQuestion& question) override;

  void ShowStatus(const QString& text) override;
  std::function<void(const QString& text)> LaterStatus() override;
  COperationScope BeginOperation() override;
  bool OperationStopped() const override;
  void ReportSfxStep(std::int32_t code, std::int32_t first, std::int32_t second, const char* archivePath,
                     const char* outputPath) override;
  archive_commands::MemberFailures OperationFailures() const override;
  void RefreshArchiveProperties() override;
  void ArchiveMembersReplaced() override;

 private:
  // The dialogs' parent: the window's list, as long as it has one.
  QWidget* Owner() const;

  CArchiveWindowController& m_controller;
  CChildFrame& m_window;
};
