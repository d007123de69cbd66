#include "platform/gztarkit/inflate_ahead.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/gztarkit/deflate_block_start.h"
#include "platform/gztarkit/gztar_result.h"

namespace gtkit {
namespace {

constexpr std::size_t kWindow = ISAL_DEF_HIST_SIZE;  // how far deflate reaches back
constexpr std::size_t kInput = 1 << 16;
constexpr std::size_t kOutput = 1 << 16;
// How far on a block start is looked for, and how many bytes may depend on the window before the
// second decoder gives up (each costs two bytes of memory until the caller arrives).
constexpr std::uint64_t kSearchSpan = 8 << 20;
constexpr std::size_t kHeadLimit = 4 << 20;
// A dynamic block header takes at most this many bytes.
constexpr std::size_t kHeaderBytes = 320;
constexpr std::uint16_t kFromWindow = 0x8000;

// The file read forward from an offset with positioned reads.
class AheadInput {
 public:
  AheadInput(int fd, std::uint64_t offset) : fd_(fd), offset_(offset), bytes_(kInput) {}
  const unsigned char* Data() const { return bytes_.data() + pos_; }
  std::size_t Available() const { return end_ - pos_; }
  std::uint64_t Offset() const { return offset_ + pos_; }
  void Skip(std::size_t n) { pos_ += n; }
  // Reads on until at least want bytes are held, fewer only at the end of the file; false on a read error.
  bool Fill(std::size_t want) {
    if (Available() >= want) return true;
    std::memmove(bytes_.data(), Data(), Available());
    offset_ += pos_;
    end_ -= pos_;
    pos_ = 0;
    while (end_ < want) {
      const ssize_t got = pread(fd_, bytes_.data() + end_, bytes_.size() - end_, static_cast<off_t>(offset_ + end_));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) break;
      end_ += static_cast<std::size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
  std::uint64_t offset_;  // of bytes_[0]
  std::vector<unsigned char> bytes_;
  std::size_t pos_ = 0, end_ = 0;
};

// One decoder started at the block start over a stand-in window.
struct Decoder {
  inflate_state state;
  std::vector<unsigned char> out = std::vector<unsigned char>(kOutput);
};

// Decodes from the block start at the input's position over two stand-in windows until the last 32 KiB
// decoded do not depend on the window, or the member ends: true with head, and the first decoder ready
// to go on alone. False when the start does not hold, or too much depends on the window.
bool InflateHead(Decoder* decoders[2], AheadInput& in, const std::atomic<bool>& stop,
                 std::unique_ptr<std::uint16_t[]>& head, std::size_t& size, std::size_t& lowestPlace) {
  // The windows differ at every place, so a byte decoded alike over both does not come from the window;
  // one that does tells its place: the low byte in the first, the high one in the second's low bits.
  static const auto windows = [] {
    std::vector<std::vector<unsigned char>> made(2, std::vector<unsigned char>(kWindow));
    for (std::size_t p = 0; p < kWindow; ++p) {
      const auto low = static_cast<unsigned char>(p & 0xFF), high = static_cast<unsigned char>(p >> 8);
      made[0][p] = low;
      made[1][p] = low == (high | 0x80) ? high : static_cast<unsigned char>(high | 0x80);
    }
    return made;
  }();
  for (int k = 0; k < 2; ++k) {
    inflate_state& state = decoders[k]->state;
    isal_inflate_init(&state);
    state.crc_flag = ISAL_DEFLATE;
    if (isal_inflate_set_dict(&state, const_cast<unsigned char*>(windows[k].data()), kWindow) != COMP_OK) return false;
  }
  // Allocated once, uninitialised: the bytes are written only as they are decoded.
  if (!head) head.reset(new std::uint16_t[kHeadLimit + kOutput]);
  size = 0;
  lowestPlace = kWindow;
  std::size_t dependsUpTo = 0;  // the bytes of head up to the last one from the window
  while (size == 0 || size - dependsUpTo < kWindow) {
    if (stop || size > kHeadLimit || !in.Fill(1) || in.Available() == 0) return false;
    // Both decode the same codes: they take as much input and give as much output.
    std::uint32_t left[2];
    std::size_t made[2];
    for (int k = 0; k < 2; ++k) {
      inflate_state& state = decoders[k]->state;
      state.next_in = const_cast<unsigned char*>(in.Data());
      state.avail_in = static_cast<std::uint32_t>(in.Available());
      state.next_out = decoders[k]->out.data();
      state.avail_out = static_cast<std::uint32_t>(kOutput);
      if (isal_inflate(&state) < 0) return false;
      left[k] = state.avail_in;
      made[k] = kOutput - state.avail_out;
    }
    if (left[0] != left[1] || made[0] != made[1]) return false;
    in.Skip(in.Available() - left[0]);
    const unsigned char* a = decoders[0]->out.data();
    const unsigned char* b = decoders[1]->out.data();
    const std::size_t base = size;
    size += made[0];
    std::uint16_t* to = head.get() + base;
    for (std::size_t i = 0; i < made[0]; ++i) {
      const std::size_t place = a[i] | (b[i] & 0x7F) << 8;
      const bool fromWindow = a[i] != b[i];
      to[i] = fromWindow ? static_cast<std::uint16_t>(kFromWindow | place) : a[i];
      lowestPlace = std::min(lowestPlace, fromWindow ? place : kWindow);
    }
    for (std::size_t i = made[0]; i > 0; --i)
      if (a[i - 1] != b[i - 1]) {
        dependsUpTo = base + i;
        break;
      }
    if (decoders[0]->state.block_state == ISAL_BLOCK_FINISH) break;
  }
  return true;
}

}  // namespace

std::size_t HeldBytes(std::uint64_t bits, int bitCount, unsigned char* out) {
  bits >>= bitCount % 8;
  std::size_t have = 0;
  for (int left = bitCount / 8; left > 0 && have < 8; --left, bits >>= 8)
    out[have++] = static_cast<unsigned char>(bits);
  return have;
}

InflateAhead::InflateAhead(int fd, std::uint64_t searchFrom) : fd_(fd), searchFrom_(searchFrom) {
  pool_ = std::make_unique<WorkerPool<Job, Outcome>>(1, ResultOrder::Submission, [this](Job&) { return Run(); });
  pool_->Submit(Job{});
}

InflateAhead::~InflateAhead() { stop_ = true; }

std::uint64_t InflateAhead::ReadLimit(std::uint64_t from, std::uint64_t to) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!released_ && start_ != 0 && start_ >= from && start_ < to) to = start_;
  readTo_ = std::max(readTo_, to);
  return to;
}

void InflateAhead::Release() {
  std::lock_guard<std::mutex> lock(mutex_);
  released_ = true;
  stop_ = true;
}

bool InflateAhead::Publish(std::uint64_t start) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (released_ || start < readTo_) return false;
  start_ = start;
  return true;
}

int InflateAhead::Join(const unsigned char* window, std::size_t windowSize,
                       const std::function<bool(std::uint64_t)>& progress, InflatedRest& rest) {
  handOver_ = true;
  Outcome outcome;
  while (!pool_->Take(&outcome, 20)) {
    if (!progress(reached_)) {
      Release();
      return kCancelled;
    }
  }
  Release();
  if (!outcome.ok) return kInvalid;
  // A reach back past the member's start is damage the caller finds itself.
  if (outcome.lowestPlace < kWindow - windowSize) return kInvalid;
  unsigned char places[kWindow];
  if (windowSize > 0) std::memcpy(places + kWindow - windowSize, window, windowSize);
  // Each byte is written over its own symbol's first half, once the symbols up to it have been read.
  const std::uint16_t* symbols = outcome.head.get();
  auto* bytes = reinterpret_cast<unsigned char*>(outcome.head.get());
  for (std::size_t i = 0; i < outcome.headSize; ++i) {
    const std::uint16_t symbol = symbols[i];
    bytes[i] = symbol & kFromWindow ? places[symbol & (kFromWindow - 1)] : static_cast<unsigned char>(symbol);
  }
  rest = std::move(outcome.rest);
  rest.head = bytes;
  rest.headSize = outcome.headSize;
  rest.storage = std::move(outcome.head);
  delivered_ = true;
  return kOk;
}

// Runs on the second thread.
InflateAhead::Outcome InflateAhead::Run() {
  Outcome outcome;
  AheadInput in(fd_, searchFrom_);
  const auto first = std::make_unique<Decoder>(), second = std::make_unique<Decoder>();
  Decoder* decoders[2] = {first.get(), second.get()};
  // Block starts are tried in turn; the first whose head settles is where the caller stops.
  for (;;) {
    if (stop_ || in.Offset() >= searchFrom_ + kSearchSpan || !in.Fill(kInput) || in.Available() <= kHeaderBytes)
      return outcome;
    const unsigned char* at = in.Data();
    const std::size_t scan = in.Available() - kHeaderBytes;
    // A start in the last bytes held is looked at again with the bytes after it.
    const std::size_t skip = std::min(FindBlockStart(at, scan + kHeaderBytes), scan);
    in.Skip(skip);
    if (skip == scan) continue;
    const std::uint64_t start = in.Offset();
    const bool settled = InflateHead(decoders, in, stop_, outcome.head, outcome.headSize, outcome.lowestPlace);
    if (settled) {
      if (!Publish(start)) return outcome;
      break;
    }
    in = AheadInput(fd_, start + 1);
  }

  // The window no longer matters: the first decoder's own history is right from here on.
  inflate_state& state = decoders[0]->state;
  std::uint32_t crc = 0;
  std::uint64_t length = 0;
  InflatedRest& rest = outcome.rest;
  while (state.block_state != ISAL_BLOCK_FINISH) {
    if (handOver_) {
      rest.tailCrc = crc;
      rest.tailLength = length;
      rest.decoder = std::make_unique<inflate_state>(state);
      rest.resumeAt = in.Offset();
      outcome.ok = true;
      return outcome;
    }
    if (stop_ || !in.Fill(1) || in.Available() == 0) return outcome;
    state.next_in = const_cast<unsigned char*>(in.Data());
    state.avail_in = static_cast<std::uint32_t>(in.Available());
    state.next_out = decoders[0]->out.data();
    state.avail_out = static_cast<std::uint32_t>(kOutput);
    const int status = isal_inflate(&state);
    in.Skip(in.Available() - state.avail_in);
    const std::size_t made = kOutput - state.avail_out;
    crc = crc32_gzip_refl(crc, decoders[0]->out.data(), made);
    length += made;
    reached_ = in.Offset();
    if (status < 0) return outcome;
  }
  const std::size_t held = HeldBytes(state.read_in, state.read_in_length, rest.trailer);
  if (!in.Fill(8 - held) || in.Available() < 8 - held) return outcome;
  std::memcpy(rest.trailer + held, in.Data(), 8 - held);
  in.Skip(8 - held);
  rest.tailCrc = crc;
  rest.tailLength = length;
  rest.next = in.Offset();
  rest.ended = true;
  outcome.ok = true;
  return outcome;
}

}  // namespace gtkit
