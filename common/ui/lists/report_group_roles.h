// The roles through which a report list's model takes part in grouping, and those of the group rows.
#pragma once

#include <Qt>

// The value a row is grouped by in a column: a number (qint64) or a text. Without it the row is
// grouped by its shown text.
inline constexpr int kGroupKeyRole = Qt::UserRole + 200;
// The caption of the group a row falls in ("Date: Today"); without it "<column caption>: <text>".
inline constexpr int kGroupCaptionRole = Qt::UserRole + 201;
// True for a row that stays above the groups (the way up out of a folder).
inline constexpr int kUngroupedRowRole = Qt::UserRole + 202;
// Of a group row: its level (0 at the top); absent for the list's own rows.
inline constexpr int kGroupLevelRole = Qt::UserRole + 203;
// Of a group row: whether its rows are shown.
inline constexpr int kGroupExpandedRole = Qt::UserRole + 204;
