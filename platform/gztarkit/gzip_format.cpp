#include "platform/gztarkit/gzip_format.h"

#include "platform/gztarkit/inflate_ahead.h"
#include "platform/safefs/regular_file.h"
#include "platform/winbase/byte_cursor.h"
#include "platform/winbase/latin1.h"
#include "platform/winbase/worker_pool.h"

#include <fcntl.h>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace gtkit {
namespace {

constexpr unsigned char kId1 = 0x1f, kId2 = 0x8b;
constexpr std::uint8_t kFlagHcrc = 0x02, kFlagExtra = 0x04, kFlagName = 0x08, kFlagComment = 0x10;
constexpr std::size_t kChunk = 1 << 16;
// Decoded bytes go to the sink in pieces this large; a few more wait while the next ones are decoded.
constexpr std::size_t kPiece = 1 << 18;
constexpr std::size_t kPiecesAhead = 4;
// A name or comment longer than this is not a header we accept; it bounds the probe's read.
constexpr std::size_t kHeaderLimit = 1 << 20;
// A test of a file this large decodes its second half on a second thread, when there is a core to spare.
constexpr std::uint64_t kAheadFrom = 1 << 20;
constexpr std::size_t kWindow = ISAL_DEF_HIST_SIZE;  // how far deflate reaches back

// Finds the zero that ends a text field starting at pos; false when the bytes end first.
bool ZeroTerminated(const unsigned char* data, std::size_t size, std::size_t pos, std::size_t& end) {
  const void* zero = pos < size ? std::memchr(data + pos, 0, size - pos) : nullptr;
  if (zero == nullptr) return false;
  end = static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - data);
  return true;
}

// kOk with the file open; a FIFO or device is refused before anything waits on it.
int OpenInput(const std::string& path, safefs::UniqueFd& fd) {
  switch (safefs::OpenRegularFile(path, &fd)) {
    case safefs::InputOpen::Opened:
      return kOk;
    case safefs::InputOpen::Missing:
      return kNotFound;
    default:
      return kCannotOpen;
  }
}

// Reads up to size bytes at offset; the count read, or -1.
ssize_t ReadAt(int fd, unsigned char* data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Takes the decoder's output in pieces, checks each member's CRC-32 against its trailer and hands each
// whole piece to the sink, in order. With a core to spare the checking and the writing run on a second
// thread, overlapping the decoding of the next piece; a process on one core does them in turn. Without
// a sink the pieces are only checked (a test), in turn: the checksum alone saves less than handing each
// piece to another core costs the decoder, whose next piece is then no longer in its cache.
class PieceWriter {
 public:
  explicit PieceWriter(const ByteSink& sink) : sink_(sink) {
    if (const unsigned threads = WorkerThreads(WorkerRole::Overlap); sink_ && threads > 0)
      pool_ = std::make_unique<Pool>(threads, ResultOrder::Submission, [this](Piece& piece) {
        Check(piece);
        return std::move(piece);
      });
    current_.bytes = std::make_unique_for_overwrite<unsigned char[]>(kPiece);
  }
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;

  unsigned char* Space() { return current_.bytes.get() + current_.size; }
  std::size_t SpaceLeft() const { return kPiece - current_.size; }
  // Counts bytes decoded into Space(); false once a piece has failed (Finish tells how).
  bool Add(std::size_t n) {
    current_.size += n;
    return current_.size < kPiece ? failure_ == kOk : PassOn();
  }
  // The member decoded so far ends here; its trailer says its CRC-32 is crc.
  void EndMember(std::uint32_t crc) { current_.ends.push_back({current_.size, crc}); }

  // Without a sink only, where the pieces are checked in turn in the one buffer: the last n bytes added,
  // from the piece before where the current one has not reached yet; false when they are not all held.
  bool Recent(std::size_t n, std::vector<unsigned char>& bytes) const {
    const std::size_t behind = previousSize_ > current_.size ? previousSize_ - current_.size : 0;
    if (pool_ || n > current_.size + behind) return false;
    const std::size_t fromBehind = n > current_.size ? n - current_.size : 0;
    const unsigned char* held = current_.bytes.get();
    bytes.assign(held + (previousSize_ - fromBehind), held + previousSize_);
    bytes.insert(bytes.end(), held + (current_.size - (n - fromBehind)), held + current_.size);
    return true;
  }
  // Adds bytes decoded elsewhere; false as Add.
  bool AddBytes(const unsigned char* data, std::size_t size) {
    while (size > 0) {
      const std::size_t n = std::min(size, SpaceLeft());
      std::memcpy(Space(), data, n);
      data += n;
      size -= n;
      if (!Add(n)) return false;
    }
    return failure_ == kOk;
  }
  // Without a sink only: length bytes decoded and checked elsewhere, whose CRC-32 is crc, follow.
  bool AddChecked(std::uint32_t crc, std::uint64_t length) {
    if (!PassOn()) return false;
    crc_ = static_cast<std::uint32_t>(crc32_combine64(crc_, crc, static_cast<z_off64_t>(length)));
    previousSize_ = 0;
    return true;
  }
  // Hands on what is left and waits for every piece: kOk, or the first failure in the data's order
  // (kBadCrc, or kCannotCreate when the sink refused a piece).
  int Finish() {
    if (current_.size > 0 || !current_.ends.empty()) PassOn();
    Piece done;
    while (pool_ && pool_->InFlight() > 0 && pool_->Take(&done, Pool::kWaitForever)) Note(done);
    return failure_;
  }

 private:
  struct MemberEnd {
    std::size_t at;
    std::uint32_t crc;
  };
  struct Piece {
    // Written by the decoder before it is read, so never cleared; a piece's storage goes from one
    // piece to the next.
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size = 0;
    std::vector<MemberEnd> ends;
    int outcome = kOk;
  };
  using Pool = WorkerPool<Piece, Piece>;

  // Runs where the pieces are checked, one piece at a time. After a failure nothing more is written, so
  // the error the sink met is the one it keeps.
  void Check(Piece& piece) {
    if (stopped_) return;
    if (sink_ && piece.size > 0 && !sink_(piece.bytes.get(), piece.size)) {
      piece.outcome = kCannotCreate;
      stopped_ = true;
      return;
    }
    std::size_t from = 0;
    for (const MemberEnd& end : piece.ends) {
      const std::uint32_t crc = crc32_gzip_refl(crc_, piece.bytes.get() + from, end.at - from);
      crc_ = 0;
      from = end.at;
      if (crc != end.crc) {
        piece.outcome = kBadCrc;
        stopped_ = true;
        return;
      }
    }
    crc_ = crc32_gzip_refl(crc_, piece.bytes.get() + from, piece.size - from);
  }
  void Note(const Piece& piece) {
    if (failure_ == kOk) failure_ = piece.outcome;
  }

  bool PassOn() {
    if (!pool_) {
      Check(current_);
      Note(current_);
      previousSize_ = current_.size;
    } else {
      pool_->Submit(std::move(current_));
      current_ = Piece{};
      if (pool_->InFlight() >= kPiecesAhead) {
        // The oldest piece's buffer is reused for the next one.
        pool_->Take(&current_, Pool::kWaitForever);
        Note(current_);
      }
    }
    current_.size = 0;
    current_.ends.clear();
    current_.outcome = kOk;
    if (!current_.bytes) current_.bytes = std::make_unique_for_overwrite<unsigned char[]>(kPiece);
    return failure_ == kOk;
  }

  const ByteSink& sink_;
  Piece current_;
  int failure_ = kOk;      // the calling thread's view
  std::uint32_t crc_ = 0;  // of the member being checked; the checking side's own, as is stopped_
  bool stopped_ = false;
  std::size_t previousSize_ = 0;  // without a sink: the bytes of the piece checked last
  std::unique_ptr<Pool> pool_;    // last: its thread ends before what it uses goes
};

// The file read in pieces for the decoder, with room to hold a whole member header or trailer.
class FileInput {
 public:
  FileInput(int fd, std::uint64_t fileSize, const std::function<bool(int)>& progress, InflateAhead* ahead)
      : fd_(fd), fileSize_(fileSize), progress_(progress), ahead_(ahead), bytes_(kChunk) {}
  unsigned char* Data() { return bytes_.data() + pos_; }
  std::size_t Available() const { return end_ - pos_; }
  void Skip(std::size_t n) { pos_ += n; }
  // The reading stopped where the second decoder began.
  InflateAhead* AtAhead() const { return atAhead_ ? ahead_ : nullptr; }
  // Reads on until at least want bytes are held (fewer only at the end of the file, or, with
  // stopAtAhead, where the second decoder begins): kOk, kCannotOpen or kCancelled.
  int Fill(std::size_t want, bool stopAtAhead = false) {
    if (Available() >= want) return kOk;
    std::memmove(bytes_.data(), Data(), Available());
    end_ -= pos_;
    pos_ = 0;
    if (bytes_.size() < want) bytes_.resize(want);
    atAhead_ = false;
    while (end_ < want) {
      std::size_t room = bytes_.size() - end_;
      if (ahead_) {
        const std::uint64_t limit = ahead_->ReadLimit(consumed_, consumed_ + room);
        // Anywhere but inside the deflate data the second decoder's start is of no use.
        if (!stopAtAhead && limit < consumed_ + room) {
          ahead_->Release();
        } else if (limit == consumed_) {
          atAhead_ = true;
          break;
        } else {
          room = static_cast<std::size_t>(limit - consumed_);
        }
      }
      const ssize_t got = read(fd_, bytes_.data() + end_, room);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return kCannotOpen;
      if (got == 0) break;
      end_ += static_cast<std::size_t>(got);
      consumed_ += static_cast<std::uint64_t>(got);
      if (!Report(consumed_)) return kCancelled;
    }
    return kOk;
  }
  // Tells progress how far the file has been read; false when it asks to stop.
  bool Report(std::uint64_t offset) {
    const int percent = fileSize_ ? static_cast<int>(offset * 100 / fileSize_) : 100;
    if (progress_ && percent > lastPercent_ && !progress_(percent)) return false;
    lastPercent_ = std::max(lastPercent_, percent);
    return true;
  }
  // Goes on reading at offset, after what the second decoder read.
  int Seek(std::uint64_t offset) {
    if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return kCannotOpen;
    pos_ = end_ = 0;
    consumed_ = offset;
    return kOk;
  }

 private:
  const int fd_;
  const std::uint64_t fileSize_;
  const std::function<bool(int)>& progress_;
  InflateAhead* const ahead_;
  std::vector<unsigned char> bytes_;
  std::size_t pos_ = 0, end_ = 0;
  std::uint64_t consumed_ = 0;
  int lastPercent_ = -1;
  bool atAhead_ = false;
};

// The member's deflate data decoded.
struct MemberEnd {
  std::uint64_t length = 0;  // the trailer holds it modulo 2^32
  bool trailerRead = false;  // by the second decoder, which decoded the member's rest
  unsigned char trailer[8] = {};
};

// The reading stopped where the second decoder began: when the decoder stands between two blocks there,
// what the second decoder decoded from there follows, and the member's end (kOk with end.trailerRead)
// or its decoder, to go on with here (kOk with resumed). Else the decoding just goes on here.
int TakeOver(inflate_state& state, FileInput& in, PieceWriter& out, MemberEnd& end, bool& resumed) {
  InflateAhead& ahead = *in.AtAhead();
  std::vector<unsigned char> window;
  const bool betweenBlocks = (state.block_state == ISAL_BLOCK_NEW_HDR || state.block_state == ISAL_BLOCK_HDR) &&
                             state.read_in_length == 0 && state.tmp_in_size == 0;
  if (!betweenBlocks || !out.Recent(static_cast<std::size_t>(std::min<std::uint64_t>(end.length, kWindow)), window)) {
    ahead.Release();
    return kOk;
  }
  InflatedRest rest;
  const int joined = ahead.Join(
      window.data(), window.size(), [&in](std::uint64_t offset) { return in.Report(offset); }, rest);
  if (joined == kCancelled) return kCancelled;
  if (joined != kOk) return kOk;
  if (!out.AddBytes(rest.head, rest.headSize) || !out.AddChecked(rest.tailCrc, rest.tailLength)) return kCannotCreate;
  end.length += rest.headSize + rest.tailLength;
  if (rest.ended) {
    std::memcpy(end.trailer, rest.trailer, 8);
    end.trailerRead = true;
  } else {
    state = *rest.decoder;
    resumed = true;
  }
  const std::uint64_t next = rest.ended ? rest.next : rest.resumeAt;
  if (const int moved = in.Seek(next)) return moved;
  return in.Report(next) ? kOk : kCancelled;
}

// Decodes one member's deflate data, from the input's position to the byte after it; kOk, or the code
// to report.
int InflateMember(inflate_state& state, FileInput& in, PieceWriter& out, MemberEnd& end) {
  isal_inflate_reset(&state);
  state.crc_flag = ISAL_DEFLATE;  // the CRC-32 is checked where the pieces are written
  end = MemberEnd{};
  std::uint64_t& length = end.length;
  // A call that filled the output may have taken all the input and still hold output of its own: the
  // decoder is asked again before the file is read on, which may have ended already.
  bool outputFull = false;
  for (;;) {
    if (in.Available() == 0 && !outputFull) {
      if (const int filled = in.Fill(1, true)) return filled;
      bool resumed = false;
      if (in.Available() == 0 && in.AtAhead()) {
        if (const int taken = TakeOver(state, in, out, end, resumed)) return taken;
        if (end.trailerRead) return kOk;
        if (const int filled = in.Fill(1)) return filled;
      }
      // A decoder taken over may still hold output of its own where the file ends.
      if (in.Available() == 0 && !resumed) return kTruncated;
    }
    state.next_in = in.Data();
    state.avail_in = static_cast<std::uint32_t>(in.Available());
    state.next_out = out.Space();
    state.avail_out = static_cast<std::uint32_t>(out.SpaceLeft());
    const int status = isal_inflate(&state);
    in.Skip(in.Available() - state.avail_in);
    const std::size_t produced = out.SpaceLeft() - state.avail_out;
    outputFull = state.avail_out == 0;
    length += produced;
    if (!out.Add(produced)) return kCannotCreate;  // the writer's own failure is reported in its place
    if (status < 0) return kInvalid;
    if (state.block_state == ISAL_BLOCK_FINISH) break;
  }
  return kOk;
}

// The eight bytes after a member's deflate data. The decoder reads ahead in whole bytes and keeps those
// it did not use as bits: they come first.
int ReadTrailer(const inflate_state& state, FileInput& in, unsigned char* trailer) {
  const std::size_t have = HeldBytes(state.read_in, state.read_in_length, trailer);
  if (const int filled = in.Fill(8 - have)) return filled;
  if (in.Available() < 8 - have) return kTruncated;
  std::memcpy(trailer + have, in.Data(), 8 - have);
  in.Skip(8 - have);
  return kOk;
}

}  // namespace

int ParseGzipHeader(const unsigned char* data, std::size_t size, GzipHeader& header) {
  header = GzipHeader{};
  if (size < 10) {
    // Enough to refuse a file that plainly is not gzip, however short.
    if ((size >= 1 && data[0] != kId1) || (size >= 2 && data[1] != kId2)) return kInvalid;
    return kTruncated;
  }
  if (data[0] != kId1 || data[1] != kId2 || data[2] != 8 || (data[3] & 0xE0) != 0) return kInvalid;
  header.method = data[2];
  header.flags = data[3];
  header.mtime = Le32(data + 4);
  header.os = data[9];
  std::size_t pos = 10;
  if (header.flags & kFlagExtra) {
    if (size < pos + 2) return kTruncated;
    const std::size_t extra = data[pos] | static_cast<std::size_t>(data[pos + 1]) << 8;
    pos += 2 + extra;
    if (size < pos) return kTruncated;
  }
  std::size_t end = 0;
  if (header.flags & kFlagName) {
    if (!ZeroTerminated(data, size, pos, end)) return kTruncated;
    header.hasName = true;
    header.name = Latin1ToUtf8({reinterpret_cast<const char*>(data + pos), end - pos});
    pos = end + 1;
  }
  if (header.flags & kFlagComment) {
    if (!ZeroTerminated(data, size, pos, end)) return kTruncated;
    header.hasComment = true;
    header.comment = Latin1ToUtf8({reinterpret_cast<const char*>(data + pos), end - pos});
    pos = end + 1;
  }
  if (header.flags & kFlagHcrc) {
    if (size < pos + 2) return kTruncated;
    const std::uint32_t crc = crc32(0L, data, static_cast<uInt>(pos)) & 0xFFFF;
    if (crc != LoadLe16(data + pos)) return kInvalid;
    pos += 2;
  }
  header.size = pos;
  return kOk;
}

int ProbeGzipFile(const std::string& path, GzipProbe& probe) {
  probe = GzipProbe{};
  safefs::UniqueFd fd;
  if (const int opened = OpenInput(path, fd)) return opened;
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0) return kCannotOpen;
  probe.fileSize = static_cast<std::uint64_t>(info.st_size);
  // Every file the engine opens is probed, so a small first read decides most of them; only a header
  // with long texts needs more.
  int parsed = kTruncated;
  std::vector<unsigned char> head;
  for (std::size_t want : {kChunk, kHeaderLimit}) {
    head.resize(std::min<std::uint64_t>(probe.fileSize, want));
    const ssize_t got = ReadAt(fd.Get(), head.data(), head.size(), 0);
    if (got < 0) return kCannotOpen;
    parsed = ParseGzipHeader(head.data(), static_cast<std::size_t>(got), probe.header);
    if (parsed != kTruncated || head.size() == probe.fileSize) break;
  }
  if (parsed != kOk) return parsed == kTruncated && head.size() == kHeaderLimit ? kInvalid : parsed;
  // The smallest member is its header, two bytes of empty deflate data and the trailer.
  if (probe.fileSize < probe.header.size + 8) return kTruncated;
  unsigned char trailer[8];
  if (ReadAt(fd.Get(), trailer, 8, static_cast<off_t>(probe.fileSize - 8)) != 8) return kCannotOpen;
  probe.trailerCrc = Le32(trailer);
  probe.trailerSize = Le32(trailer + 4);
  return kOk;
}

namespace {

// Decodes the file from its start; ahead, when given, decodes a member's second half.
int InflateFrom(int fd, std::uint64_t fileSize, const ByteSink& sink, const std::function<bool(int)>& progress,
                InflateAhead* ahead, GzipTotals& sum) {
  sum = GzipTotals{};
  const auto state = std::make_unique<inflate_state>();
  isal_inflate_init(state.get());
  FileInput in(fd, fileSize, progress, ahead);
  PieceWriter out(sink);
  // A failure the decoder meets comes after every byte already handed on, whose checks come first; a
  // stop asked for is at once.
  auto failed = [&out](int code) {
    const int earlier = code == kCancelled ? kOk : out.Finish();
    return earlier != kOk ? earlier : code;
  };
  for (;;) {
    // Between members: another member must begin with the magic; anything else ends the data.
    if (const int filled = in.Fill(2)) return failed(filled);
    if (in.Available() < 2) break;
    if (in.Data()[0] != kId1 || in.Data()[1] != kId2) {
      if (sum.members == 0) return kInvalid;
      break;
    }
    GzipHeader header;
    int parsed = ParseGzipHeader(in.Data(), in.Available(), header);
    // A header longer than what is held is read on, doubling, up to the limit a header may take.
    while (parsed == kTruncated && in.Available() <= kHeaderLimit) {
      const std::size_t held = in.Available();
      if (const int filled = in.Fill(std::min(2 * held, kHeaderLimit + 1))) return failed(filled);
      if (in.Available() == held) break;
      parsed = ParseGzipHeader(in.Data(), in.Available(), header);
    }
    if (parsed == kTruncated && in.Available() > kHeaderLimit) parsed = kInvalid;
    if (parsed != kOk) return failed(parsed);
    in.Skip(header.size);

    MemberEnd end;
    if (const int decoded = InflateMember(*state, in, out, end)) return failed(decoded);
    if (!end.trailerRead)
      if (const int read = ReadTrailer(*state, in, end.trailer)) return failed(read);
    const unsigned char* trailer = end.trailer;
    if (Le32(trailer + 4) != static_cast<std::uint32_t>(end.length)) return failed(kBadCrc);
    out.EndMember(Le32(trailer));
    ++sum.members;
    sum.originalSize += end.length;
    sum.crc = static_cast<std::uint32_t>(crc32_combine64(sum.crc, Le32(trailer), static_cast<z_off64_t>(end.length)));
  }
  if (sum.members == 0) return kTruncated;
  return out.Finish();
}

}  // namespace

int InflateGzipFile(const std::string& path, const ByteSink& sink, const std::function<bool(int)>& progress,
                    GzipTotals* totals) {
  GzipTotals local;
  GzipTotals& sum = totals ? *totals : local;
  sum = GzipTotals{};
  safefs::UniqueFd fd;
  if (const int opened = OpenInput(path, fd)) return opened;
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0) return kCannotOpen;
  const auto fileSize = static_cast<std::uint64_t>(info.st_size);
  // Only a test: written bytes must come in order, and the second half would have to wait in memory.
  if (sink || fileSize < kAheadFrom || WorkerThreads(WorkerRole::Overlap) == 0)
    return InflateFrom(fd.Get(), fileSize, sink, progress, nullptr, sum);
  int shown = -1;
  std::function<bool(int)> showing;
  if (progress)
    showing = [&](int percent) {
      shown = std::max(shown, percent);
      return progress(percent);
    };
  int result = kOk;
  bool delivered = false;
  {
    InflateAhead ahead(fd.Get(), fileSize / 2);
    result = InflateFrom(fd.Get(), fileSize, sink, showing, &ahead, sum);
    delivered = ahead.Delivered();
  }
  if (result == kOk || result == kCancelled || !delivered) return result;
  // A failure is found again decoding in turn, so that no verdict rests on the second decoder; the
  // progress shown does not go back meanwhile.
  if (lseek(fd.Get(), 0, SEEK_SET) != 0) return kCannotOpen;
  std::function<bool(int)> again;
  if (progress) again = [&](int percent) { return progress(std::max(percent, shown)); };
  return InflateFrom(fd.Get(), fileSize, sink, again, nullptr, sum);
}

int WriteGzipMember(int sourceFd, const ByteSink& out, const GzipWriteOptions& options,
                    const std::function<bool(int)>& progress) {
  struct stat info {};
  const std::uint64_t total = fstat(sourceFd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  z_stream stream{};
  const int level = options.level < 0 ? Z_DEFAULT_COMPRESSION : std::min(options.level, 9);
  if (deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return kOutOfMemory;
  struct Ender {
    z_stream* s;
    ~Ender() { deflateEnd(s); }
  } ender{&stream};

  std::string name = Utf8ToLatin1OrAsIs(options.name);
  std::string comment = Utf8ToLatin1OrAsIs(options.comment);
  gz_header header{};
  header.time = options.mtime;
  header.os = 3;  // Unix
  if (!name.empty()) header.name = reinterpret_cast<Bytef*>(name.data());
  if (!comment.empty()) header.comment = reinterpret_cast<Bytef*>(comment.data());
  if (deflateSetHeader(&stream, &header) != Z_OK) return kInvalid;

  std::vector<unsigned char> in(kChunk), buffer(kChunk);
  std::uint64_t done = 0;
  int flush = Z_NO_FLUSH;
  do {
    const ssize_t got = read(sourceFd, in.data(), in.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return kCannotOpen;
    flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
    done += static_cast<std::uint64_t>(got);
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(got);
    do {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      deflate(&stream, flush);
      const std::size_t produced = buffer.size() - stream.avail_out;
      if (produced > 0 && !out(buffer.data(), produced)) return kCannotCreate;
    } while (stream.avail_out == 0);
    if (progress && !progress(total ? static_cast<int>(done * 100 / total) : 100)) return kCancelled;
  } while (flush != Z_FINISH);
  return kOk;
}

}  // namespace gtkit
