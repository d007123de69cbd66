/*
 * Tries passwords in a loop, first the caller's and then each one typed, until one is proven
 * against the archive, is kept for the added files, or the dialog is cancelled.
 */
#include "wizard/add_password.h"

#include "common/zip/password_proof.h"

AddPassword ChooseAddPassword(const std::string& archive, std::string* password, int* kind,
                              const AddPasswordQuestions& questions) {
  std::string candidate = *password;
  for (;;) {
    if (candidate.empty()) {
      if (!questions.ask(&candidate, kind)) break;
      // An empty entry is not a cancel: it asks again.
      if (candidate.empty()) continue;
    }
    const ZipPasswordProof proof = ProveZipPassword(archive, candidate);
    if (proof == ZipPasswordProof::kOpens || proof == ZipPasswordProof::kNothingEncrypted) {
      *password = candidate;
      return AddPassword::kProven;
    }
    if (questions.keepForAddedFiles()) {
      *password = candidate;
      return AddPassword::kNewForAdded;
    }
    // Emptied so that the next pass asks instead of testing the refused password again.
    candidate.clear();
  }
  password->clear();
  return questions.addUnencrypted() ? AddPassword::kUnencrypted : AddPassword::kCancelled;
}
