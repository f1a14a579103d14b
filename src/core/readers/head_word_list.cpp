/*
 * Turns the ordered list into one line per key: WriteHeadWordList fills a buffer and hands it to
 * Write whenever it reaches 64 KiB, checking for a stop first; ExportHeadWordList writes into an
 * AtomicFile and commits only after the last piece.
 */
#include "readers/head_word_list.h"

#include <string>

#include "common/atomic_file.h"
#include "common/progress.h"

namespace lexiscribe {

void WriteHeadWordList(const THeadWords& Table, const std::function<void(std::string_view)>& Write,
                       std::stop_token Stop, std::string_view LineBreak) {
  constexpr std::size_t kPiece = std::size_t{1} << 16;
  ThrowIfStopped(Stop);
  std::string buffer;
  buffer.reserve(kPiece + 256);
  const std::int64_t count = Table.Count();
  for (std::int64_t i = 0; i < count; ++i) {
    buffer += Table.GetKey(i);
    buffer += LineBreak;
    if (buffer.size() >= kPiece) {
      ThrowIfStopped(Stop);
      Write(buffer);
      buffer.clear();
    }
  }
  // The shorter remainder goes out without a stop check.
  if (!buffer.empty()) Write(buffer);
}

void ExportHeadWordList(const THeadWords& Table, const std::filesystem::path& Name, std::stop_token Stop) {
  AtomicFile out(Name);
  WriteHeadWordList(Table, [&out](std::string_view piece) { out.Write(piece); }, Stop);
  out.Commit();
}

}  // namespace lexiscribe
