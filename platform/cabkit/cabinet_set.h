// A cabinet opened through the library together with the other cabinets of its set, found beside it:
// a set's folders go on from one cabinet into the next, and each cabinet names the ones before and
// after it (writers differ in the case of those names, so they are compared without case). Opening
// any cabinet of a set gives the whole set.
#pragma once

#include <mspack.h>

#include <deque>
#include <string>

namespace cabkit {

class CabinetSet {
 public:
  explicit CabinetSet(mscab_decompressor* decompressor) : decompressor_(decompressor) {}
  ~CabinetSet();
  CabinetSet(const CabinetSet&) = delete;
  CabinetSet& operator=(const CabinetSet&) = delete;

  // Opens the cabinet at path, then joins the cabinets before and after it that lie in its folder.
  // False when that cabinet itself cannot be opened (the library's last error says why).
  bool Open(const std::string& path);

  // Every member and every folder of the set, in order.
  mscabd_file* Files() const { return first_.cabinet->files; }
  mscabd_folder* Folders() const { return first_.cabinet->folders; }
  // One cabinet that names no other.
  bool StandsAlone() const {
    return first_.cabinet == last_.cabinet && (first_.cabinet->flags & (MSCAB_HDR_PREVCAB | MSCAB_HDR_NEXTCAB)) == 0;
  }
  // Why a member of this folder could not be had when the folder goes on from or into a cabinet of
  // the set that was not found: "needs the previous cabinet NAME" or "needs the next cabinet NAME";
  // empty for a folder that lies whole in the cabinets found.
  std::string MissingFor(const mscabd_folder* folder) const;

 private:
  // The first or the last cabinet joined, and the one it names beyond it when that was not found.
  struct Edge {
    mscabd_cabinet* cabinet = nullptr;
    std::string missing;        // as the header names it
    bool folderGoesOn = false;  // the folder at this edge goes on into the missing cabinet
  };
  void Join(Edge& edge, bool before);
  mscabd_cabinet* OpenBeside(const char* storedName);

  mscab_decompressor* decompressor_;
  std::deque<std::string> paths_;  // the library goes on using the names it opened
  std::string folder_;             // where the set's cabinets are looked for
  Edge first_, last_;
  const mscabd_folder* lastFolder_ = nullptr;
};

}  // namespace cabkit
