#include "platform/cabkit/mszip_block_pipeline.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace cabkit {
namespace {

// Blocks between the one the caller holds and the last one read: 1 MiB of contents.
constexpr std::uint64_t kWindow = 32;
// Blocks a thread reads at a time and then inflates.
constexpr std::uint64_t kRun = 4;

// Threads beside the caller's; more than three outrun any disk.
unsigned ThreadCount() { return std::clamp(std::thread::hardware_concurrency(), 2u, 4u) - 1; }

}  // namespace

struct MszipBlockPipeline::Slot {
  // Decoding: read, in a thread's hands. Decoded: final once the blocks before it are. Damaged: its
  // data fails a check. Dependent: it did not inflate alone.
  enum class State { Decoding, Decoded, Damaged, Dependent } state = State::Decoding;
  BlockInput input;
  std::vector<std::uint8_t> bytes;
  const char* damage = nullptr;
};

MszipBlockPipeline::MszipBlockPipeline(int fd, std::uint64_t fileSize, const FolderLayout& folder,
                                       std::uint8_t dataReserve)
    : slots_(kWindow), reader_(fd, fileSize, folder, dataReserve) {
  for (unsigned i = ThreadCount(); i > 0; --i) inflaters_.push_back(std::make_unique<BlockInflater>());
  try {
    for (auto& inflater : inflaters_) threads_.emplace_back([this, &inflater] { Decode(*inflater); });
  } catch (const std::exception&) {
    // One thread decodes the folder, only slower.
    if (threads_.empty()) throw;
  }
}

MszipBlockPipeline::~MszipBlockPipeline() { Stop(); }

void MszipBlockPipeline::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  decoderWakes_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

MszipBlockPipeline::Slot& MszipBlockPipeline::SlotOf(std::uint64_t block) { return slots_[block % kWindow]; }

bool MszipBlockPipeline::Next(std::uint64_t& start, const std::vector<std::uint8_t>*& bytes, std::uint64_t& failedAt,
                              std::string& error) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (released_ < taken_) {
    released_ = taken_;
    // Sleeping threads are woken once half the window is free, not for every block.
    if (read_ - released_ <= kWindow / 2) decoderWakes_.notify_all();
  }
  callerWakes_.wait(lock, [this] { return final_ > taken_ || ended_; });
  if (final_ > taken_) {
    Slot& slot = SlotOf(taken_++);
    start = slot.input.start;
    bytes = &slot.bytes;
    return true;
  }
  failedAt = failedAt_;
  error = error_;
  return false;
}

void MszipBlockPipeline::End(std::string error, std::uint64_t at) {
  ended_ = true;
  error_ = std::move(error);
  failedAt_ = at;
  callerWakes_.notify_all();
}

bool MszipBlockPipeline::ReadSome(std::uint64_t& first, std::uint64_t& end) {
  std::lock_guard<std::mutex> reading(readMutex_);
  {
    std::unique_lock<std::mutex> lock(mutex_);
    decoderWakes_.wait(lock, [this] { return stop_ || (!readEnded_ && !ended_ && read_ < released_ + kWindow); });
    if (stop_) return false;
    first = read_;
    end = std::min(read_ + kRun, released_ + kWindow);
  }
  // Only the thread holding readMutex_ moves read_, and the slots from it on are free.
  std::uint64_t block = first;
  bool readAll = true;
  while (block < end && (readAll = reader_.Next(SlotOf(block).input))) {
    SlotOf(block).state = Slot::State::Decoding;
    ++block;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  read_ = end = block;
  if (!readAll) {
    readEnded_ = true;
    readError_ = reader_.Error();
    readEndAt_ = reader_.NextStart();
  }
  return true;
}

void MszipBlockPipeline::Advance(std::unique_lock<std::mutex>& lock, BlockInflater& inflater) {
  if (advancing_ || ended_) return;
  advancing_ = true;
  while (final_ < read_ && SlotOf(final_).state != Slot::State::Decoding && !stop_) {
    Slot& slot = SlotOf(final_);
    if (slot.state == Slot::State::Damaged) {
      End(slot.damage, slot.input.start);
      break;
    }
    // No other thread touches the slot now, and the caller reads only final ones.
    const bool dependent = slot.state == Slot::State::Dependent;
    lock.unlock();
    bool inflated = false;
    try {
      inflated = !dependent || inflater.Inflate(slot.input, history_, slot.bytes);
      if (inflated) {
        const std::size_t kept = std::min(slot.bytes.size(), kMszipFrame);
        if (kept == kMszipFrame) history_.clear();
        history_.insert(history_.end(), slot.bytes.end() - static_cast<std::ptrdiff_t>(kept), slot.bytes.end());
        if (history_.size() > kMszipFrame)
          history_.erase(history_.begin(), history_.end() - static_cast<std::ptrdiff_t>(kMszipFrame));
      }
      lock.lock();
      if (!inflated) End("the compressed data is damaged", slot.input.start);
    } catch (const std::exception&) {  // no memory left
      lock.lock();
      End("out of memory", slot.input.start);
    }
    if (ended_) break;
    ++final_;
    callerWakes_.notify_one();
  }
  if (!ended_ && final_ == read_ && readEnded_) End(readError_, readEndAt_);
  advancing_ = false;
}

void MszipBlockPipeline::Decode(BlockInflater& inflater) {
  static const std::vector<std::uint8_t> kNoHistory;
  std::uint64_t first = 0, end = 0;
  while (ReadSome(first, end)) {
    for (std::uint64_t block = first; block < end; ++block) {
      Slot& slot = SlotOf(block);
      Slot::State state = Slot::State::Dependent;  // what fails here is tried again in order
      try {
        slot.damage = BlockInflater::CheckData(slot.input);
        if (slot.damage) {
          state = Slot::State::Damaged;
        } else if (inflater.Inflate(slot.input, kNoHistory, slot.bytes)) {
          state = Slot::State::Decoded;
        }
      } catch (const std::exception&) {
      }
      std::unique_lock<std::mutex> lock(mutex_);
      slot.state = state;
      Advance(lock, inflater);
    }
    if (first == end) {  // nothing more to read: what was read may all be final now
      std::unique_lock<std::mutex> lock(mutex_);
      Advance(lock, inflater);
    }
  }
}

}  // namespace cabkit
