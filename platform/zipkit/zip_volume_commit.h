// Putting a newly written archive in place of the old one when either is a split set, so that a
// crash at any moment leaves the old set or the new one, never a mix. README.md ("Split volumes")
// describes the scheme; in short: a journal beside the archive names every rename before the first
// one is made, the old volumes are moved aside under temporary names, the new ones take their names,
// and the rename of the last volume over the archive's own name is the switch. Whoever opens the
// archive next with the journal still there (holding the archive's lock) finishes the work when the
// switch was made and undoes it when not.
#pragma once

#include <string>
#include <vector>

namespace zipkit {

// Renames the written volumes into place: temporaries[i] (names in the archive's folder) becomes
// finals[i], the last of them the archive itself; the old archive's files (full paths, the archive
// among them) that the new one does not replace are removed. The caller holds the archive's lock and
// has synced and closed the temporaries. 0, or the errno of the step that failed, with the old
// archive back as it was.
int CommitVolumeSet(const std::string& archivePath, const std::vector<std::string>& temporaries,
                    const std::vector<std::string>& finals, const std::vector<std::string>& oldFiles);

// Finishes or undoes a commit that was cut short, when its journal is there. The caller holds the
// archive's lock.
void RecoverVolumeSet(const std::string& archivePath);

// For a reader about to open the archive: when a journal shows a switch was cut short, takes the
// archive's lock (waiting as writers do) and recovers; a live writer finishing its switch is waited
// for. Nothing when there is no journal.
void RecoverVolumeSetBeforeReading(const std::string& archivePath);

// The folder of a path ("." for a bare name) and its last element.
std::string FolderOf(const std::string& path);
std::string LeafOf(const std::string& path);

// The journal's path for the archive at archivePath.
std::string VolumeJournalPath(const std::string& archivePath);

// Test hook: called with 0, 1, 2 ... before every rename and removal a commit makes once its journal
// is written, so a test can end the process at each of them.
void SetVolumeCommitProbe(void (*probe)(int step));

}  // namespace zipkit
