#include "combining/detail/merge_plan.h"

#include <algorithm>

#include <fmt/format.h>

#include "combining/combine_context.h"
#include "combining/detail/entry_scan.h"
#include "combining/detail/file_lines.h"
#include "combining/detail/merge_keys.h"
#include "combining/detail/source_export.h"
#include "combining/headword_rules.h"
#include "common/atomic_file.h"
#include "common/error.h"
#include "common/files.h"

namespace lexiscribe::combine_detail {

namespace {

// Host-supplement mode puts the host first; the others keep their order.
void MoveHostFirst(std::vector<TCombineSource>& sources, const std::filesystem::path& host) {
  if (host.empty()) return;
  const auto it = std::find_if(sources.begin(), sources.end(),
                               [&host](const TCombineSource& source) { return source.FileName == host; });
  if (it != sources.end()) std::rotate(sources.begin(), it, it + 1);
}

// Reads one input as the merge takes it, adding the key of every entry to Keys: a source text is
// copied to a scratch file of the run's own in the same single read that indexes it; an .mdx source,
// or any source filtered by the reference list, is exported to one and that is indexed. The merge
// then reads entries from scratch files that nothing else changes while it works, so a source
// edited during the run cannot make the index and the copy disagree. Only one file of the input is
// open at a time. Errors name the source, not the scratch file.
TempFile ReadInput(const TCombineContext& context, const TCombineSource& source, std::uint32_t number,
                   const TReferenceList* refList, MergeKeys& keys) {
  const std::filesystem::path& name = source.FileName;
  const auto add = [&keys, number](std::string_view headword, std::uint64_t start, std::uint64_t length) {
    keys.Add(headword, number, start, length);
  };
  TempFile scratch;
  try {
    if (refList || IsMdxSource(name)) {
      scratch = ExportSource(context, source, refList, refList ? context.Settings.IncludeListed : true);
      context.ShowStep("Doing " + name.string() + "...");
      FileLines text(scratch.Path());
      ScanEntries(context, text, GetFileSize64(scratch.Path()), add);
    } else {
      context.ShowStep("Doing " + name.string() + "...");
      scratch = CreateTempFile();
      AtomicFile copy(scratch.Path());
      FileLines text(name, &copy);
      ScanEntries(context, text, GetFileSize64(name), add);
      copy.Commit();
    }
  } catch (const Error& e) {
    if (!scratch.Path().empty() && e.File() == scratch.Path()) throw e.WithFile(name);
    throw;
  }
  return scratch;
}

}  // namespace

MergePlan::MergePlan(const TCombineContext& Context, std::vector<TCombineSource> Sources,
                     const std::filesystem::path& Host, const TReferenceList* RefList) {
  const TUniteSettings& settings = Context.Settings;
  if (!settings.AllTogether) MoveHostFirst(Sources, Host);

  MergeKeys keys;
  for (std::size_t i = 0; i < Sources.size(); ++i) {
    m_inputs.push_back(ReadInput(Context, Sources[i], static_cast<std::uint32_t>(i), RefList, keys));
    m_readers.emplace_back(m_inputs.back().Path(), Sources[i].FileName);
  }
  keys.Sort(settings.CaseSensitive);

  std::string buffer;
  m_mark = std::all_of(m_readers.begin(), m_readers.end(), [&buffer](const RandomReader& input) {
    return input.ReadAt(0, kUtf8Mark.size(), buffer) == kUtf8Mark;
  });
  m_size = m_mark ? static_cast<std::int64_t>(kUtf8Mark.size()) : 0;

  std::size_t lastHost = keys.Count();  // the last host entry seen, by index
  const std::size_t count = keys.Count();
  m_entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const MergeKeys::Entry key = keys.At(i);
    if (!settings.AllTogether) {
      if (key.File == 0)
        lastHost = i;
      else if (lastHost < count && SameHeadword(keys.Headword(i), keys.Headword(lastHost), settings.CaseSensitive))
        continue;  // the host already has this headword
    }
    m_entries.push_back({key.File, key.Start, key.Length});
    m_size += static_cast<std::int64_t>(key.Length);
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
  // The mapped pages stay mapped: letting them go every few MB (to keep the resident size down) made
  // the entries, read in headword order from all over the inputs, fault them in again and again, a
  // third of the run's time. They are clean pages of the page cache, which the system can reclaim.
  return combine_detail::CopyEntry(m_readers[Entry.File], Entry.Start, Entry.Length, m_buffer);
}

}  // namespace lexiscribe::combine_detail
