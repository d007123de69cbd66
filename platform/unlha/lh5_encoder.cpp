#include "platform/unlha/lh5_encoder.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <utility>

namespace {

constexpr std::size_t kMaxDistance = 8191;  // kept one short of the 8 KiB window
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 256;
constexpr std::size_t kBlockTokens = 16384;
constexpr std::size_t kKeep = 16384;  // bytes of history kept when the buffer is compacted
constexpr unsigned kHashBits = 15;
constexpr int kChainDepth = 96;

constexpr unsigned kCharCodes = 510;   // 256 bytes and the lengths 3 to 256
constexpr unsigned kLengthCodes = 19;  // code lengths 0 to 16 and three runs of zeros
constexpr unsigned kPositionCodes = 14;
constexpr unsigned kMaxCodeLength = 16;

unsigned BitLength(unsigned value) {
  unsigned bits = 0;
  while (value != 0) {
    ++bits;
    value >>= 1;
  }
  return bits;
}

// Huffman code lengths of at most kMaxCodeLength bits. At least two symbols get a length so that
// every table is sent in its ordinary form and the code is always complete.
std::vector<std::uint8_t> CodeLengths(std::vector<std::uint32_t> freq) {
  std::size_t used = std::count_if(freq.begin(), freq.end(), [](std::uint32_t f) { return f != 0; });
  for (std::size_t s = 0; used < 2 && s < freq.size(); ++s)
    if (freq[s] == 0) {
      freq[s] = 1;
      ++used;
    }
  const std::size_t n = freq.size();
  std::vector<std::uint8_t> lengths(n, 0);
  for (;;) {
    // Nodes 0..n-1 are the symbols, the rest the inner nodes made while merging.
    std::vector<int> parent(2 * n, -1);
    using Entry = std::pair<std::uint64_t, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    for (std::size_t s = 0; s < n; ++s)
      if (freq[s] != 0) queue.push({freq[s], static_cast<int>(s)});
    int next = static_cast<int>(n);
    while (queue.size() > 1) {
      const Entry a = queue.top();
      queue.pop();
      const Entry b = queue.top();
      queue.pop();
      parent[a.second] = parent[b.second] = next;
      queue.push({a.first + b.first, next++});
    }
    unsigned longest = 0;
    for (std::size_t s = 0; s < n; ++s) {
      unsigned depth = 0;
      if (freq[s] != 0)
        for (int node = static_cast<int>(s); parent[node] >= 0; node = parent[node]) ++depth;
      lengths[s] = static_cast<std::uint8_t>(std::min(depth, 255u));
      longest = std::max(longest, depth);
    }
    if (longest <= kMaxCodeLength) return lengths;
    for (auto& f : freq)
      if (f != 0) f = std::max<std::uint32_t>(1, f / 2);
  }
}

// Codes in canonical order: shorter codes first, symbols in order within one length.
std::vector<std::uint16_t> CanonicalCodes(const std::vector<std::uint8_t>& lengths) {
  unsigned count[kMaxCodeLength + 2] = {};
  for (auto l : lengths) ++count[l];
  count[0] = 0;
  unsigned start[kMaxCodeLength + 2] = {};
  for (unsigned l = 1; l <= kMaxCodeLength; ++l) start[l + 1] = (start[l] + count[l]) << 1;
  std::vector<std::uint16_t> codes(lengths.size(), 0);
  for (std::size_t s = 0; s < lengths.size(); ++s)
    if (lengths[s] != 0) codes[s] = static_cast<std::uint16_t>(start[lengths[s]]++);
  return codes;
}

unsigned PositionCode(unsigned distanceLess1) { return BitLength(distanceLess1); }

std::size_t UsedCount(const std::vector<std::uint8_t>& lengths) {
  std::size_t n = lengths.size();
  while (n > 0 && lengths[n - 1] == 0) --n;
  return n;
}

}  // namespace

CLh5Encoder::CLh5Encoder(Sink sink) : sink_(std::move(sink)), head_(1u << kHashBits, -1) {}

bool CLh5Encoder::Write(const std::uint8_t* data, std::size_t size) {
  if (!ok_) return false;
  buffer_.insert(buffer_.end(), data, data + size);
  Compress(false);
  return ok_;
}

bool CLh5Encoder::Finish() {
  if (!ok_) return false;
  Compress(true);
  if (!tokens_.empty()) FlushBlock();
  if (bitCount_ > 0) PutBits(8 - bitCount_, 0);
  FlushBytes();
  return ok_;
}

void CLh5Encoder::Insert(std::size_t pos) {
  if (pos + kMinMatch > buffer_.size()) return;
  const unsigned hash = ((buffer_[pos] << 10) ^ (buffer_[pos + 1] << 5) ^ buffer_[pos + 2]) & ((1u << kHashBits) - 1);
  if (chain_.size() <= pos) chain_.resize(buffer_.size(), -1);
  chain_[pos] = head_[hash];
  head_[hash] = static_cast<std::int32_t>(pos);
}

std::size_t CLh5Encoder::FindMatch(std::size_t pos, std::size_t limit, std::size_t& distance) {
  while (hashed_ < pos) Insert(hashed_++);
  if (pos + kMinMatch > limit) return 0;
  const unsigned hash = ((buffer_[pos] << 10) ^ (buffer_[pos + 1] << 5) ^ buffer_[pos + 2]) & ((1u << kHashBits) - 1);
  const std::size_t longest = std::min(kMaxMatch, limit - pos);
  std::size_t best = 0;
  int depth = kChainDepth;
  for (std::int32_t candidate = head_[hash]; candidate >= 0 && depth-- > 0; candidate = chain_[candidate]) {
    const std::size_t c = static_cast<std::size_t>(candidate);
    if (pos - c > kMaxDistance) break;
    if (buffer_[c + best] != buffer_[pos + best]) continue;
    std::size_t length = 0;
    while (length < longest && buffer_[c + length] == buffer_[pos + length]) ++length;
    if (length > best) {
      best = length;
      distance = pos - c;
      if (best == longest) break;
    }
  }
  return best >= kMinMatch ? best : 0;
}

void CLh5Encoder::Compress(bool final) {
  // Without the final call a full match's worth of look-ahead stays uncoded.
  const std::size_t limit = buffer_.size();
  const std::size_t stop = final ? limit : (limit > kMaxMatch ? limit - kMaxMatch : 0);
  while (next_ < stop && ok_) {
    std::size_t distance = 0;
    std::size_t length = FindMatch(next_, limit, distance);
    if (length != 0 && length < 32 && next_ + 1 < stop) {
      std::size_t laterDistance = 0;
      if (FindMatch(next_ + 1, limit, laterDistance) > length) length = 0;
    }
    if (length == 0) {
      tokens_.push_back({buffer_[next_], 0});
      next_ += 1;
    } else {
      tokens_.push_back(
          {static_cast<std::uint16_t>(256 + length - kMinMatch), static_cast<std::uint16_t>(distance - 1)});
      next_ += length;
    }
    if (tokens_.size() >= kBlockTokens) FlushBlock();
  }
  if (next_ > 2 * kKeep) {
    // Drop history beyond what a match can reach and re-hash what is kept.
    const std::size_t drop = next_ - kKeep;
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(drop));
    next_ -= drop;
    std::fill(head_.begin(), head_.end(), -1);
    chain_.assign(buffer_.size(), -1);
    hashed_ = 0;
    while (hashed_ < next_) Insert(hashed_++);
  }
}

void CLh5Encoder::PutBits(unsigned count, std::uint32_t value) {
  for (unsigned i = count; i-- > 0;) {
    bitBuffer_ = (bitBuffer_ << 1) | ((value >> i) & 1u);
    if (++bitCount_ == 8) {
      out_.push_back(static_cast<std::uint8_t>(bitBuffer_));
      bitBuffer_ = 0;
      bitCount_ = 0;
    }
  }
}

void CLh5Encoder::FlushBytes() {
  if (!out_.empty() && ok_) ok_ = sink_(out_.data(), out_.size());
  out_.clear();
}

void CLh5Encoder::FlushBlock() {
  std::vector<std::uint32_t> charFreq(kCharCodes, 0), positionFreq(kPositionCodes, 0);
  for (const Token& t : tokens_) {
    ++charFreq[t.code];
    if (t.code >= 256) ++positionFreq[PositionCode(t.distance)];
  }
  const auto charLengths = CodeLengths(charFreq);
  const auto charCodes = CanonicalCodes(charLengths);
  const std::size_t charCount = UsedCount(charLengths);

  // The character code lengths travel as symbols of a small code of their own: 0 to 2 stand for runs
  // of zero lengths (1, 3 to 18 with four more bits, 20 and more with nine), 3 to 18 for 1 to 16.
  struct LengthSymbol {
    unsigned symbol, extraBits, extra;
  };
  std::vector<LengthSymbol> lengthSymbols;
  for (std::size_t i = 0; i < charCount;) {
    const unsigned length = charLengths[i++];
    if (length != 0) {
      lengthSymbols.push_back({length + 2, 0, 0});
      continue;
    }
    unsigned run = 1;
    while (i < charCount && charLengths[i] == 0) {
      ++i;
      ++run;
    }
    if (run <= 2) {
      for (unsigned k = 0; k < run; ++k) lengthSymbols.push_back({0, 0, 0});
    } else if (run <= 18) {
      lengthSymbols.push_back({1, 4, run - 3});
    } else if (run == 19) {
      lengthSymbols.push_back({0, 0, 0});
      lengthSymbols.push_back({1, 4, 15});
    } else {
      lengthSymbols.push_back({2, 9, run - 20});
    }
  }
  std::vector<std::uint32_t> lengthFreq(kLengthCodes, 0);
  for (const auto& s : lengthSymbols) ++lengthFreq[s.symbol];
  const auto lengthLengths = CodeLengths(lengthFreq);
  const auto lengthCodes = CanonicalCodes(lengthLengths);
  const auto positionLengths = CodeLengths(positionFreq);
  const auto positionCodes = CanonicalCodes(positionLengths);

  // The small tables: their length, then each code length in three bits (7 and more as 7 followed by
  // ones and a closing zero); after the third entry of the length code, two bits skip up to three zeros.
  const auto putTable = [this](const std::vector<std::uint8_t>& lengths, unsigned countBits, std::size_t special) {
    const std::size_t count = UsedCount(lengths);
    PutBits(countBits, static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count;) {
      const unsigned length = lengths[i++];
      if (length <= 6)
        PutBits(3, length);
      else
        PutBits(length - 3, (1u << (length - 3)) - 2);
      if (i == special) {
        while (i < 6 && i < count && lengths[i] == 0) ++i;
        PutBits(2, static_cast<std::uint32_t>((i - special) & 3));
      }
    }
  };

  PutBits(16, static_cast<std::uint32_t>(tokens_.size()));
  putTable(lengthLengths, 5, 3);
  PutBits(9, static_cast<std::uint32_t>(charCount));
  for (const auto& s : lengthSymbols) {
    PutBits(lengthLengths[s.symbol], lengthCodes[s.symbol]);
    if (s.extraBits != 0) PutBits(s.extraBits, s.extra);
  }
  putTable(positionLengths, 4, static_cast<std::size_t>(-1));
  for (const Token& t : tokens_) {
    PutBits(charLengths[t.code], charCodes[t.code]);
    if (t.code < 256) continue;
    const unsigned p = PositionCode(t.distance);
    PutBits(positionLengths[p], positionCodes[p]);
    if (p > 1) PutBits(p - 1, t.distance - (1u << (p - 1)));
  }
  tokens_.clear();
  FlushBytes();
}
