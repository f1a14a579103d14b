/*
 * Combines one or more dictionaries into one source text. A single source is exported when needed,
 * then sorted. Several sources are each indexed into merge keys, and the keys are sorted together.
 * The entries are then copied in that order from the indexed files into an atomic output. Outside
 * all-together mode the host comes first, and other entries whose headword the host has are
 * dropped. Export temp files are held until copying ends, because the readers and keys point into
 * them.
 */
#include "combine/merge_files.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>

#include <fmt/format.h>

#include "combine/combine_context.h"
#include "combine/detail/entry_copier.h"
#include "combine/detail/random_reader.h"
#include "combine/detail/source_export.h"
#include "combine/headword_rules.h"
#include "combine/index_source_text.h"
#include "combine/merge_key.h"
#include "combine/my_string_list.h"
#include "combine/sort_source_text.h"
#include "common/atomic_file.h"
#include "common/error.h"
#include "readers/reference_list.h"

namespace lexiscribe {

namespace {

using combine_detail::RandomReader;

std::string TimeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills a local struct instead of a shared static one.
  localtime_r(&now, &local);
  return fmt::format("{:02}:{:02}:{:02}", local.tm_hour, local.tm_min, local.tm_sec);
}

// Elapsed time as hours, minutes and seconds; hours are not wrapped at a day.
std::string ElapsedText(std::chrono::steady_clock::duration elapsed) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  // Example: 3725 s gives 01:02:05, and 90000 s gives 25:00:00.
  return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// Whether every input begins with the UTF-8 mark.
bool AllBeginWithMark(const std::vector<RandomReader>& inputs) {
  std::string head;
  return std::all_of(inputs.begin(), inputs.end(), [&head](const RandomReader& input) {
    // A file shorter than the mark reads fewer bytes, so head cannot equal it.
    input.ReadAt(0, kUtf8Mark.size(), head);
    return head == kUtf8Mark;
  });
}

// Host-supplement mode puts the host first; the others keep their order.
void MoveHostFirst(std::vector<TCombineSource>& sources, const std::filesystem::path& host) {
  if (host.empty()) return;
  const auto it = std::find_if(sources.begin(), sources.end(),
                               [&host](const TCombineSource& source) { return source.FileName == host; });
  // Rotating one step moves the host to the front and keeps the others in order. Example: A, B, H,
  // C becomes H, A, B, C. A host not in the list changes nothing.
  if (it != sources.end()) std::rotate(sources.begin(), it, it + 1);
}

std::unique_ptr<TReferenceList> LoadReferenceList(const TUniteSettings& settings) {
  // Null means no reference list: turned off, or no file named.
  if (!settings.UseReferenceList || settings.ReferenceListFile.empty()) return nullptr;
  auto list = std::make_unique<TReferenceList>();
  list->LoadFromFile(settings.ReferenceListFile);
  return list;
}

void MergeSeveral(const TCombineContext& Context, const std::filesystem::path& Output,
                  std::vector<TCombineSource> sources, const std::filesystem::path& host,
                  const TReferenceList* refList) {
  const TUniteSettings& settings = Context.Settings;
  if (!settings.AllTogether) MoveHostFirst(sources, host);

  // Inputs: every source through the reference list, or .mdx sources exported whole, the others as
  // they lie.
  std::vector<TempFile> exports;
  // The position in inputs becomes the file number in each key, which CopyEntry later uses to pick
  // the reader.
  std::vector<std::filesystem::path> inputs;
  for (const TCombineSource& source : sources) {
    if (refList || IsMdxSource(source.FileName)) {
      exports.push_back(combine_detail::ExportSource(Context, source, refList, refList ? settings.IncludeListed : true));
      inputs.push_back(exports.back().Path());
    } else {
      inputs.push_back(source.FileName);
    }
  }

  // Keys from all inputs go into one list, so one sort orders the entries of every dictionary
  // together under the chosen letter-case rule.
  TMyStringList all;
  std::vector<RandomReader> readers;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    all.AddStrings(IndexSourceText(Context, inputs[i], static_cast<int>(i)));
    readers.emplace_back(inputs[i]);
  }
  all.CaseSensitive = settings.CaseSensitive;
  all.Sort();

  AtomicFile out(Output);
  // Entries never include a mark, so the output gets one only when every input had one. One input
  // without a mark means none.
  if (AllBeginWithMark(readers)) out.Write(kUtf8Mark);
  combine_detail::EntryCopier copier(std::move(readers), out);
  std::string lastHost;
  const std::int64_t count = all.Count();
  for (std::int64_t i = 0; i < count; ++i) {
    // This loop shows no progress, but a cancel must not wait for its end.
    if ((i & 1023) == 0 && Context.Cancelled()) throw Error(ErrorKind::Cancelled, "cancelled");
    // The key text carries file, start and length, so copying needs nothing but the sorted list.
    const TMergeKeyParts key = ParseKey(all[i]);
    // lastHost is the headword of the latest host key in sorted order. A later non-host key is
    // dropped only when it matches that headword.
    if (!settings.AllTogether) {
      if (key.File == 0)
        lastHost = key.Headword;
      else if (SameHeadword(key.Headword, lastHost, settings.CaseSensitive))
        continue;  // the host already has this headword
    }
    // Each entry is read from its input at its indexed position. A file shortened since indexing
    // raises Error(Format).
    copier.CopyEntry(key.File, key.Start, key.Length);
  }
  out.Commit();
}

void SortSingle(const TCombineContext& Context, const std::filesystem::path& Output, const TCombineSource& source,
                const TReferenceList* refList) {
  // A plain source text without a reference list is sorted as it lies, with no temporary copy.
  if (!refList && !IsMdxSource(source.FileName)) {
    SortSourceText(Context, Output, source.FileName);
    return;
  }
  // The temp file lives until SortSourceText has finished reading it.
  const TempFile exported =
      combine_detail::ExportSource(Context, source, refList, refList ? Context.Settings.IncludeListed : true);
  SortSourceText(Context, Output, exported.Path());
}

}  // namespace

void MergeFiles(const TCombineContext& Context, const std::filesystem::path& Output,
                std::vector<TCombineSource> Sources, const std::filesystem::path& Host) {
  // An empty list is a usage error, thrown before any progress or log output.
  if (Sources.empty()) throw Error(ErrorKind::Usage, "no dictionary to combine");
  Context.SetButtonCaption("&Cancel");
  const auto start = std::chrono::steady_clock::now();
  Context.ShowStep("Beginning combining processes...");
  Context.AddInfo("Beginning combining processes...");
  Context.AddInfo(TimeOfDay());

  // The list is owned here and outlives both paths, which receive only a raw pointer.
  const std::unique_ptr<TReferenceList> refList = LoadReferenceList(Context.Settings);
  // One source is only sorted. Host handling and duplicate dropping apply only when several are
  // merged.
  if (Sources.size() == 1)
    SortSingle(Context, Output, Sources.front(), refList.get());
  else
    MergeSeveral(Context, Output, std::move(Sources), Host, refList.get());

  Context.AddInfo("Time used: " + ElapsedText(std::chrono::steady_clock::now() - start));
  Context.AddInfo("Combine finshed.");
}

}  // namespace lexiscribe
