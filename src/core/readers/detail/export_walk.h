#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string_view>

#include "readers/hash_list.h"

namespace lexiscribe {
class TMDict;
class TReferenceList;
class TFoundList;
}  // namespace lexiscribe

namespace lexiscribe::detail {

// Receives each word the walk keeps, with its raw record bytes (terminator included, as stored).
using TRecordVisitor = std::function<void(const THeadWord& Word, std::string_view Record)>;

struct TWalkOptions {
  // Progress is reported as (ProgressBase + table position) of ProgressTotal (0: the table's count),
  // so several readers exported as one set report one running figure.
  std::int64_t ProgressBase = 0;
  std::int64_t ProgressTotal = 0;
  // Checked with the progress: a stop request throws Error(Cancelled).
  std::stop_token Stop;
};

// Checks the place of the word at table position Index before its record is read: an offset inside
// the record stream of Total bytes, not before Previous (the offset of the word before it; the
// stream is read forward only) and a size of -1 or more. Throws Error(Format) naming the file and
// the headword.
void CheckRecordPlace(const TMDict& Dict, const THeadWord& Word, std::int64_t Index, std::int64_t Previous,
                      std::uint64_t Total);

// The record of a word whose offset lies in the decoded block Data starting at BlockStart and
// running to BlockEnd: from its offset for Size bytes, or to the block's end when Size is -1, and
// never past the block.
std::string_view RecordInBlock(std::string_view Data, std::uint64_t BlockStart, std::uint64_t BlockEnd,
                               std::int64_t Offset, std::int64_t Size);

// The export walk over a container's record stream: visits the headword table in its order and
// hands every word that the reference list keeps (ShouldSkip; listed words are added to Found) to
// Visit with its record. Each record block holding a kept word is read and decoded exactly once;
// blocks without one are not read. Memory holds one decoded block.
//
// The record of a word runs from its offset for Size bytes, or to the end of its block when Size is
// -1, and never past its block. Throws Error(Format) naming the file for offsets past the record
// stream, negative sizes, and offsets that decrease along the table (the walk reads forward only);
// block damage surfaces as the reader's Error when the walk reaches that block. Progress is
// reported every tenth table position through the reader's handler; Abort, or a stop request through
// Options.Stop, throws Error(Cancelled).
void WalkRecords(TMDict& Dict, const TReferenceList* RefList, bool IncludeListed, TFoundList& Found,
                 const TRecordVisitor& Visit, const TWalkOptions& Options = {});

}  // namespace lexiscribe::detail
