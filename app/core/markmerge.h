// Marks of one file kept by two running copies of the program: what one copy keeps is merged
// with what the other kept meanwhile, so that neither loses the other's marks.
#pragma once

#include <vector>

#include "editor/document/kmarkset.h"

namespace app {

// A mark is known by its range, name, colour and note: an edit in one copy is the old mark gone
// and a new one made. Its flag is no part of it (a copy flags the marks of a file that changed),
// nor is its id (each document gives its own).
bool SameMark(const dhe::TKMark& a, const dhe::TKMark& b);

// What a file's record holds after this copy keeps its marks: ours (what this copy keeps now),
// seen (what this copy last read from the record or wrote to it) and disk (what the record holds
// now, which another copy may have written since). For each mark, counted:
//   - a mark this copy has never seen and the record holds was made by another copy: it stays;
//   - a mark this copy has seen and removed stays removed, whatever the record holds;
//   - a mark this copy has seen and kept, which the record no longer holds, was removed by
//     another copy: it goes;
//   - the rest is this copy's: made here, or kept as it was.
// Where both copies made or removed the same mark, it counts once. The other copy's marks are
// flagged when flagTheirs (they were made for other bytes of the file than this copy's), and
// cut to size bytes, those left with no byte dropped. By start, then end; ours first.
std::vector<dhe::TKMark> MergeMarks(const std::vector<dhe::TKMark>& ours, const std::vector<dhe::TKMark>& seen,
                                    const std::vector<dhe::TKMark>& disk, bool flagTheirs, std::int64_t size);

}  // namespace app
