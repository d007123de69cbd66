// How many more files this process may open: what a reader keeping many members' files open at once
// bounds itself by, so that it waits for one to close rather than fail the next.
#pragma once

// The soft limit on open descriptors less those open now below it (an unlimited process counts as
// 1 << 20).
unsigned DescriptorsLeft();

// True for the errno of an open that failed only because the process or the system has too many
// files open: it may succeed once another closes.
bool TooManyOpen(int error);

// How many tasks, each keeping up to `each` descriptors open while it is in hand, may be in hand at
// once: the descriptors left less `kept` for the rest of the work, shared out; at least one (a task
// waits for the one before it), at most `most`.
unsigned TasksForDescriptorsLeft(unsigned each, unsigned kept, unsigned most);
