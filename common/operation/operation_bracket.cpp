#include "common/operation/operation_bracket.h"

COperationScope COperationBracket::Open(const ShowDisplay& show) {
  if (m_running) return {};
  m_running = true;
  if (show) m_display = show();
  if (m_changed) m_changed(true);
  return COperationScope([this] { Close(); });
}

void COperationBracket::Close() {
  // The window goes before anyone hears that the program is free, so what waited for it finds it gone.
  m_display.reset();
  m_running = false;
  if (m_changed) m_changed(false);
}
