#include "combine/detail/merge_plan.h"

#include <algorithm>

#include <fmt/format.h>

#include "combine/combine_context.h"
#include "combine/detail/source_export.h"
#include "combine/headword_rules.h"
#include "combine/index_source_text.h"
#include "combine/merge_key.h"
#include "combine/my_string_list.h"
#include "common/error.h"

namespace lexiscribe::combine_detail {

namespace {

// Mapped input pages are let go after this many bytes were read, which bounds the memory a merge of
// large inputs holds.
constexpr std::uint64_t kReleaseEvery = 16 << 20;

// Host-supplement mode puts the host first; the others keep their order.
void MoveHostFirst(std::vector<TCombineSource>& sources, const std::filesystem::path& host) {
  if (host.empty()) return;
  const auto it = std::find_if(sources.begin(), sources.end(),
                               [&host](const TCombineSource& source) { return source.FileName == host; });
  if (it != sources.end()) std::rotate(sources.begin(), it, it + 1);
}

}  // namespace

MergePlan::MergePlan(const TCombineContext& Context, std::vector<TCombineSource> Sources,
                     const std::filesystem::path& Host, const TReferenceList* RefList) {
  const TUniteSettings& settings = Context.Settings;
  if (!settings.AllTogether) MoveHostFirst(Sources, Host);

  // Every source through the reference list, or .mdx sources exported whole, the others copied as
  // they are. Indexing and copying then read files of the run's own, which nothing else changes
  // while it works: a source edited during the run cannot make the two disagree.
  for (const TCombineSource& source : Sources) {
    if (RefList || IsMdxSource(source.FileName))
      m_inputs.push_back(ExportSource(Context, source, RefList, RefList ? settings.IncludeListed : true));
    else
      m_inputs.push_back(CopySource(source.FileName));
  }

  TMyStringList all;
  for (std::size_t i = 0; i < m_inputs.size(); ++i) {
    all.AddStrings(IndexSourceText(Context, m_inputs[i].Path(), static_cast<int>(i), Sources[i].FileName));
    m_readers.emplace_back(m_inputs[i].Path());
  }
  all.CaseSensitive = settings.CaseSensitive;
  all.Sort();

  std::string buffer;
  m_mark = std::all_of(m_readers.begin(), m_readers.end(), [&buffer](const RandomReader& input) {
    return input.ReadAt(0, kUtf8Mark.size(), buffer) == kUtf8Mark;
  });
  m_size = m_mark ? static_cast<std::int64_t>(kUtf8Mark.size()) : 0;

  std::string lastHost;
  const std::int64_t count = all.Count();
  m_entries.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    const TMergeKeyParts key = ParseKey(all[i]);
    if (!settings.AllTogether) {
      if (key.File == 0)
        lastHost = key.Headword;
      else if (SameHeadword(key.Headword, lastHost, settings.CaseSensitive))
        continue;  // the host already has this headword
    }
    m_entries.push_back({static_cast<std::uint32_t>(key.File), static_cast<std::uint64_t>(key.Start),
                         static_cast<std::uint64_t>(key.Length)});
    m_size += key.Length;
  }
}

EntryBytes CopyEntry(const RandomReader& Input, std::uint64_t Start, std::uint64_t Length, std::string& Buffer) {
  const auto wanted = static_cast<std::size_t>(Length);
  EntryBytes entry;
  entry.Bytes = Input.ReadAt(Start, wanted, Buffer);
  const std::size_t got = entry.Bytes.size();
  if (got + 2 < wanted)
    throw Error(ErrorKind::Format,
                fmt::format("the file changed while it was combined: the entry of {} bytes is {} bytes short", wanted,
                            wanted - got),
                Input.Name(), Start);
  if (got + 2 == wanted)
    entry.Tail = "\r\n";
  else if (got + 1 == wanted)
    entry.Tail = "\n";
  return entry;
}

EntryBytes MergePlan::CopyEntry(const MergedEntry& Entry) {
  if (Entry.File >= m_readers.size())
    throw Error(ErrorKind::Index, fmt::format("no input {} in this merge", Entry.File));
  const EntryBytes entry = combine_detail::CopyEntry(m_readers[Entry.File], Entry.Start, Entry.Length, m_buffer);
  m_sinceRelease += entry.Bytes.size();
  if (m_sinceRelease >= kReleaseEvery) {
    for (const RandomReader& reader : m_readers) reader.ReleasePages();
    m_sinceRelease = 0;
  }
  return entry;
}

}  // namespace lexiscribe::combine_detail
