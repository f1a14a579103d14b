#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "combining/combine_source.h"
#include "combining/detail/random_reader.h"
#include "common/files.h"

namespace lexiscribe {

class TReferenceList;
struct TCombineContext;

namespace combine_detail {

// Where one entry of the merged text lies: input number, byte range.
struct MergedEntry {
  std::uint32_t File = 0;
  std::uint64_t Start = 0;
  std::uint64_t Length = 0;
};

// The bytes of one entry and the line break its input lacked at the end ("", "\n" or "\r\n").
struct EntryBytes {
  std::string_view Bytes;
  std::string_view Tail;
};

// The bytes of the entry at Start of Input, Length bytes by the index. An entry one or two bytes short
// at the end of its input is the last of a text whose end line has no line break: the break is the
// tail. Shorter still: Error(Format) naming the input (it changed after it was indexed). Buffer serves
// inputs that are not mapped.
EntryBytes CopyEntry(const RandomReader& Input, std::uint64_t Start, std::uint64_t Length, std::string& Buffer);

// A merge of two or more sources up to the moment its text is written: every source in source-text
// form in a scratch file of the run's own (exported, or copied as it is), indexed, the keys sorted and
// taken apart into entry places, and in host-supplement mode the guests' entries of the host's
// headwords dropped. The merged text is then the entries in order, after the UTF-8 mark when every
// input begins with it.
class MergePlan {
 public:
  // Throws Error(Cancelled) at a progress point when the run is cancelled; scratch files go with it.
  MergePlan(const TCombineContext& Context, std::vector<TCombineSource> Sources, const std::filesystem::path& Host,
            const TReferenceList* RefList);

  bool BeginsWithMark() const { return m_mark; }
  const std::vector<MergedEntry>& Entries() const { return m_entries; }
  // Bytes of the merged text: the mark, the entries and the line breaks added to them.
  std::int64_t Size() const { return m_size; }

  // The bytes of an entry, read by position from its input (the free CopyEntry).
  EntryBytes CopyEntry(const MergedEntry& Entry);

 private:
  std::vector<TempFile> m_inputs;
  std::vector<RandomReader> m_readers;
  std::vector<MergedEntry> m_entries;
  bool m_mark = false;
  std::int64_t m_size = 0;
  std::string m_buffer;                 // used only where an input is not mapped
};

}  // namespace combine_detail
}  // namespace lexiscribe
