// Places in a list, found by a name that compares case-blind (SameName). The names stay in the list:
// the index is a table of (hash, place) pairs with open addressing, at most half full, so a lookup
// touches one or two small slots and a store of a million values costs 16 bytes a value to index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace registry {

bool SameName(std::string_view a, std::string_view b);
std::uint64_t FoldedNameHash(std::string_view name);

class NameIndex {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // nameAt(place) gives the name the list holds at a place.
  template <typename NameAt>
  std::size_t Find(std::string_view name, const NameAt& nameAt) const {
    if (slots_.empty()) return npos;
    const std::uint64_t hash = FoldedNameHash(name);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
      const Slot& slot = slots_[at];
      if (slot.place == 0) return npos;
      if (slot.tag == tag && SameName(nameAt(slot.place - 1), name)) return slot.place - 1;
    }
  }

  // Makes room for count items, so that indexing that many takes no rebuild.
  template <typename NameAt>
  void Reserve(std::size_t count, const NameAt& nameAt) {
    if (count * 2 > slots_.size()) Rebuild(count_, nameAt, count);
  }

  // Indexes the list's newest item, at place count() (its name is not in the index yet).
  template <typename NameAt>
  void Append(const NameAt& nameAt) {
    if ((count_ + 1) * 2 > slots_.size()) {
      Rebuild(count_ + 1, nameAt, 2 * count_);
      return;
    }
    Put(FoldedNameHash(nameAt(count_)), count_);
    ++count_;
  }

  // The place of the item of that name; without one, indexes name as the list's newest item, at place
  // count(), which the caller then adds to the list, and answers npos. One probe for both.
  template <typename NameAt>
  std::size_t FindOrAppend(std::string_view name, const NameAt& nameAt) {
    if ((count_ + 1) * 2 > slots_.size()) Rebuild(count_, nameAt, 2 * count_ + 1);
    const std::uint64_t hash = FoldedNameHash(name);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
      Slot& slot = slots_[at];
      if (slot.place == 0) {
        slot = Slot{tag, static_cast<std::uint32_t>(count_ + 1)};
        ++count_;
        return npos;
      }
      if (slot.tag == tag && SameName(nameAt(slot.place - 1), name)) return slot.place - 1;
    }
  }

  // Indexes the first count items of the list anew, after items were taken out of it, with room
  // for at least room items.
  template <typename NameAt>
  void Rebuild(std::size_t count, const NameAt& nameAt, std::size_t room = 0) {
    std::size_t size = 16;
    while (size < count * 2 || size < room * 2) size *= 2;
    slots_.assign(size, Slot{});
    for (std::size_t place = 0; place < count; ++place) Put(FoldedNameHash(nameAt(place)), place);
    count_ = count;
  }

  std::size_t count() const { return count_; }
  void Clear() {
    slots_.clear();
    count_ = 0;
  }

 private:
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t place = 0;  // the item's place + 1; 0 marks a free slot
  };

  std::size_t Mask() const { return slots_.size() - 1; }
  void Put(std::uint64_t hash, std::size_t place) {
    std::size_t at = hash & Mask();
    while (slots_[at].place != 0) at = (at + 1) & Mask();
    slots_[at] = Slot{static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(place + 1)};
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace registry
