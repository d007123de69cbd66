// The wizard's texts by id, kept once in plain C++ so that the job can format its lines without Qt;
// the program loads them into the dialog toolkit's text table at start.
#pragma once

#include <string>
#include <string_view>

// The text of the id; empty for an unknown id.
const char* WizardText(int id);
// The text formatted with one number, or with one text, in place of its "%d" or "%s".
std::string FormatWizardText(int id, long number);
std::string FormatWizardText(int id, const std::string& argument);
// The text with its first marker ("%d" or "%s") replaced by the value, taken as it stands.
std::string SubstituteWizardText(std::string_view text, std::string_view marker, const std::string& value);
// The add-files dialog's caption: "Add Files to New ZIP" for a new archive, else "Add Files to" with the
// archive's file name, or with "ZIP" while no archive is named yet.
std::string AddFilesCaption(bool newArchive, const std::string& archive);
// Every id with its text, for the program's text table.
void ForEachWizardText(void (*visit)(int id, const char* text));

inline constexpr const char* kWizardTitle = "Parvel Quendar Wizard v10";
