#include "combining/start_combine.h"

#include "combining/combine_context.h"
#include "combining/combine_inputs.h"
#include "combining/detail/merge_plan.h"
#include "combining/detail/merge_stage.h"
#include "combining/detail/merged_text.h"
#include "combining/detail/unite_lines.h"
#include "combining/merge_files.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "readers/reference_list.h"

namespace lexiscribe {

namespace {

TUniteCounts Combine(const TCombineContext& Context, const std::filesystem::path& output, const TCombineJob& Job) {
  const auto start = combine_detail::BeginMerge(Context, Job.Sources);
  const std::unique_ptr<TReferenceList> refList = combine_detail::LoadMergeReferenceList(Context.Settings);
  if (Job.Sources.size() == 1) {
    const TempFile sorted = CreateTempFile();
    SortSingleSource(Context, sorted.Path(), Job.Sources.front(), refList.get());
    combine_detail::EndMerge(Context, start);
    return UniteHeadwords(Context, output, sorted.Path());
  }
  // Several sources: the uniting pass reads the merged text straight from the inputs, the lines
  // MergeFiles would write, without writing and reading them back.
  combine_detail::MergePlan plan(Context, Job.Sources, Job.Host, refList.get());
  combine_detail::EndMerge(Context, start);
  combine_detail::MergedText merged(plan);
  return combine_detail::UniteLines(Context, output, merged, plan.Size());
}

}  // namespace

TUniteCounts StartCombine(const TCombineContext& Context, const TCombineJob& Job) {
  const std::string name = Job.Output.string();
  const std::filesystem::path output(TrimControls(name));
  if (output.empty()) throw Error(ErrorKind::Usage, "no output file given");
  // Refused now rather than after all the work: an output that would replace an input, or one
  // that cannot be written.
  std::vector<std::filesystem::path> inputs;
  for (const TCombineSource& source : Job.Sources) inputs.push_back(source.FileName);
  if (Context.Settings.UseReferenceList) inputs.push_back(Context.Settings.ReferenceListFile);
  CheckNotAnInput(output, inputs);
  CheckOutputWritable(output);
  CheckCombineInputs(Job.Sources);
  try {
    return Combine(Context, output, Job);
  } catch (const Error& e) {
    if (e.Kind() != ErrorKind::Cancelled) throw;
    throw Error(ErrorKind::Cancelled, "combining cancelled; the output file was not changed", output);
  }
}

}  // namespace lexiscribe
