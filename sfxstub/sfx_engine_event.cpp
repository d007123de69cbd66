/*
 * Turns the events of an extraction run into calls on the SfxStubUi passed as user data and gives
 * the answers back as numbers. One process-wide state carries the entry count, the overwrite
 * answer and the password flag from event to event. Start must come before the first EntryDone, as
 * it sets the range of the progress report.
 */
#include "sfxstub/sfx_engine_event.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "sfxstub/sfx_ui.h"

SfxEventState& SfxEventGlobals() {
  static SfxEventState state;
  return state;
}

std::int32_t OnSfxEngineEvent(std::int32_t code, const char* text, char* buffer, std::uint32_t aLow,
                              std::uint32_t /*aHigh*/, std::uint32_t bLow, std::uint32_t /*bHigh*/, void* userData) {
  auto* ui = static_cast<SfxStubUi*>(userData);
  SfxEventState& state = SfxEventGlobals();
  switch (code) {
    case SfxEvent::Start:
      // The overwrite answer is left alone here, so an All from one run also holds in the next.
      state.entryCount = static_cast<int>(bLow);
      state.passwordAsked = false;
      return 0;
    case SfxEvent::EntryDone:
      state.passwordAsked = false;
      if (ui) {
        ui->ShowProgress(text ? text : "", static_cast<int>(aLow), state.entryCount);
        // A Cancel pressed during the run is answered here, between entries.
        if (ui->CancelRequested()) return 1;
      }
      return 0;
    case SfxEvent::Overwrite: {
      if (state.rememberedOverwrite == SfxOverwrite::All) return SfxOverwrite::All;
      const int answer = ui ? ui->AskOverwrite(text ? text : "") : SfxOverwrite::Yes;
      state.rememberedOverwrite = answer;
      return answer;
    }
    case SfxEvent::Password: {
      std::string password;
      const bool again = state.passwordAsked;
      state.passwordAsked = true;
      if (!ui || !ui->AskPassword(password, again)) return 1;
      if (buffer) {
        // The prompt takes at most this many characters, so nothing is cut here in practice.
        const std::size_t length = std::min<std::size_t>(password.size(), kSfxPasswordMaxLength);
        std::memcpy(buffer, password.data(), length);
      }
      // Overwrites the local copy before its memory is released.
      std::fill(password.begin(), password.end(), '\0');
      return 0;
    }
    default:
      return 0;
  }
}
