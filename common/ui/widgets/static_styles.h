// Static-control styles and the text-drawing flags they stand for, and how those flags draw with Qt.
#pragma once

#include <QFontMetrics>
#include <QString>

#include <cstdint>

// Styles of a static control (the values its templates carry).
constexpr std::uint32_t SS_LEFT = 0x0000;
constexpr std::uint32_t SS_CENTER = 0x0001;
constexpr std::uint32_t SS_RIGHT = 0x0002;
constexpr std::uint32_t SS_NOPREFIX = 0x0080;
constexpr std::uint32_t SS_CENTERIMAGE = 0x0200;
constexpr std::uint32_t SS_ENDELLIPSIS = 0x4000;
constexpr std::uint32_t SS_PATHELLIPSIS = 0x8000;
constexpr std::uint32_t SS_WORDELLIPSIS = 0xC000;
constexpr std::uint32_t SS_ELLIPSISMASK = 0xC000;

// Text-drawing flags.
constexpr std::uint32_t DT_LEFT = 0x0000;
constexpr std::uint32_t DT_CENTER = 0x0001;
constexpr std::uint32_t DT_RIGHT = 0x0002;
constexpr std::uint32_t DT_VCENTER = 0x0004;
constexpr std::uint32_t DT_WORDBREAK = 0x0010;
constexpr std::uint32_t DT_SINGLELINE = 0x0020;
constexpr std::uint32_t DT_NOPREFIX = 0x0800;
constexpr std::uint32_t DT_PATH_ELLIPSIS = 0x4000;
constexpr std::uint32_t DT_END_ELLIPSIS = 0x8000;
constexpr std::uint32_t DT_WORD_ELLIPSIS = 0x40000;

// The flags a transparent static draws its text with, from its style.
std::uint32_t StaticStyleToDrawFlags(std::uint32_t style);

// How a set of drawing flags is drawn by Qt: alignment and text flags for QPainter::drawText, and the
// eliding of single lines (ElideNone when the text is not cut).
struct QtTextLayout {
  int flags = 0;
  Qt::TextElideMode elide = Qt::ElideNone;
};
QtTextLayout DrawFlagsToQt(std::uint32_t drawFlags);

// Draws text in rect the way DrawText does with those flags (single lines elided as asked).
class QPainter;
class QRect;
void DrawTextWithFlags(QPainter& painter, const QRect& rect, const QString& text, std::uint32_t drawFlags);

// Word-wrapped text that all shows: lines break at spaces and after '/' where they can, and inside a
// word too long for a line (a long path or name) where they must; '&' marks the next character as
// drawText does unless DT_NOPREFIX is given. The size it takes at width pixels (its widest line and its
// height; a width of 0 or less lays out only at the text's own line breaks), and drawing it so.
class QFont;
QSize WrappedTextSize(const QFont& font, int width, const QString& text, std::uint32_t drawFlags);
void DrawWrappedText(QPainter& painter, const QRect& rect, const QString& text, std::uint32_t drawFlags);
