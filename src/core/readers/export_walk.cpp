#include "readers/detail/export_walk.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "common/error.h"
#include "common/progress.h"
#include "readers/mdict.h"
#include "readers/reference_list.h"

namespace lexiscribe::detail {

void CheckRecordPlace(const TMDict& Dict, const THeadWord& Word, std::int64_t Index, std::int64_t Previous,
                      std::uint64_t Total) {
  if (Word.Offset < 0 || static_cast<std::uint64_t>(Word.Offset) > Total ||
      (static_cast<std::uint64_t>(Word.Offset) == Total && Word.Size > 0))
    throw Error(ErrorKind::Format,
                fmt::format("headword \"{}\": entry offset {} lies past the last record block (the records hold "
                            "{} bytes)",
                            Word.Key, Word.Offset, Total),
                Dict.FileName);
  if (Word.Offset < Previous)
    throw Error(ErrorKind::Format,
                fmt::format("headword \"{}\" (position {}): entry offsets decrease along the headword table, "
                            "which a pass over the records in file order cannot follow",
                            Word.Key, Index),
                Dict.FileName);
  if (Word.Size < -1)
    throw Error(ErrorKind::Format, fmt::format("headword \"{}\": negative entry size {}", Word.Key, Word.Size),
                Dict.FileName);
}

std::string_view RecordInBlock(std::string_view Data, std::uint64_t BlockStart, std::uint64_t BlockEnd,
                               std::int64_t Offset, std::int64_t Size) {
  const auto offset = static_cast<std::uint64_t>(Offset);
  const std::uint64_t room = BlockEnd - offset;
  const std::uint64_t length = Size == -1 ? room : std::min<std::uint64_t>(static_cast<std::uint64_t>(Size), room);
  return Data.substr(static_cast<std::size_t>(offset - BlockStart), static_cast<std::size_t>(length));
}

}  // namespace lexiscribe::detail

namespace lexiscribe {

using detail::CheckRecordPlace;
using detail::RecordInBlock;

void WalkRecords(TMDict& Dict, const TReferenceList* RefList, bool IncludeListed, TFoundList& Found,
                 const TRecordVisitor& Visit, const TWalkOptions& Options) {
  const std::vector<std::uint64_t>& starts = Dict.RecordBlockOffsets();
  const std::uint64_t total = starts.empty() ? 0 : starts.back();
  const std::int64_t count = Dict.HeadWords.Count();
  const std::int64_t progressTotal = Options.ProgressTotal > 0 ? Options.ProgressTotal : count;
  ThrowIfStopped(Options.Stop);
  // A list in UTF-8 finds the headwords of an 8-bit dictionary (a list already converted stays);
  // resource keys are UTF-8 whatever the header says.
  std::optional<TReferenceList> converted;
  if (!Dict.IsResourceFile()) RefList = ListForEncoding(RefList, Dict.GetEncoding(), converted);

  // One decoded block at a time. (Decoding the next blocks on a second thread was measured: it
  // cost more CPU time and saved no wall time, so the walk stays on one thread.)
  constexpr std::size_t kNoBlock = static_cast<std::size_t>(-1);
  std::size_t currentBlock = kNoBlock;
  std::string data;
  THeadWord word;
  std::int64_t previous = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    Dict.HeadWords.GetWord(i, word);
    CheckRecordPlace(Dict, word, i, previous, total);
    previous = word.Offset;

    // Blocks holding only left-out words are never read.
    if (!RefList || !ShouldSkip(word, RefList, IncludeListed, Found)) {
      std::string_view record;  // empty for a record at the very end of the stream
      const auto offset = static_cast<std::uint64_t>(word.Offset);
      if (offset < total) {
        const auto block =
            static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
        if (block != currentBlock) {
          Dict.DecodeRecordBlock(block, data);
          currentBlock = block;
        }
        record = RecordInBlock(data, starts[block], starts[block + 1], word.Offset, word.Size);
      }
      Visit(word, record);
    }
    if (i % 10 == 0) ReportProgress(Dict.OnProgress, Dict.ProgressData, Options.ProgressBase + i, progressTotal, Options.Stop);
  }
}

}  // namespace lexiscribe
