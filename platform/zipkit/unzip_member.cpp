#include "platform/zipkit/unzip_member.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/zipkit/old_methods.h"
#include "platform/zipkit/zip_crypto.h"
#include "platform/zipkit/zip_result.h"

namespace {

using zipfmt::CentralEntry;

constexpr std::size_t kChunk = 256 * 1024;

// One input and one output buffer per thread, reused by every member: most members are small, and
// clearing fresh buffers for each would cost more than decoding them. Each is written before it is
// read, so neither is cleared even once.
unsigned char* InputBuffer() {
  thread_local const std::unique_ptr<unsigned char[]> buffer = std::make_unique_for_overwrite<unsigned char[]>(kChunk);
  return buffer.get();
}
unsigned char* OutputBuffer() {
  thread_local const std::unique_ptr<unsigned char[]> buffer = std::make_unique_for_overwrite<unsigned char[]>(kChunk);
  return buffer.get();
}

// The member's stored bytes, decrypted as they are read.
class MemberInput : public UnzipInput {
 public:
  MemberInput(const zipfmt::ZipSource& source, std::uint64_t offset, std::uint64_t length,
              const std::atomic<bool>* cancel)
      : source_(source), offset_(offset), left_(length), cancel_(cancel), buffer_(InputBuffer()) {}

  void UseZipCrypto(zipcrypto::ZipCryptoKeys* keys) { zipCrypto_ = keys; }
  void UseAes(zipcrypto::WinZipAes* aes) { aes_ = aes; }

  bool Next(const unsigned char** data, std::size_t* n) override {
    if (left_ == 0 || failed_) return false;
    if (cancel_ && cancel_->load(std::memory_order_relaxed)) {
      cancelled_ = true;
      return false;
    }
    std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left_, kChunk));
    // Plain bytes the source holds already are decoded where they lie; decryption needs its own copy.
    const unsigned char* held = zipCrypto_ || aes_ ? nullptr : source_.View(offset_, take);
    if (held) {
      *data = held;
    } else {
      if (!source_.ReadAt(offset_, buffer_, take)) {
        failed_ = true;
        return false;
      }
      if (zipCrypto_) zipCrypto_->Decrypt(buffer_, take);
      if (aes_) aes_->Decrypt(buffer_, take);
      *data = buffer_;
    }
    offset_ += take;
    left_ -= take;
    *n = take;
    return true;
  }
  bool failed() const override { return failed_; }
  bool cancelled() const { return cancelled_; }
  // Reads what the decoder left (the AES code covers every stored byte).
  void Drain() {
    const unsigned char* d;
    std::size_t n;
    while (Next(&d, &n)) {
    }
  }

 private:
  const zipfmt::ZipSource& source_;
  std::uint64_t offset_, left_;
  const std::atomic<bool>* cancel_;
  unsigned char* const buffer_;
  zipcrypto::ZipCryptoKeys* zipCrypto_ = nullptr;
  zipcrypto::WinZipAes* aes_ = nullptr;
  bool failed_ = false;
  bool cancelled_ = false;
};

// Counts and checksums the plain bytes and refuses more than the member declares.
// Passes the decoded bytes on up to the size the directory gives, with their CRC. Bytes past that size
// are not passed on but still counted and checked, up to kSizeCheckReach more, so that a member whose
// size field alone is wrong can be told from damaged data.
class CheckedOutput : public UnzipOutput {
 public:
  static constexpr std::uint64_t kSizeCheckReach = std::uint64_t{1} << 30;

  CheckedOutput(UnzipOutput& sink, std::uint64_t limit)
      : sink_(sink), limit_(limit), reach_(std::min(limit, UINT64_MAX - kSizeCheckReach) + kSizeCheckReach) {}
  bool Write(const unsigned char* data, std::size_t n) override {
    if (n > reach_ - total_) return false;
    crc_ = crc32_gzip_refl(crc_, data, n);
    const std::uint64_t room = total_ < limit_ ? limit_ - total_ : 0;
    total_ += n;
    const auto passed = static_cast<std::size_t>(std::min<std::uint64_t>(n, room));
    if (passed > 0 && !sink_.Write(data, passed)) {
      sinkFailed_ = true;
      return false;
    }
    return true;
  }
  std::uint32_t crc() const { return crc_; }
  std::uint64_t total() const { return total_; }
  bool sinkFailed() const { return sinkFailed_; }

 private:
  UnzipOutput& sink_;
  std::uint64_t limit_;
  std::uint64_t reach_;
  std::uint64_t total_ = 0;
  std::uint32_t crc_ = 0;
  bool sinkFailed_ = false;
};

DecodeStatus Store(UnzipInput& in, UnzipOutput& out) {
  const unsigned char* d;
  std::size_t n;
  while (in.Next(&d, &n))
    if (!out.Write(d, n)) return DecodeStatus::OutputFailed;
  return in.failed() ? DecodeStatus::Truncated : DecodeStatus::Ok;
}

// One inflater per thread, reset for each member instead of built anew (its state is large).
inflate_state& ThreadInflater() {
  thread_local const std::unique_ptr<inflate_state> state = [] {
    auto made = std::make_unique<inflate_state>();
    isal_inflate_init(made.get());
    return made;
  }();
  return *state;
}

// The thread's inflater, reset for a new member whose first input is data[0..n).
inflate_state& FreshInflater(const unsigned char* data, std::size_t n) {
  inflate_state& state = ThreadInflater();
  isal_inflate_reset(&state);
  state.crc_flag = ISAL_DEFLATE;
  state.next_in = const_cast<unsigned char*>(data);
  state.avail_in = static_cast<std::uint32_t>(n);
  return state;
}

// A member whose stored bytes come in one piece and whose declared size fits the output buffer is
// decoded in one stateless call: the stepwise decoder first decodes into a buffer of its own and
// copies out, which for members of a few KiB is most of their output copied once more. Anything
// but a whole stream within the buffer (damage, a size field that lies) gives no status here and
// starts again stepwise, so that such members are told apart exactly as before.
std::optional<DecodeStatus> InflateAtOnce(const unsigned char* data, std::size_t n, UnzipOutput& out) {
  inflate_state& state = FreshInflater(data, n);
  unsigned char* const buffer = OutputBuffer();
  state.next_out = buffer;
  state.avail_out = static_cast<std::uint32_t>(kChunk);
  if (isal_inflate_stateless(&state) != ISAL_DECOMP_OK) return std::nullopt;
  return out.Write(buffer, kChunk - state.avail_out) ? DecodeStatus::Ok : DecodeStatus::OutputFailed;
}

// Raw deflate through ISA-L, which takes about six tenths of zlib's time on the same members.
DecodeStatus Inflate(UnzipInput& in, UnzipOutput& out, bool wholeFitsBuffer) {
  const unsigned char* first = nullptr;
  std::size_t firstSize = 0;
  if (wholeFitsBuffer) {
    if (!in.Next(&first, &firstSize)) return DecodeStatus::Truncated;
    if (const std::optional<DecodeStatus> status = InflateAtOnce(first, firstSize, out)) return *status;
  }
  inflate_state& state = FreshInflater(first, firstSize);
  unsigned char* const buffer = OutputBuffer();
  // A call that filled the buffer may have taken all the input and still hold output of its own: ask
  // the decoder again before asking for more input, which may have ended already.
  bool outputFull = false;
  for (;;) {
    if (state.avail_in == 0 && !outputFull) {
      const unsigned char* d;
      std::size_t n;
      if (!in.Next(&d, &n)) return DecodeStatus::Truncated;
      state.next_in = const_cast<unsigned char*>(d);
      state.avail_in = static_cast<std::uint32_t>(n);
    }
    state.next_out = buffer;
    state.avail_out = static_cast<std::uint32_t>(kChunk);
    const int rc = isal_inflate(&state);
    const std::size_t produced = kChunk - state.avail_out;
    outputFull = state.avail_out == 0;
    if (produced && !out.Write(buffer, produced)) return DecodeStatus::OutputFailed;
    if (rc < 0) return DecodeStatus::DataError;
    if (state.block_state == ISAL_BLOCK_FINISH) return DecodeStatus::Ok;
  }
}

DecodeStatus RunMethod(const CentralEntry& e, std::uint64_t stored, UnzipInput& in, UnzipOutput& out,
                       Deflate64Decoder* deflate64) {
  std::uint16_t method = e.RealMethod();
  switch (method) {
    case zipfmt::kMethodStore:
      return Store(in, out);
    case zipfmt::kMethodDeflate:
      return Inflate(in, out, stored <= kChunk && e.uncompressedSize <= kChunk);
    case zipfmt::kMethodDeflate64: {
      if (deflate64) return deflate64->Inflate(in, out, true);
      return Deflate64Decoder().Inflate(in, out, true);
    }
    case zipfmt::kMethodShrink:
      return Unshrink(in, out, e.uncompressedSize);
    case zipfmt::kMethodImplode:
      return Explode(in, out, e.uncompressedSize, (e.flags & 2) != 0, (e.flags & 4) != 0);
    default:
      return Unreduce(in, out, e.uncompressedSize, method - zipfmt::kMethodReduce1 + 1);
  }
}

}  // namespace

bool IsSupportedMethod(std::uint16_t method) {
  return method <= zipfmt::kMethodImplode || method == zipfmt::kMethodDeflate || method == zipfmt::kMethodDeflate64;
}

int DecodeMember(const MemberDecodeRequest& r) {
  const CentralEntry& e = *r.entry;
  if (e.IsEncrypted() && (e.flags & zipfmt::kFlagStrongEncryption)) return zipkit::kUnsupportedEncryption;
  if (e.method == zipfmt::kMethodAes && !e.hasAes) return zipkit::kUnsupportedEncryption;
  if (!IsSupportedMethod(e.RealMethod())) return zipkit::kUnknownMethod;
  std::uint64_t volume = 0;
  if (!r.source->VolumeStart(e.diskStart, &volume)) return zipkit::kNotFound;
  std::uint64_t headerPos = volume + e.localHeaderOffset;
  unsigned char fixed[zipfmt::kLocalHeaderSize];
  if (headerPos > r.source->Size() || !r.source->ReadAt(headerPos, fixed, sizeof fixed)) return zipkit::kTruncated;
  zipfmt::LocalHeader local;
  if (!zipfmt::ParseLocalHeader(fixed, &local)) return zipkit::kInvalid;
  std::uint64_t dataPos = headerPos + sizeof fixed + local.nameLength + local.extraLength;
  std::uint64_t stored = e.compressedSize;
  if (dataPos > r.source->Size() || stored > r.source->Size() - dataPos) return zipkit::kTruncated;

  std::optional<zipcrypto::ZipCryptoKeys> zipCrypto;
  std::unique_ptr<zipcrypto::WinZipAes> aes;
  bool classic = e.IsEncrypted() && !e.hasAes;
  if (e.IsEncrypted()) {
    if (!r.havePassword) return zipkit::kBadPassword;
    if (e.hasAes) {
      std::size_t saltLen = zipcrypto::AesSaltLength(e.aes.strength);
      if (!saltLen) return zipkit::kUnsupportedEncryption;
      std::size_t overhead = saltLen + zipcrypto::kAesVerifierSize + zipcrypto::kAesMacSize;
      if (stored < overhead) return zipkit::kInvalid;
      unsigned char head[16 + zipcrypto::kAesVerifierSize];
      if (!r.source->ReadAt(dataPos, head, saltLen + zipcrypto::kAesVerifierSize)) return zipkit::kTruncated;
      aes = std::make_unique<zipcrypto::WinZipAes>();
      if (!aes->InitDecrypt(r.password, e.aes.strength, head, head + saltLen)) return zipkit::kBadPassword;
      dataPos += saltLen + zipcrypto::kAesVerifierSize;
      stored -= overhead;
    } else {
      if (stored < zipcrypto::kZipCryptoHeaderSize) return zipkit::kInvalid;
      unsigned char head[zipcrypto::kZipCryptoHeaderSize];
      if (!r.source->ReadAt(dataPos, head, sizeof head)) return zipkit::kTruncated;
      zipCrypto.emplace(r.password);
      // Writers with a data descriptor check against the time, the others against the CRC.
      if (!zipCrypto->CheckHeader(head, static_cast<std::uint8_t>(e.crc32 >> 24)) &&
          head[zipcrypto::kZipCryptoHeaderSize - 1] != static_cast<std::uint8_t>(local.dosTime >> 8))
        return zipkit::kBadPassword;
      dataPos += sizeof head;
      stored -= sizeof head;
    }
  }

  MemberInput in(*r.source, dataPos, stored, r.cancel);
  if (zipCrypto) in.UseZipCrypto(&*zipCrypto);
  if (aes) in.UseAes(aes.get());
  CheckedOutput out(*r.out, e.uncompressedSize);
  DecodeStatus status = RunMethod(e, stored, in, out, r.deflate64);
  if (in.cancelled()) return zipkit::kStopped;
  if (out.sinkFailed()) return kMemberOutputFailed;
  if (in.failed()) return zipkit::kTruncated;
  if (aes) {
    in.Drain();
    if (in.failed()) return zipkit::kTruncated;
    unsigned char mac[zipcrypto::kAesMacSize];
    if (!r.source->ReadAt(dataPos + stored, mac, sizeof mac)) return zipkit::kTruncated;
    // The verifier matched, so the password is right: a code that fails is damage.
    if (!aes->CheckMac(mac)) return zipkit::kBadCrc;
  }
  bool crcOk = (e.hasAes && e.aes.vendorVersion == 2) || out.crc() == e.crc32;
  if (status != DecodeStatus::Ok || !crcOk) return classic ? zipkit::kBadPassword : zipkit::kBadCrc;
  if (out.total() != e.uncompressedSize) return kMemberSizeDiffers;
  return 0;
}
