// The one decision about a target file that already exists, for every extraction of the suite: the
// engine's readers and the ZIP kit put their question through it. The self-extractor keeps a rule of
// its own, as it stands alone.
//
// The mode is the extraction's (OverwriteMode): Skip keeps the file, Ask puts the question, any other
// value replaces it. An answer (OperationAnswer) of Yes or YesToAll writes, and YesToAll turns the
// mode into Overwrite for every later target of this decision; No and Keep keep the file; anything
// else (Cancel) fails the operation. Without a question nobody can be asked, and the file is kept.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/winbase/callback_codes.h"

class OverwriteDecision {
 public:
  enum class Verdict { Write, Skip, Fail };
  // Asks about the target; returns the answer.
  using Question = std::function<std::int32_t()>;

  explicit OverwriteDecision(std::int32_t mode) : mode_(mode) {}

  // For a target that exists.
  Verdict Decide(const Question& ask);
  std::int32_t Mode() const { return mode_; }

 private:
  std::int32_t mode_;
};
