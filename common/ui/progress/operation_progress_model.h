// What the operation progress dialog does with each report of an archive operation or a
// self-extractor build, without widgets: the bars and texts it shows, and which question or warning a
// report asks for. The dialog shows the display, asks, and calls AfterReport.
#pragma once

#include <cstdint>
#include <string>

struct ProgressDisplay {
  int itemBar = 0;
  int totalBar = 0;
  std::string itemStatus = "Please wait...";
  std::string itemPercent = "0%";
  std::string overallStatus = "Processing ZIP File [1/1]";
  std::string totalPercent = "0%";
};

enum class ProgressRequest { None, Overwrite, Password, SfxWarning };

struct ProgressStep {
  ProgressRequest request = ProgressRequest::None;
  // Overwrite: the question's two numbers, the full target path and the member name.
  std::int32_t firstNumber = 0;
  std::int32_t secondNumber = 0;
  std::string target;
  std::string member;
  // SfxWarning: the box's value name and detail text id.
  const char* warningValueName = nullptr;
  int warningDetailId = 0;
  // Set for an item status: the whole text for the main window's status bar.
  std::string statusBarText;
};

class COperationProgressModel {
 public:
  static constexpr int kShortenedLength = 60;

  // "%3ld%%" of the number.
  static std::string PercentText(long percent);

  // firstNumber/secondNumber: the number cells (null counts as 0); record: 272's question record.
  ProgressStep Report(std::uint32_t code, const char* text, std::int32_t value, const void* record,
                      const std::int32_t* firstNumber, const std::int32_t* secondNumber, const std::string* firstOutput,
                      const std::string* secondOutput);
  // After every report: a total of 100 or more ends the operation's total, so the next one starts at 0.
  void AfterReport();

  const ProgressDisplay& Display() const { return display_; }
  void ResetBars() { display_.itemBar = display_.totalBar = 0; }

  // The highest total shown in this operation; shared by the process's dialogs.
  static int LastTotal();
  static void SetLastTotal(int total);

 private:
  void ShowTotal(std::int32_t value, const char* text);
  ProgressDisplay display_;
};
