#include "platform/gztarkit/gzip_format.h"

#include "platform/safefs/regular_file.h"
#include "platform/winbase/byte_cursor.h"
#include "platform/winbase/latin1.h"
#include "platform/winbase/worker_pool.h"

#include <fcntl.h>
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

// Takes the decoder's output in pieces and hands each whole piece to the sink, in order. With a core
// to spare the sink runs on a second thread, so that writing overlaps decoding; a process on one
// core writes in turn. Without a sink the pieces are only decoded into (a test).
class PieceWriter {
 public:
  PieceWriter(const ByteSink& sink) : sink_(sink) {
    if (sink_ && UsableCores() > 1)
      pool_ = std::make_unique<Pool>(1, ResultOrder::Submission, [this](Piece& piece) {
        // Once the sink has refused a piece it sees no more: its error stands.
        piece.written = !refused_ && sink_(piece.bytes.data(), piece.size);
        refused_ = !piece.written;
        return std::move(piece);
      });
    current_.bytes.resize(kPiece);
  }
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;

  unsigned char* Space() { return current_.bytes.data() + current_.size; }
  std::size_t SpaceLeft() const { return kPiece - current_.size; }
  // Counts bytes decoded into Space(); false once the sink has refused a piece.
  bool Add(std::size_t n) {
    current_.size += n;
    return current_.size < kPiece ? !failed_ : PassOn();
  }
  // Hands on what is left and waits for every piece; false when the sink refused one.
  bool Finish() {
    if (current_.size > 0 && !PassOn()) return false;
    Piece done;
    while (pool_ && pool_->InFlight() > 0 && pool_->Take(&done, Pool::kWaitForever)) failed_ = failed_ || !done.written;
    return !failed_;
  }

 private:
  struct Piece {
    std::vector<unsigned char> bytes;
    std::size_t size = 0;
    bool written = true;
  };
  using Pool = WorkerPool<Piece, Piece>;

  bool PassOn() {
    if (!pool_) {
      failed_ = failed_ || (sink_ && !sink_(current_.bytes.data(), current_.size));
      current_.size = 0;
      return !failed_;
    }
    pool_->Submit(std::move(current_));
    current_ = Piece{};
    if (pool_->InFlight() >= kPiecesAhead) {
      // The oldest piece's buffer is reused for the next one.
      pool_->Take(&current_, Pool::kWaitForever);
      failed_ = failed_ || !current_.written;
      current_.size = 0;
    }
    current_.bytes.resize(kPiece);
    return !failed_;
  }

  const ByteSink& sink_;
  Piece current_;
  bool failed_ = false;         // the caller's view: a piece was refused
  bool refused_ = false;        // the writing thread's own
  std::unique_ptr<Pool> pool_;  // last: its thread ends before what it uses goes
};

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

int InflateGzipFile(const std::string& path, const ByteSink& sink, const std::function<bool(int)>& progress,
                    GzipTotals* totals) {
  GzipTotals local;
  GzipTotals& sum = totals ? *totals : local;
  sum = GzipTotals{};
  safefs::UniqueFd fd;
  if (const int opened = OpenInput(path, fd)) return opened;
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0) return kCannotOpen;
  const std::uint64_t fileSize = static_cast<std::uint64_t>(info.st_size);

  // The decoder parses each member's header and checks its trailer (CRC-32 and length) itself.
  const auto state = std::make_unique<inflate_state>();
  isal_inflate_init(state.get());
  std::vector<unsigned char> in(kChunk);
  PieceWriter out(sink);
  std::uint64_t consumed = 0;      // file bytes handed to the decoder so far
  std::uint64_t memberLength = 0;  // the decoder counts in 32 bits only
  bool inMember = false;           // a member has begun and not yet ended
  int lastPercent = -1;
  // A call that filled the output may have taken all the input and still hold output of its own:
  // the decoder is asked again before the file is read on, which may have ended already.
  bool outputFull = false;
  for (;;) {
    if (state->avail_in == 0 && !outputFull) {
      const ssize_t got = read(fd.Get(), in.data(), in.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return kCannotOpen;
      if (got == 0) break;
      state->next_in = in.data();
      state->avail_in = static_cast<std::uint32_t>(got);
      consumed += static_cast<std::uint64_t>(got);
      const int percent = fileSize ? static_cast<int>(consumed * 100 / fileSize) : 100;
      if (progress && percent != lastPercent && !progress(percent)) return kCancelled;
      lastPercent = percent;
    }
    if (!inMember) {
      // Between members: another member must begin with the magic; anything else ends the data.
      if (state->avail_in < 2) {
        // One lone byte at the very end is trailing data; otherwise fetch more for the check.
        unsigned char next = 0;
        const ssize_t more = read(fd.Get(), &next, 1);
        if (more <= 0) break;
        std::memmove(in.data(), state->next_in, state->avail_in);
        in[state->avail_in] = next;
        state->next_in = in.data();
        state->avail_in += 1;
        consumed += 1;
      }
      if (state->next_in[0] != kId1 || state->next_in[1] != kId2) {
        if (sum.members == 0) return kInvalid;
        break;
      }
      inMember = true;
      memberLength = 0;
      std::uint8_t* const nextIn = state->next_in;
      const std::uint32_t availIn = state->avail_in;
      isal_inflate_reset(state.get());
      state->next_in = nextIn;
      state->avail_in = availIn;
      state->crc_flag = ISAL_GZIP;
    }
    state->next_out = out.Space();
    state->avail_out = static_cast<std::uint32_t>(out.SpaceLeft());
    const int status = isal_inflate(state.get());
    const std::size_t produced = out.SpaceLeft() - state->avail_out;
    outputFull = state->avail_out == 0;
    memberLength += produced;
    sum.originalSize += produced;
    if (!out.Add(produced)) return kCannotCreate;
    if (status == ISAL_INCORRECT_CHECKSUM) {
      // The trailer's CRC-32 or length; a bad header checksum is a damaged header.
      return state->block_state == ISAL_CHECKSUM_CHECK || state->block_state == ISAL_BLOCK_FINISH ? kBadCrc : kInvalid;
    }
    if (status < 0) return kInvalid;
    if (state->block_state == ISAL_BLOCK_FINISH) {
      inMember = false;
      ++sum.members;
      sum.crc = static_cast<std::uint32_t>(crc32_combine64(sum.crc, state->crc, static_cast<z_off64_t>(memberLength)));
    }
  }
  if (inMember || sum.members == 0) return kTruncated;
  return out.Finish() ? kOk : kCannotCreate;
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
