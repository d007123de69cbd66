// How wide the archive window's folder tree and properties pane start: about 200 and 300 pixels, and
// less in a narrow window, so that the member list between them always keeps most of the room.
#pragma once

struct ArchivePaneWidths {
  int folders;
  int properties;
  // Too narrow for both beside a list that shows names: the properties stand under the folder tree, one
  // column of the properties' width.
  bool stacked = false;
};

ArchivePaneWidths ArchivePaneWidthsFor(int windowWidth);
