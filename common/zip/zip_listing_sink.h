// Where a ZIP listing puts its members: the caller chooses the form it keeps them in (the compact
// listing, the archive window's records), or passes none when it wants only the listing's statistics.
#pragma once

#include <cstddef>

#include "platform/zipkit/unzip_command.h"

class ZipListingSink {
 public:
  virtual ~ZipListingSink() = default;
  // Called once as a listing starts: what an earlier listing left goes.
  virtual void Clear() = 0;
  // Room for the members the archive counts, before the first is added.
  virtual void Reserve(std::size_t members) = 0;
  // The members in order, numbered from 0; false when there is no room left, which ends the listing.
  // The sink may take the member's name: the caller gives the next member a name of its own.
  virtual bool Add(UnzipMemberInfo& member, std::size_t index) = 0;
};
