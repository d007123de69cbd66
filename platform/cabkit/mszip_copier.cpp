#include "platform/cabkit/mszip_copier.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <variant>

#include "platform/cabkit/mszip_block_reader.h"
#include "platform/safefs/full_io.h"
#include "platform/winbase/worker_pool.h"

namespace cabkit {
namespace {

// Blocks alive at most (1 MiB of contents, and their data while they are decoded, the blocks of the
// members in hand and those the writer has yet to write), half of them for members not given yet; a
// member that waits for blocks gets a run more only once nothing else can free one. Four decoders
// keep ahead of any disk with that much.
constexpr std::size_t kWindow = 32;
constexpr std::size_t kAhead = kWindow / 2;
// Blocks a worker reads and inflates in one go.
constexpr std::size_t kRun = 4;
// Pieces the writer is handed at least, unless the caller waits for it or the window is full, so that
// it is woken seldom. A run takes every piece pending: the writer frees each block as it writes it, so
// a long run holds no room from the decoders, while one cut short leaves the writer idle until the
// caller, busy making files, comes back for its result and hands it the next.
constexpr std::size_t kWriteRun = 16;

constexpr std::size_t kNone = SIZE_MAX;
constexpr std::uint64_t kNowhere = UINT64_MAX;

// The blocks alive, and the buffers of those gone, handed to the next ones: a block's contents and
// data then take memory once for the whole copy instead of in each worker's heap, and are not
// cleared before every inflate.
class BlockMemory {
 public:
  std::atomic<std::size_t> alive{0};

  std::vector<std::uint8_t> TakeContents() { return Take(spareContents_); }
  std::vector<std::uint8_t> TakeData() { return Take(spareData_); }
  void GiveContents(std::vector<std::uint8_t>& buffer) { Give(spareContents_, buffer); }
  void GiveData(std::vector<std::uint8_t>& buffer) { Give(spareData_, buffer); }

 private:
  std::vector<std::uint8_t> Take(std::vector<std::vector<std::uint8_t>>& spare) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (spare.empty()) return {};
    std::vector<std::uint8_t> buffer = std::move(spare.back());
    spare.pop_back();
    return buffer;
  }
  void Give(std::vector<std::vector<std::uint8_t>>& spare, std::vector<std::uint8_t>& buffer) {
    if (buffer.capacity() != 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (spare.size() < kWindow) spare.push_back(std::move(buffer));
    }
    std::vector<std::uint8_t>().swap(buffer);
  }

  std::mutex mutex_;
  std::vector<std::vector<std::uint8_t>> spareContents_, spareData_;
};

// A block of a folder, from its header to the last write of its contents.
struct Block {
  explicit Block(BlockMemory& memory) : memory(memory) { ++memory.alive; }
  ~Block() {
    memory.GiveContents(contents);
    memory.GiveData(input.data);
    --memory.alive;
  }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;

  // Read: its header only. Dependent: it did not inflate alone (its data is kept for a second try).
  enum class State { Read, Decoded, Dependent, Damaged } state = State::Read;
  BlockInput input;
  std::vector<std::uint8_t> contents;
  const char* damage = nullptr;
  BlockMemory& memory;

  std::uint64_t End() const { return input.start + input.contentSize; }
};
using BlockPtr = std::shared_ptr<Block>;

// Blocks of one folder to read and inflate alone; or, from a dependent one on, to make final in order
// with the history before them.
struct DecodeRun {
  std::size_t folder = 0;
  std::uint64_t generation = 0;
  std::vector<BlockPtr> blocks;
};
struct ResolveRun {
  std::size_t folder = 0;
  std::uint64_t generation = 0;
  std::vector<std::uint8_t> history;
  std::vector<BlockPtr> blocks;
};

// A member's bytes from a final block, in its turn; or the end of a member that failed, whose file is
// emptied.
struct Piece {
  std::size_t member = 0;  // its sequence number
  int descriptor = -1;
  std::shared_ptr<const Block> block;  // none: the member failed
  std::size_t from = 0, count = 0;
  bool last = false;
};
struct WriteRun {
  std::vector<Piece> pieces;
};
// How the members whose last piece was in a run came out: 0, the errno of a failed write, or
// kDiscarded for a member that failed before.
struct WriteEnd {
  std::size_t member = 0;
  int error = 0;
};
constexpr int kDiscarded = -1;
struct Written {
  std::vector<WriteEnd> ends;
};

using Task = std::variant<DecodeRun, ResolveRun, WriteRun>;
using Outcome = std::variant<DecodeRun, ResolveRun, Written>;

// Inflaters for the workers: one each, made when first wanted.
class Inflaters {
 public:
  std::unique_ptr<BlockInflater> Take() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!spare_.empty()) {
        auto inflater = std::move(spare_.back());
        spare_.pop_back();
        return inflater;
      }
    }
    return std::make_unique<BlockInflater>();
  }
  void Give(std::unique_ptr<BlockInflater> inflater) {
    std::lock_guard<std::mutex> lock(mutex_);
    spare_.push_back(std::move(inflater));
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<BlockInflater>> spare_;
};

void Damage(Block& block, const char* why) {
  block.state = Block::State::Damaged;
  block.damage = why;
  block.memory.GiveData(block.input.data);
}

void Decode(int fd, DecodeRun& run, Inflaters& inflaters) {
  std::unique_ptr<BlockInflater> inflater;
  for (const BlockPtr& block : run.blocks) {
    try {
      if (!inflater) inflater = inflaters.Take();
      block->input.data = block->memory.TakeData();
      block->contents = block->memory.TakeContents();
      if (!ReadBlockData(fd, block->input)) {
        Damage(*block, "the cabinet cannot be read");
      } else if (const char* damage = BlockInflater::CheckData(block->input)) {
        Damage(*block, damage);
      } else if (inflater->Inflate(block->input, {}, block->contents)) {
        block->state = Block::State::Decoded;
        block->memory.GiveData(block->input.data);
      } else {
        block->state = Block::State::Dependent;  // tried again in order
      }
    } catch (const std::exception&) {  // no memory left
      Damage(*block, "out of memory");
    }
  }
  if (inflater) inflaters.Give(std::move(inflater));
}

// The last 32 KiB of the contents so far, for the block after them.
void KeepHistory(std::vector<std::uint8_t>& history, const std::vector<std::uint8_t>& contents) {
  if (contents.size() >= kMszipFrame) history.clear();
  const std::size_t kept = std::min(contents.size(), kMszipFrame);
  history.insert(history.end(), contents.end() - static_cast<std::ptrdiff_t>(kept), contents.end());
  if (history.size() > kMszipFrame)
    history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(kMszipFrame));
}

// Stops at the first block that does not inflate with its history; the caller drops those after it.
void Resolve(ResolveRun& run, Inflaters& inflaters) {
  try {
    std::unique_ptr<BlockInflater> inflater = inflaters.Take();
    for (const BlockPtr& block : run.blocks) {
      if (block->state == Block::State::Dependent) {
        if (!inflater->Inflate(block->input, run.history, block->contents)) {
          Damage(*block, "the compressed data is damaged");
          break;
        }
        block->state = Block::State::Decoded;
        block->memory.GiveData(block->input.data);
      }
      KeepHistory(run.history, block->contents);
    }
    inflaters.Give(std::move(inflater));
  } catch (const std::exception&) {
    for (const BlockPtr& block : run.blocks) {
      if (block->state == Block::State::Dependent) {
        Damage(*block, "out of memory");
        break;
      }
    }
  }
}

Written Write(WriteRun& run) {
  Written written;
  std::size_t failed = kNone;
  for (Piece& piece : run.pieces) {
    if (piece.member == failed) continue;
    const int error = piece.block
                          ? safefs::WriteFully(piece.descriptor, piece.block->contents.data() + piece.from, piece.count)
                          : kDiscarded;
    if (error != 0) {
      // What the member took of the disk is given back before the members after it are written (its
      // file is discarded anyway, so an emptying that fails costs only that room).
      (void)!::ftruncate(piece.descriptor, 0);
      written.ends.push_back({piece.member, error});
      failed = piece.member;
    } else if (piece.last) {
      written.ends.push_back({piece.member, 0});
    }
    piece.block.reset();  // its room in the window is free as soon as it is written
  }
  return written;
}

}  // namespace

struct MszipCopier::State {
  struct Folder {
    std::unique_ptr<MszipBlockReader> reader;  // null before the first block is wanted, and once it went
    std::uint64_t generation = 0;              // results of earlier ones are dropped
    std::uint64_t readTo = 0;                  // the contents whose blocks were handed to the workers
    bool readEnded = false;                    // no block starts at readTo: why
    std::string readError;
    std::map<std::uint64_t, BlockPtr> arrived;  // decoded, by start, waiting for the blocks before them
    std::size_t inFlight = 0;                   // runs of this generation with the workers
    bool resolving = false;
    std::uint64_t finalTo = 0;  // the contents final from the start, in kept
    // Vectors, not deques, which take memory even empty: a cabinet may have 65,535 folders.
    std::vector<std::shared_ptr<const Block>> kept;     // final blocks still wanted, in order
    std::vector<std::shared_ptr<const Block>> history;  // the last final blocks, 32 KiB of them
    std::uint64_t damagedFrom = kNowhere;               // nothing at or after it is decoded again
    std::string damage;
    std::size_t upcoming = kNone;  // the walk's next member of this folder not reached yet

    std::uint64_t KeptFrom() const { return kept.empty() ? finalTo : kept.front()->input.start; }
  };
  struct Given {
    MemberWrite write;
    FolderRange range;
    std::uint64_t handedTo = 0;  // the member's bytes handed to the writer so far
    bool handed = false;         // all of them, or its failure
    bool done = false;
  };

  State(int fd, std::uint64_t fileSize, const CabinetLayout& layout, std::vector<FolderRange> walkRanges,
        unsigned threads)
      : fd(fd),
        fileSize(fileSize),
        layout(layout),
        walk(std::move(walkRanges)),
        folders(layout.folders.size()),
        pool(std::max(threads, 1u), ResultOrder::Completion, [this](Task& task) { return Run(task); }) {
    // Each member's next one in its folder, and the furthest end of what its folder's members from it
    // on need.
    nextInFolder.assign(walk.size(), kNone);
    furthestFrom.assign(walk.size(), 0);
    std::vector<std::size_t> later(folders.size(), kNone);
    for (std::size_t i = walk.size(); i-- > 0;) {
      const std::size_t f = walk[i].folder;
      nextInFolder[i] = later[f];
      const std::uint64_t end = static_cast<std::uint64_t>(walk[i].offset) + walk[i].length;
      furthestFrom[i] = std::max(end, later[f] == kNone ? 0 : furthestFrom[later[f]]);
      later[f] = i;
    }
    for (std::size_t f = 0; f < folders.size(); ++f) folders[f].upcoming = later[f];
  }

  Outcome Run(Task& task) {
    if (auto* run = std::get_if<DecodeRun>(&task)) {
      Decode(fd, *run, inflaters);
      return std::move(*run);
    }
    if (auto* run = std::get_if<ResolveRun>(&task)) {
      Resolve(*run, inflaters);
      return std::move(*run);
    }
    return Write(std::get<WriteRun>(task));
  }

  // --- The walk -------------------------------------------------------------------------------

  void Reach(std::size_t index) {
    for (; reached < walk.size() && reached <= index; ++reached) {
      const std::size_t f = walk[reached].folder;
      folders[f].upcoming = nextInFolder[reached];
      touched.push_back(f);
    }
  }

  void Give(MemberWrite write) {
    Reach(write.walkIndex);
    Given given;
    given.range = walk.at(write.walkIndex);
    given.handedTo = given.range.offset;
    given.write = std::move(write);
    members.push_back(std::move(given));
    Progress(false);
  }

  // --- Turning blocks final -------------------------------------------------------------------

  void Restart(Folder& folder, std::size_t f) {
    if (!folder.reader) started.push_back(f);
    reading = handing;
    folder.reader = std::make_unique<MszipBlockReader>(fd, fileSize, layout.folders[f], layout.dataReserve);
    ++folder.generation;
    folder.readTo = folder.finalTo = 0;
    folder.readEnded = false;
    folder.arrived.clear();
    folder.inFlight = 0;
    folder.resolving = false;
    folder.kept.clear();
    folder.history.clear();
  }

  // Forgets what the folder decoded; a member that wants it again starts it again.
  void Drop(Folder& folder) {
    reading = handing;
    folder.reader.reset();
    ++folder.generation;
    folder.arrived.clear();
    folder.inFlight = 0;
    folder.resolving = false;
    folder.kept.clear();
    folder.history.clear();
    folder.finalTo = folder.readTo = 0;
    folder.readEnded = false;
  }

  void EndAt(Folder& folder, std::uint64_t at, std::string why) {
    if (at < folder.damagedFrom) {
      folder.damagedFrom = at;
      folder.damage = std::move(why);
    }
    folder.arrived.clear();
  }

  void MakeFinal(Folder& folder, std::shared_ptr<const Block> block) {
    folder.finalTo = block->End();
    folder.kept.push_back(block);
    folder.history.push_back(std::move(block));
    std::size_t held = 0;
    for (const auto& b : folder.history) held += b->contents.size();
    auto first = folder.history.begin();
    for (; held - (*first)->contents.size() >= kMszipFrame; ++first) held -= (*first)->contents.size();
    folder.history.erase(folder.history.begin(), first);
  }

  std::vector<std::uint8_t> HistoryOf(const Folder& folder) const {
    std::vector<std::uint8_t> history;
    for (const auto& block : folder.history) KeepHistory(history, block->contents);
    return history;
  }

  void Finalize(Folder& folder, std::size_t f) {
    while (!folder.resolving) {
      const auto next = folder.arrived.find(folder.finalTo);
      if (next == folder.arrived.end()) break;
      BlockPtr block = next->second;
      if (block->state == Block::State::Damaged) {
        EndAt(folder, block->input.start, block->damage);
        break;
      }
      if (block->state == Block::State::Dependent) {
        ResolveRun run{f, folder.generation, HistoryOf(folder), {}};
        for (auto it = next; it != folder.arrived.end() && it->second->state != Block::State::Damaged &&
                             it->first == (run.blocks.empty() ? folder.finalTo : run.blocks.back()->End());
             it = folder.arrived.erase(it)) {
          run.blocks.push_back(it->second);
        }
        folder.resolving = true;
        ++folder.inFlight;
        pool.Submit(std::move(run));
        break;
      }
      folder.arrived.erase(next);
      MakeFinal(folder, std::move(block));
    }
    if (folder.readEnded && !folder.resolving && folder.finalTo == folder.readTo)
      EndAt(folder, folder.readTo, folder.readError);
  }

  void Arrived(DecodeRun& run) {
    Folder& folder = folders[run.folder];
    if (run.generation != folder.generation) return;
    --folder.inFlight;
    for (BlockPtr& block : run.blocks)
      if (block->input.start < folder.damagedFrom) folder.arrived.emplace(block->input.start, std::move(block));
    Finalize(folder, run.folder);
  }

  void Arrived(ResolveRun& run) {
    Folder& folder = folders[run.folder];
    if (run.generation != folder.generation) return;
    --folder.inFlight;
    folder.resolving = false;
    for (BlockPtr& block : run.blocks) {
      if (block->state != Block::State::Decoded) {
        EndAt(folder, block->input.start, block->damage ? block->damage : "the compressed data is damaged");
        break;
      }
      MakeFinal(folder, std::move(block));
    }
    Finalize(folder, run.folder);
  }

  void Arrived(Written& written) {
    writing = false;
    for (const WriteEnd& end : written.ends) {
      Given& given = members[end.member - firstMember];
      given.done = true;
      given.write.ok = end.error == 0;
      if (end.error > 0) {
        given.write.error = "a file cannot be written";
        given.write.writeError = end.error;
      }
    }
    // Nothing more is written of a member that failed meanwhile.
    std::erase_if(pending.pieces, [&](const Piece& piece) {
      const Given& given = members[piece.member - firstMember];
      return given.done && !given.write.ok;
    });
  }

  // --- Handing members' bytes to the writer ---------------------------------------------------

  void Fail(Given& given, std::size_t sequence, const std::string& why) {
    given.handed = true;
    given.write.ok = false;
    given.write.error = why;
    if (given.handedTo == given.range.offset) {
      given.done = true;
    } else {
      pending.pieces.push_back({sequence, given.write.descriptor, nullptr, 0, 0, true});
    }
  }

  // Hands the next member's bytes on as far as its folder has them final; false when it waits.
  bool Hand(Given& given, std::size_t sequence) {
    if (given.done) return given.handed = true;  // a write of it failed already
    Folder& folder = folders[given.range.folder];
    const std::uint64_t end = static_cast<std::uint64_t>(given.range.offset) + given.range.length;
    if (end > folder.damagedFrom) {
      Fail(given, sequence, folder.damage);
      return true;
    }
    if (given.range.length == 0) {
      given.handed = given.done = given.write.ok = true;
      return true;
    }
    if (!folder.reader || given.handedTo < folder.KeptFrom()) Restart(folder, given.range.folder);
    for (const auto& block : folder.kept) {
      if (given.handedTo >= block->End()) continue;
      const std::size_t from = static_cast<std::size_t>(given.handedTo - block->input.start);
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(end, block->End()) - given.handedTo);
      given.handedTo += count;
      pending.pieces.push_back({sequence, given.write.descriptor, block, from, count, given.handedTo == end});
      if (given.handedTo == end) break;
    }
    given.handed = given.handedTo == end;
    return given.handed;
  }

  void HandInOrder() {
    while (handing < members.size()) {
      Given& given = members[handing];
      const std::uint64_t before = given.handedTo;
      const bool handed = Hand(given, firstMember + handing);
      if (given.handedTo != before || handed) touched.push_back(given.range.folder);
      if (!handed) break;
      ++handing;
    }
  }

  // The folder keeps the blocks from the first byte a member in hand or the walk's next member of it
  // still wants; with none, all of it goes.
  void Release(std::size_t f) {
    Folder& folder = folders[f];
    std::uint64_t wanted = kNowhere;
    for (std::size_t i = handing; i < members.size(); ++i)
      if (members[i].range.folder == f) wanted = std::min(wanted, members[i].handedTo);
    if (folder.upcoming != kNone) wanted = std::min<std::uint64_t>(wanted, walk[folder.upcoming].offset);
    if (wanted == kNowhere) {
      if (folder.reader) Drop(folder);
      return;
    }
    const auto stillWanted =
        std::find_if(folder.kept.begin(), folder.kept.end(), [&](const auto& block) { return block->End() > wanted; });
    folder.kept.erase(folder.kept.begin(), stillWanted);
  }

  void ReleaseTouched() {
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (std::size_t f : touched) Release(f);
    touched.clear();
    // Folders kept for members further on in the walk go when the window is full, but for the one
    // the walk is in (a walk that goes from folder to folder and back then decodes a folder again
    // rather than hold them all).
    if (memory.alive.load() <= kWindow || members.empty()) return;
    std::erase_if(started, [&](std::size_t f) {
      Folder& folder = folders[f];
      if (!folder.reader) return true;
      if (f == members.back().range.folder) return false;
      for (std::size_t i = handing; i < members.size(); ++i)
        if (members[i].range.folder == f) return false;
      Drop(folder);
      return true;
    });
  }

  // --- Reading ahead --------------------------------------------------------------------------

  // Nothing with the workers or waiting for the writer frees a block of the window once done.
  bool NothingFrees(const Folder& folder) const {
    return folder.inFlight == 0 && !folder.resolving && !writing && pending.pieces.empty();
  }

  // Hands the workers the folder's blocks up to `to`, while the window has room for them (or, with
  // urgent, one run more when the window holds only blocks kept for members after this one). A run
  // goes on past `to` as far as `fill`, the end of what the walk's members after it may want: a member
  // that ends in the next block would otherwise cost a worker's wake for that one block.
  void ReadUpTo(std::size_t f, std::uint64_t to, std::uint64_t fill, std::size_t room, bool urgent) {
    Folder& folder = folders[f];
    if (!folder.reader) Restart(folder, f);
    to = std::min(to, folder.damagedFrom);
    fill = std::min(std::max(fill, to), folder.damagedFrom);
    while (folder.readTo < to && !folder.readEnded &&
           (memory.alive.load() < room || (urgent && NothingFrees(folder)))) {
      DecodeRun run{f, folder.generation, {}};
      while (run.blocks.size() < kRun && folder.readTo < fill) {
        auto block = std::make_shared<Block>(memory);
        if (!folder.reader->Next(block->input)) {
          folder.readEnded = true;
          folder.readError = folder.reader->Error();
          break;
        }
        folder.readTo = block->End();
        run.blocks.push_back(std::move(block));
      }
      if (run.blocks.empty()) break;
      ++folder.inFlight;
      pool.Submit(std::move(run));
    }
    if (folder.readEnded) Finalize(folder, f);
  }

  // Hands the workers the blocks the members in hand need, in their order, while there is room.
  void ReadForMembers() {
    for (reading = std::max(reading, handing); reading < members.size(); ++reading) {
      const Given& given = members[reading];
      const std::size_t f = given.range.folder;
      // A member that goes back in its folder waits to be the next one handed, which starts it again.
      if (folders[f].reader && given.handedTo < folders[f].KeptFrom()) break;
      const std::uint64_t end = static_cast<std::uint64_t>(given.range.offset) + given.range.length;
      ReadUpTo(f, end, furthestFrom[given.write.walkIndex], kWindow, reading == handing);
      if (folders[f].readTo < std::min(end, folders[f].damagedFrom) && !folders[f].readEnded) break;  // no room
    }
  }

  void Schedule(bool callerWaits) {
    HandInOrder();
    ReleaseTouched();
    ReadForMembers();
    if (!members.empty()) {
      const std::size_t f = members.back().range.folder;
      if (folders[f].upcoming != kNone) {
        const std::uint64_t furthest = furthestFrom[folders[f].upcoming];
        ReadUpTo(f, furthest, furthest, kAhead, false);
      }
    }
    HandInOrder();
    ReleaseTouched();
    // A full window waits for the writer: it goes at once, however few its pieces.
    if (!writing && !pending.pieces.empty() &&
        (pending.pieces.size() >= kWriteRun || callerWaits || memory.alive.load() >= kWindow)) {
      writing = true;
      pool.Submit(std::exchange(pending, WriteRun{}));
    }
  }

  void Progress(bool wait) {
    Schedule(wait);
    Outcome outcome;
    if (!pool.Take(&outcome, wait ? decltype(pool)::kWaitForever : 0)) return;
    do {
      std::visit([this](auto& result) { Arrived(result); }, outcome);
    } while (pool.Take(&outcome, 0));
    Schedule(wait);
  }

  std::size_t WrittenFirst() const {
    std::size_t written = 0;
    while (written < members.size() && members[written].done) ++written;
    return written;
  }

  void TakeWritten(std::deque<MemberWrite>& done, std::size_t waitFor) {
    done.clear();
    while (WrittenFirst() < std::min(waitFor, members.size())) Progress(true);
    while (!members.empty() && members.front().done) {
      done.push_back(std::move(members.front().write));
      members.pop_front();
      ++firstMember;
      --handing;
      --reading;
    }
  }

  const int fd;
  const std::uint64_t fileSize;
  const CabinetLayout layout;
  const std::vector<FolderRange> walk;
  std::vector<std::size_t> nextInFolder;
  std::vector<std::uint64_t> furthestFrom;
  std::size_t reached = 0;  // the walk's members up to here were given or passed over
  BlockMemory memory;       // before everything that holds blocks: it outlives them
  std::vector<Folder> folders;
  std::vector<std::size_t> touched;  // folders whose next member changed, or whose blocks were handed on
  std::vector<std::size_t> started;  // folders that may hold blocks

  std::deque<Given> members;    // in hand, in the order given
  std::size_t firstMember = 0;  // the sequence number of members.front()
  std::size_t handing = 0;      // members before it have all their bytes with the writer
  std::size_t reading = 0;      // members before it have the blocks they need read, or are handed
  WriteRun pending;             // pieces for the writer's next run
  bool writing = false;         // a run is with the writer

  Inflaters inflaters;
  WorkerPool<Task, Outcome> pool;  // last: its workers end before what they use goes
};

MszipCopier::MszipCopier(int fd, std::uint64_t fileSize, const CabinetLayout& layout, std::vector<FolderRange> walk,
                         unsigned threads)
    : state_(std::make_unique<State>(fd, fileSize, layout, std::move(walk), threads)) {}

MszipCopier::~MszipCopier() = default;

void MszipCopier::Give(MemberWrite write) { state_->Give(std::move(write)); }

std::size_t MszipCopier::InHand() const { return state_->members.size(); }

void MszipCopier::TakeWritten(std::deque<MemberWrite>& done, std::size_t waitFor) {
  state_->TakeWritten(done, waitFor);
}

}  // namespace cabkit
