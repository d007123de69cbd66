// The password of files added to an archive that already holds encrypted files, apart from the dialogs
// that ask it: a password is used only once a member of the archive decodes with it, or once the person
// has said that the added files are to go under this other password, so that an archive never ends up
// under two passwords by a typing slip.
#pragma once

#include <functional>
#include <string>

struct AddPasswordQuestions {
  // The encryption dialog: false when cancelled, else the password and kind typed.
  std::function<bool(std::string* password, int* kind)> ask;
  // Told that the password does not open the files already there: true when the person chooses it for
  // the added files alone, false to type it again.
  std::function<bool()> keepForAddedFiles;
  // Without a password: true when the files are to go in unencrypted.
  std::function<bool()> addUnencrypted;
};

enum class AddPassword {
  kProven,       // it opens the archive's encrypted files
  kNewForAdded,  // another one, chosen for the added files
  kUnencrypted,  // none: the added files go in the clear, as the person said
  kCancelled,    // nothing is to be added
};

// *password holds the one already chosen (empty: none), tried first; it ends holding the one to add
// with (empty unless proven or chosen), *kind that of the dialog that gave it.
AddPassword ChooseAddPassword(const std::string& archive, std::string* password, int* kind,
                              const AddPasswordQuestions& questions);
