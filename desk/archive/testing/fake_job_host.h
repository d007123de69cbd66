// A job host for tests of the archive window's operations without widgets: it answers the questions
// from a script (Yes once it runs out) and writes down every question, every box by its value name, and
// the operation brackets.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "desk/archive/jobs/archive_job_host.h"

namespace archive_jobs {

// A callback that lets every report through unanswered.
inline std::int32_t Quiet(std::uint32_t, const char*, std::int32_t, void*, void*, std::int32_t, std::int32_t,
                          std::string*, std::string*, std::int32_t* answer) {
  if (answer) *answer = 0;
  return 0;
}

class FakeHost : public IArchiveJobHost {
 public:
  std::deque<Answer> answers;
  std::string password = "secret";
  std::deque<std::string> passwords;  // typed in turn before `password`
  QString extractDestination;
  QString sfxOutput;
  std::vector<std::string> log;
  std::vector<BoxQuestion> boxes;
  std::vector<QString> statuses;                            // the status line's texts in turn
  bool busy = false;                                        // another operation runs: no bracket begins
  bool stopped = false;                                     // the user stopped the operation in its progress window
  const archive_commands::MemberFailures* noted = nullptr;  // what the progress window noted, when a test keeps it

  Answer Next(const std::string& entry) {
    log.push_back(entry);
    if (answers.empty()) return Answer::Yes;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  Answer Ask(const BoxQuestion& question) override {
    boxes.push_back(question);
    return Next(std::string("box ") + question.valueName);
  }
  Answer Ask(PasswordQuestion& question) override {
    const Answer answer = Next("password");
    if (answer != Answer::Yes) return answer;
    question.password = password;
    if (!passwords.empty()) {
      question.password = passwords.front();
      passwords.pop_front();
    }
    return answer;
  }
  Answer Ask(const PartialRewriteQuestion&) override { return Next("partial rewrite"); }
  Answer Ask(ExtractToQuestion& question) override {
    const Answer answer = Next("extract to");
    question.destination = extractDestination;
    return answer;
  }
  Answer Ask(const ViewPromptQuestion&) override { return Next("view prompt"); }
  Answer Ask(InformationQuestion&) override { return Next("information"); }
  Answer Ask(OpenArchiveQuestion&) override { return Next("open archive"); }
  Answer Ask(SfxBuilderQuestion& question) override {
    question.outputPath = sfxOutput;
    return Next("sfx builder");
  }
  void ShowStatus(const QString& text) override { statuses.push_back(text); }
  std::function<void(const QString&)> LaterStatus() override { return {}; }
  COperationScope BeginOperation() override {
    if (busy) return {};
    log.push_back("begin");
    return COperationScope([this] { log.push_back("end"); });
  }
  bool OperationStopped() const override { return stopped; }
  void ReportSfxStep(std::int32_t code, std::int32_t, std::int32_t, const char*, const char*) override {
    log.push_back("sfx step " + std::to_string(code));
  }
  archive_commands::MemberFailures OperationFailures() const override {
    return noted ? *noted : archive_commands::MemberFailures{};
  }
  void RefreshArchiveProperties() override { log.push_back("refresh"); }
  void ArchiveMembersReplaced() override { log.push_back("relist"); }
};

}  // namespace archive_jobs
