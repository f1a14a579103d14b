#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lexiscribe {
class TCustomMDict;
}

namespace lexiscribe::detail {

// A piece of a dictionary that one thread reads and searches at a time: the table rows
// [FirstRow, EndRow), whose records lie in one record block (containers) or in the bytes
// [Start, End) of the text (source texts).
struct TEntryUnit {
  std::int64_t FirstRow = 0;
  std::int64_t EndRow = 0;
  std::size_t Block = 0;
  std::uint64_t Start = 0;
  std::uint64_t End = 0;
};

// Buffers a thread keeps from one unit to the next.
struct TEntryUnitScratch {
  std::string Data;  // the decoded block, or the bytes of the text
  std::string Text;  // one entry's text
};

// Receives a row and its entry's text; returns false to stop reading the unit.
using TEntryVisitor = std::function<bool(std::int64_t Row, std::string_view Text)>;

// The entries of an open dictionary in table order, cut into units. Making one checks the place of
// every row first (offsets inside the records and never decreasing along the table, as the export
// requires) and throws Error(Format) naming the headword, so no thread meets a bad row later.
// Read may run on several threads at once, each with its own scratch.
class TEntryUnits {
 public:
  virtual ~TEntryUnits() = default;
  const std::vector<TEntryUnit>& Units() const { return m_units; }
  // Visits every row of Unit with its text: the record's text as the export writes it (terminator
  // dropped, UTF-16 as UTF-8), or a source text's body lines without their end line. A damaged
  // block throws the reader's Error(Format), which names the block.
  virtual void Read(const TEntryUnit& Unit, TEntryUnitScratch& Scratch, const TEntryVisitor& Visit) const = 0;

 protected:
  std::vector<TEntryUnit> m_units;
};

// The units of an entry file (.mdx: one per record block holding rows) or a source text (runs of
// rows of about 1 MiB). Throws Error(Usage) for a resource file.
std::unique_ptr<TEntryUnits> MakeEntryUnits(TCustomMDict& Dict);

// A source text's entry (from its headword line up to the next entry) without the headword line
// and without the end line "</>" and what follows it.
std::string_view SourceTextBody(std::string_view Entry);

}  // namespace lexiscribe::detail
