#include "platform/zipkit/deflate64_encoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <span>
#include <string>
#include <thread>

#include "platform/zipkit/inflate64.h"

namespace {

class VectorInput : public UnzipInput {
 public:
  explicit VectorInput(const std::vector<std::uint8_t>& data) : data_(data) {}
  bool Next(const unsigned char** data, std::size_t* n) override {
    if (done_) return false;
    done_ = true;
    *data = data_.data();
    *n = data_.size();
    return true;
  }
  bool failed() const override { return false; }

 private:
  const std::vector<std::uint8_t>& data_;
  bool done_ = false;
};

class VectorOutput : public UnzipOutput {
 public:
  bool Write(const unsigned char* data, std::size_t n) override {
    bytes.insert(bytes.end(), data, data + n);
    return true;
  }
  std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& stream, DecodeStatus* status) {
  VectorInput in(stream);
  VectorOutput out;
  *status = Deflate64Decoder().Inflate(in, out, true);
  return out.bytes;
}

std::vector<std::uint8_t> Random(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = static_cast<std::uint8_t>(gen());
  return v;
}

// Text-like data with repeats near and far (beyond deflate's 32 KiB window).
std::vector<std::uint8_t> Text(std::size_t n) {
  std::vector<std::uint8_t> v;
  const auto block = Random(40000, 7);
  std::mt19937 gen(3);
  const char* words[] = {"alpha ", "beta ", "gamma\n", "delta, ", "epsilon "};
  while (v.size() < n) {
    if (gen() % 5 == 0) {
      const std::size_t start = gen() % 30000;
      v.insert(v.end(), block.begin() + start, block.begin() + start + 3000);
    } else {
      const char* w = words[gen() % 5];
      v.insert(v.end(), w, w + std::strlen(w));
    }
  }
  v.resize(n);
  return v;
}

struct Case {
  const char* name;
  std::vector<std::uint8_t> data;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"one byte", {42}});
  cases.push_back({"text", Text(300000)});
  cases.push_back({"random", Random(200000, 1)});
  cases.push_back({"long run", std::vector<std::uint8_t>(3 << 20, 0)});  // lengths past 258 (code 285)
  auto far = Random(60000, 2);
  far.insert(far.end(), far.begin(), far.end());  // matches at distance 60,000 (codes 30/31)
  cases.push_back({"far repeat", far});
  return cases;
}

TEST(Deflate64Encoder, RoundTripsThroughOurDecoderAtEveryKindOfInput) {
  for (const auto& c : Cases()) {
    for (int level : {1, 5, 9}) {
      std::vector<std::uint8_t> stream;
      zipkit::Deflate64EncodeChunk(level, {}, c.data, true, &stream);
      DecodeStatus status;
      EXPECT_EQ(Decode(stream, &status), c.data) << c.name << " level " << level;
      EXPECT_EQ(status, DecodeStatus::Ok) << c.name << " level " << level;
    }
  }
}

TEST(Deflate64Encoder, UsesTheLargeWindowAndLongLengths) {
  // 60,000 random bytes twice: only a 64 KiB window finds the repeat.
  auto far = Random(60000, 2);
  far.insert(far.end(), far.begin(), far.end());
  std::vector<std::uint8_t> stream;
  zipkit::Deflate64EncodeChunk(6, {}, far, true, &stream);
  EXPECT_LT(stream.size(), 62000u);
  std::vector<std::uint8_t> zeros(1 << 20, 0), runStream;
  zipkit::Deflate64EncodeChunk(6, {}, zeros, true, &runStream);
  EXPECT_LT(runStream.size(), 600u);  // a few hundred bytes, not the ~2 KiB that 258-byte matches take
}

TEST(Deflate64Encoder, ChunksPrimedWithHistoryJoinIntoOneStream) {
  const auto data = Text(700000);
  const std::size_t cuts[] = {0, 250000, 250001, 700000};
  std::vector<std::uint8_t> joined;
  for (int i = 0; i < 3; ++i) {
    const std::size_t from = cuts[i], to = cuts[i + 1];
    const std::size_t h = std::min<std::size_t>(from, zipkit::kDeflate64Window);
    zipkit::Deflate64EncodeChunk(6, {data.data() + from - h, h}, {data.data() + from, to - from}, i == 2, &joined);
  }
  DecodeStatus status;
  EXPECT_EQ(Decode(joined, &status), data);
  EXPECT_EQ(status, DecodeStatus::Ok);
  // The history is what makes the later chunks small: without it they compress worse.
  std::vector<std::uint8_t> unprimed;
  zipkit::Deflate64EncodeChunk(6, {}, {data.data() + 250001, 450000}, true, &unprimed);
  std::vector<std::uint8_t> primed;
  zipkit::Deflate64EncodeChunk(6, {data.data() + 250001 - 65536, 65536}, {data.data() + 250001, 450000}, true, &primed);
  EXPECT_LT(primed.size(), unprimed.size());
}

// A thread keeps its match tables from one chunk to the next without clearing them: what it encoded
// before (longer inputs, the same bytes, a history given as a separate copy) must change nothing of the
// output, which has to equal that of a thread that never encoded anything.
TEST(Deflate64Encoder, WhatAThreadEncodedBeforeLeavesNoTrace) {
  const auto text = Text(1 << 20);
  const auto zeros = std::vector<std::uint8_t>(3 << 20, 0);
  const std::vector<std::uint8_t> history(text.begin(), text.begin() + 65536);  // not in front of the data
  struct Job {
    std::span<const std::uint8_t> history, data;
    std::vector<std::uint8_t> expected;  // the data with its history, when it has one
  };
  std::vector<Job> jobs = {
      {{}, zeros, zeros},
      {{}, {zeros.data(), 5000}, {zeros.begin(), zeros.begin() + 5000}},
      {{}, text, text},
      {{text.data(), 65536}, {text.data() + 65536, 200000}, {text.begin(), text.begin() + 265536}},
      {history, {text.data() + 65536, 70000}, {text.begin(), text.begin() + 135536}},
      {{}, {text.data() + 1000, 300}, {text.begin() + 1000, text.begin() + 1300}},
  };
  auto encode = [](const Job& job) {
    std::vector<std::uint8_t> stream;
    // A history stream first: a stored block of it, so the decoder holds the window the chunk refers to.
    if (!job.history.empty()) zipkit::Deflate64EncodeChunk(1, {}, job.history, false, &stream);
    zipkit::Deflate64EncodeChunk(6, job.history, job.data, true, &stream);
    return stream;
  };
  std::vector<std::vector<std::uint8_t>> fresh;
  for (const Job& job : jobs) std::thread([&] { fresh.push_back(encode(job)); }).join();
  std::thread([&] {
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t i = 0; i < jobs.size(); ++i) {
        const auto stream = encode(jobs[i]);
        EXPECT_EQ(stream, fresh[i]) << "job " << i << " pass " << pass;
        DecodeStatus status;
        EXPECT_EQ(Decode(stream, &status), jobs[i].expected) << "job " << i;
        EXPECT_EQ(status, DecodeStatus::Ok) << "job " << i;
      }
  }).join();
}

}  // namespace
