// Members whose bytes overlap: a crafted archive can point many directory entries at one member's
// data (or into the directory itself) so that a small file extracts to a huge one. Both readers of
// the suite, the kit and the self-extractor, refuse such members before writing anything.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// The span of a directory entry (a CentralEntry or just its EntryPlace) in the source. A member on a
// missing volume or running past the end fails on its own; it overlaps nothing.
template <class Entry>
MemberSpan EntrySpan(const ZipSource& source, const Entry& entry) {
  std::uint64_t volume = 0;
  MemberSpan span{UINT64_MAX, UINT64_MAX};
  if (source.VolumeStart(entry.diskStart, &volume))
    span = LocalSpan(volume + entry.localHeaderOffset, entry.compressedSize);
  if (span.end > source.Size()) span = {UINT64_MAX, UINT64_MAX};
  return span;
}

// Which members overlap another member or the directory [directoryStart, directoryEnd), found as the
// directory hands the spans out, one by one in member order. Swept by start, a span that starts
// before the furthest end seen so far overlaps the span that reaches there. Writers lay the members
// out in directory order, so the spans mostly come sorted and are swept as they come, holding
// nothing; a span that starts before the one before it is kept. When any were kept, every span is
// handed over once more (Replay) and the kept ones are swept in among them, so that each pair is met
// whatever the order: an archive in order costs a bit a member, one out of order its kept spans too.
class OverlapSweep {
 public:
  // expected: the members the directory is said to hold, room made for their marks.
  OverlapSweep(std::uint64_t directoryStart, std::uint64_t directoryEnd, std::size_t expected = 0)
      : directoryStart_(directoryStart), directoryEnd_(directoryEnd) {
    overlapping_.reserve(expected);
  }

  // The next member's span.
  void Add(MemberSpan span) {
    const std::size_t i = overlapping_.size();
    overlapping_.push_back(span.start < directoryEnd_ && span.end > directoryStart_);
    if (inOrder_.any && span.start < lastStart_) {
      kept_.push_back({span, i});
      return;
    }
    lastStart_ = span.start;
    Sweep(inOrder_, i, span);
  }

  // True when some spans came out of order: every span must then be replayed.
  bool NeedsReplay() const { return !kept_.empty(); }

  // The next member's span again, as Add had it.
  void Replay(MemberSpan span) {
    if (replayed_ == 0) StartReplay();
    const std::size_t i = replayed_++;
    if (nextKept_ < kept_.size() && kept_[nextKept_].index == i) {
      ++nextKept_;
      return;
    }
    // Spans that Add took in order but that come unsorted now were changed under the reader.
    if (sweptAgain_ && span.start < lastStart_) replayDiffers_ = true;
    sweptAgain_ = true;
    lastStart_ = span.start;
    // The kept spans that start before this one are swept first, so that the sweep goes by start.
    while (nextByStart_ < byStart_.size() && kept_[byStart_[nextByStart_]].span.start < span.start) SweepKept();
    if (i < overlapping_.size()) Sweep(merged_, i, span);
  }

  // After the last Add, or the last Replay when one was needed: for each member, whether it overlaps.
  // False when the replay did not hand over the spans Add had (the archive changed under the reader):
  // the marks are then no answer.
  bool Finish(std::vector<bool>* overlapping) {
    if (NeedsReplay()) {
      if (replayDiffers_ || replayed_ != overlapping_.size() || nextKept_ != kept_.size()) return false;
      while (nextByStart_ < byStart_.size()) SweepKept();
    }
    *overlapping = std::move(overlapping_);
    return true;
  }

 private:
  struct Kept {
    MemberSpan span;
    std::size_t index = 0;
  };
  struct Reach {
    std::uint64_t furthest = 0;  // the furthest end swept so far
    std::size_t reaching = 0;    // the member that reaches there
    bool any = false;
  };

  void Sweep(Reach& reach, std::size_t i, MemberSpan span) {
    if (reach.any && span.start < reach.furthest) overlapping_[i] = overlapping_[reach.reaching] = true;
    if (!reach.any || span.end > reach.furthest) reach = {span.end, i, true};
  }

  void SweepKept() {
    const Kept& kept = kept_[byStart_[nextByStart_++]];
    Sweep(merged_, kept.index, kept.span);
  }

  void StartReplay() {
    byStart_.resize(kept_.size());
    for (std::size_t k = 0; k < kept_.size(); ++k) byStart_[k] = k;
    std::stable_sort(byStart_.begin(), byStart_.end(),
                     [this](std::size_t a, std::size_t b) { return kept_[a].span.start < kept_[b].span.start; });
  }

  std::vector<bool> overlapping_;
  std::uint64_t directoryStart_, directoryEnd_;
  Reach inOrder_;  // the sweep of the spans that came in order, as they came
  std::uint64_t lastStart_ = 0;
  std::vector<Kept> kept_;            // the spans out of order, in member order
  std::vector<std::size_t> byStart_;  // kept_ by start
  Reach merged_;                      // the replay's sweep of every span
  std::size_t nextKept_ = 0, nextByStart_ = 0, replayed_ = 0;
  bool sweptAgain_ = false, replayDiffers_ = false;
};

// For each span, whether it overlaps another span or the directory [directoryStart, directoryEnd).
inline std::vector<bool> OverlappingSpans(const std::vector<MemberSpan>& spans, std::uint64_t directoryStart,
                                          std::uint64_t directoryEnd) {
  OverlapSweep sweep(directoryStart, directoryEnd, spans.size());
  for (const MemberSpan& span : spans) sweep.Add(span);
  if (sweep.NeedsReplay())
    for (const MemberSpan& span : spans) sweep.Replay(span);
  std::vector<bool> overlapping;
  sweep.Finish(&overlapping);
  return overlapping;
}

}  // namespace zipfmt
