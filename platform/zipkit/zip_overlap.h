// Members whose bytes overlap: a crafted archive can point many directory entries at one member's
// data (or into the directory itself) so that a small file extracts to a huge one. Both readers of
// the suite, the kit and the self-extractor, refuse such members before writing anything.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "platform/zipkit/zip_format.h"

namespace zipfmt {

// The bytes one member occupies, as logical offsets [start, end). A reader that has not read the
// local header takes the fixed header and the compressed data: a lower bound of the real extent,
// so no honest archive is ever refused.
struct MemberSpan {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

inline MemberSpan LocalSpan(std::uint64_t headerStart, std::uint64_t compressedSize) {
  constexpr std::uint64_t kFixedHeader = 30;
  const std::uint64_t data = UINT64_MAX - headerStart < kFixedHeader ? UINT64_MAX : headerStart + kFixedHeader;
  return {headerStart, UINT64_MAX - data < compressedSize ? UINT64_MAX : data + compressedSize};
}

// The span of a directory entry in the source. A member on a missing volume or running past the end
// fails on its own; it overlaps nothing.
inline MemberSpan EntrySpan(const ZipSource& source, const CentralEntry& entry) {
  std::uint64_t volume = 0;
  MemberSpan span{UINT64_MAX, UINT64_MAX};
  if (source.VolumeStart(entry.diskStart, &volume))
    span = LocalSpan(volume + entry.localHeaderOffset, entry.compressedSize);
  if (span.end > source.Size()) span = {UINT64_MAX, UINT64_MAX};
  return span;
}

// For each span, whether it overlaps another span or the directory [directoryStart, directoryEnd).
inline std::vector<bool> OverlappingSpans(const std::vector<MemberSpan>& spans, std::uint64_t directoryStart,
                                          std::uint64_t directoryEnd) {
  std::vector<bool> overlapping(spans.size(), false);
  std::vector<std::size_t> order(spans.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto byStart = [&](std::size_t a, std::size_t b) { return spans[a].start < spans[b].start; };
  // Writers lay the members out in directory order: most directories need no sort.
  if (!std::is_sorted(order.begin(), order.end(), byStart)) std::sort(order.begin(), order.end(), byStart);
  // Swept by start: a span that starts before the furthest end seen so far overlaps the span that
  // reaches there.
  std::uint64_t furthest = 0;
  std::size_t reaching = 0;
  bool any = false;
  for (std::size_t i : order) {
    const MemberSpan& span = spans[i];
    if (any && span.start < furthest) overlapping[i] = overlapping[reaching] = true;
    if (span.start < directoryEnd && span.end > directoryStart) overlapping[i] = true;
    if (!any || span.end > furthest) {
      furthest = span.end;
      reaching = i;
      any = true;
    }
  }
  return overlapping;
}

}  // namespace zipfmt
