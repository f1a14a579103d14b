/*
 * Runs the merge stage: one source is sorted directly or after an export, and two or more are
 * indexed into a MergePlan whose entries are copied in order into an atomic file. BeginMerge comes
 * first and EndMerge only after the output is written, so a thrown error skips EndMerge.
 */
#include "combining/merge_files.h"

#include "combining/combine_context.h"
#include "combining/detail/merge_plan.h"
#include "combining/detail/merge_stage.h"
#include "combining/detail/source_export.h"
#include "combining/headword_rules.h"
#include "combining/sort_source_text.h"
#include "common/atomic_file.h"
#include "common/error.h"
#include "readers/reference_list.h"

namespace lexiscribe {

namespace {

void WriteMerged(const TCombineContext& Context, const std::filesystem::path& Output, combine_detail::MergePlan& plan) {
  AtomicFile out(Output);
  if (plan.BeginsWithMark()) out.Write(kUtf8Mark);
  std::size_t done = 0;
  for (const combine_detail::MergedEntry& entry : plan.Entries()) {
    // This loop shows no progress, but a cancel must not wait for its end.
    if ((done++ & 1023) == 0 && Context.Cancelled()) throw Error(ErrorKind::Cancelled, "cancelled");
    const combine_detail::EntryBytes bytes = plan.CopyEntry(entry);
    out.Write(bytes.Bytes);
    out.Write(bytes.Tail);
  }
  // Until Commit nothing replaces Output, so a throw above leaves Output as it was.
  out.Commit();
}

}  // namespace

void SortSingleSource(const TCombineContext& Context, const std::filesystem::path& Output,
                      const TCombineSource& Source, const TReferenceList* RefList) {
  // A plain source text with no reference list needs no export and is sorted straight from its
  // file.
  if (!RefList && !IsMdxSource(Source.FileName)) {
    SortSourceText(Context, Output, Source.FileName);
    return;
  }
  const TempFile exported =
      combine_detail::ExportSource(Context, Source, RefList, RefList ? Context.Settings.IncludeListed : true);
  SortSourceText(Context, Output, exported.Path());
}

void MergeFiles(const TCombineContext& Context, const std::filesystem::path& Output,
                std::vector<TCombineSource> Sources, const std::filesystem::path& Host) {
  const auto start = combine_detail::BeginMerge(Context, Sources);
  const std::unique_ptr<TReferenceList> refList = combine_detail::LoadMergeReferenceList(Context.Settings);
  if (Sources.size() == 1) {
    SortSingleSource(Context, Output, Sources.front(), refList.get());
  } else {
    combine_detail::MergePlan plan(Context, std::move(Sources), Host, refList.get());
    WriteMerged(Context, Output, plan);
  }
  combine_detail::EndMerge(Context, start);
}

}  // namespace lexiscribe
