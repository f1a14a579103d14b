/*
 * Splits a dictionary's entries into units for reading in bulk. An entry file gets one unit per
 * run of rows in the same record block, so each block is decoded once; a source text gets runs of
 * about 1 MiB, each read with a single read. Each constructor checks that entry offsets are
 * non-decreasing and lie inside the data before any unit is read. Read then hands each row's text
 * to Visit, in row order, and stops as soon as Visit returns false.
 */
#include "readers/detail/entry_units.h"

#include <algorithm>

#include <fmt/format.h>

#include "common/error.h"
#include "common/text.h"
#include "readers/custom_mdict.h"
#include "readers/detail/export_walk.h"
#include "readers/detail/random_access_file.h"
#include "readers/source_text_scan.h"
#include "readers/mdict.h"

namespace lexiscribe::detail {

namespace {

constexpr std::size_t kNoBlock = static_cast<std::size_t>(-1);

// An entry file: one unit per record block that holds rows, as the export reads them.
class TRecordUnits : public TEntryUnits {
 public:
  explicit TRecordUnits(const TMDict& Dict) : m_dict(Dict) {
    const std::vector<std::uint64_t>& starts = Dict.RecordBlockOffsets();
    const std::uint64_t total = starts.empty() ? 0 : starts.back();
    const std::int64_t count = Dict.HeadWords.Count();
    std::int64_t previous = 0;
    std::size_t block = 0;
    for (std::int64_t i = 0; i < count; ++i) {
      const TEntryPos pos = Dict.HeadWords.GetPos(i);
      const auto offset = static_cast<std::uint64_t>(pos.Offset);
      // Offsets must not decrease and must lie inside the record stream. A record may start
      // exactly at its end only if it has no bytes.
      const bool sound = pos.Offset >= previous && pos.Offset >= 0 && pos.Size >= -1 && offset <= total &&
                         !(offset == total && pos.Size > 0);
      if (!sound) CheckRecordPlace(Dict, Dict.HeadWords.GetWord(i), i, previous, total);  // throws
      previous = pos.Offset;
      // Records of no bytes at the very end of the stream lie in no block.
      std::size_t at = kNoBlock;
      // The block index only moves forward because offsets are sorted. With block starts {0, 100,
      // 250}, rows at offsets 0, 40, 120 and 250 (size 0) form three units: rows 0-1 in block 0,
      // row 2 in block 1, and row 3 in no block.
      if (offset < total) {
        while (starts[block + 1] <= offset) ++block;
        at = block;
      }
      if (m_units.empty() || m_units.back().Block != at)
        m_units.push_back(TEntryUnit{i, i + 1, at, 0, 0});
      else
        m_units.back().EndRow = i + 1;
    }
  }

  void Read(const TEntryUnit& Unit, TEntryUnitScratch& Scratch, const TEntryVisitor& Visit) const override {
    const std::vector<std::uint64_t>& starts = m_dict.RecordBlockOffsets();
    // The block is decoded once into Scratch.Data for the whole unit. Rows in no block are visited
    // with empty text.
    if (Unit.Block != kNoBlock) m_dict.DecodeRecordBlock(Unit.Block, Scratch.Data);
    for (std::int64_t row = Unit.FirstRow; row < Unit.EndRow; ++row) {
      Scratch.Text.clear();
      if (Unit.Block != kNoBlock) {
        const TEntryPos pos = m_dict.HeadWords.GetPos(row);
        m_dict.AppendRecordText(
            RecordInBlock(Scratch.Data, starts[Unit.Block], starts[Unit.Block + 1], pos.Offset, pos.Size),
            Scratch.Text);
      }
      if (!Visit(row, Scratch.Text)) return;
    }
  }

 private:
  const TMDict& m_dict;
};

// A source text: runs of rows of about 1 MiB, each read with one read.
class TSourceTextUnits : public TEntryUnits {
 public:
  explicit TSourceTextUnits(const TCustomMDict& Dict) : m_dict(Dict), m_file(Dict.FileName) {
    constexpr std::uint64_t kUnitBytes = std::uint64_t{1} << 20;
    const std::uint64_t size = m_file.Size();
    const std::int64_t count = Dict.HeadWords.Count();
    std::int64_t previous = 0;
    for (std::int64_t i = 0; i < count; ++i) {
      const TEntryPos pos = Dict.HeadWords.GetPos(i);
      // A source text that no longer matches its headword table fails here, before any unit is
      // read.
      if (pos.Offset < previous || pos.Offset < 0 || static_cast<std::uint64_t>(pos.Offset) > size || pos.Size < -1)
        throw Error(ErrorKind::Format,
                    fmt::format("headword {} (position {}): its entry at offset {} does not lie in the text "
                                "({} bytes) after the entry before it; the text has changed",
                                QuoteForMessage(Dict.HeadWords.GetKey(i)), i, pos.Offset, size),
                    Dict.FileName);
      previous = pos.Offset;
      const auto start = static_cast<std::uint64_t>(pos.Offset);
      const std::uint64_t end =
          pos.Size == -1 ? size : std::min<std::uint64_t>(size, start + static_cast<std::uint64_t>(pos.Size));
      // A unit keeps taking rows while its span is under 1 MiB, so its last entry can carry it
      // past that size. End keeps the furthest entry end, and a size of -1 reaches the end of the
      // file.
      if (m_units.empty() || m_units.back().End - m_units.back().Start >= kUnitBytes) {
        m_units.push_back(TEntryUnit{i, i + 1, kNoBlock, start, end});
      } else {
        m_units.back().EndRow = i + 1;
        m_units.back().End = std::max(m_units.back().End, end);
      }
    }
  }

  void Read(const TEntryUnit& Unit, TEntryUnitScratch& Scratch, const TEntryVisitor& Visit) const override {
    m_file.ReadAt(Unit.Start, static_cast<std::size_t>(Unit.End - Unit.Start), Scratch.Data);
    const std::string_view data = Scratch.Data;
    for (std::int64_t row = Unit.FirstRow; row < Unit.EndRow; ++row) {
      const TEntryPos pos = m_dict.HeadWords.GetPos(row);
      // Offsets are relative to the unit's single read; the length is capped at the bytes actually
      // read.
      const std::uint64_t from = static_cast<std::uint64_t>(pos.Offset) - Unit.Start;
      const std::uint64_t length = pos.Size == -1 ? data.size() - from
                                                  : std::min<std::uint64_t>(static_cast<std::uint64_t>(pos.Size),
                                                                            data.size() - from);
      const std::string_view entry = data.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(length));
      if (!Visit(row, SourceTextBody(entry))) return;
    }
  }

 private:
  const TCustomMDict& m_dict;
  TRandomAccessFile m_file;
};

}  // namespace

std::string_view SourceTextBody(std::string_view Entry) {
  // The first line is the headword, so an entry with no line break has an empty body.
  const std::size_t brk = Entry.find_first_of("\r\n");
  if (brk == std::string_view::npos) return {};
  const std::size_t skip = (Entry[brk] == '\r' && brk + 1 < Entry.size() && Entry[brk + 1] == '\n') ? 2 : 1;
  std::string_view body = Entry.substr(brk + skip);
  std::string_view kept = body;
  while (!kept.empty() && static_cast<unsigned char>(kept.back()) <= 0x20) kept.remove_suffix(1);
  const std::size_t lineBreak = kept.find_last_of("\r\n");
  const std::size_t lineStart = lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
  // Trailing bytes up to 0x20 are trimmed only in order to find the last line. If that line is not
  // an end line, the body is returned untrimmed. If it is, for body lines A, CR LF, then the end
  // line, the result is A.
  if (!IsEndLine(kept.substr(lineStart))) return body;
  // The body lines without the break before the end line.
  body = kept.substr(0, lineBreak == std::string_view::npos ? 0 : lineBreak);
  if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
  return body;
}

std::unique_ptr<TEntryUnits> MakeEntryUnits(TCustomMDict& Dict) {
  switch (Dict.Kind()) {
    case TDictionaryKind::Resources:
      throw Error(ErrorKind::Usage,
                  "a resource file (.mdd) holds pictures and sounds, no entry text: search the dictionary's .mdx",
                  Dict.FileName);
    case TDictionaryKind::Entries: {
      // Only a TMDict exposes record blocks; any other Entries reader falls through to the final
      // error.
      const auto* dict = dynamic_cast<const TMDict*>(&Dict);
      if (!dict) break;
      return std::make_unique<TRecordUnits>(*dict);
    }
    case TDictionaryKind::SourceText:
      return std::make_unique<TSourceTextUnits>(Dict);
  }
  throw Error(ErrorKind::Usage, "this reader cannot be searched", Dict.FileName);
}

}  // namespace lexiscribe::detail
