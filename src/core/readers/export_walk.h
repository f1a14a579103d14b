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

}  // namespace lexiscribe
