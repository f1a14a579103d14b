/*
 * Runs a whole combine: the sources are merged into a temporary file, and the uniting pass then
 * writes that file to the output.
 */
#include "combine/start_combine.h"

#include "combine/combine_context.h"
#include "combine/merge_files.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"

namespace lexiscribe {

TUniteCounts StartCombine(const TCombineContext& Context, const TCombineJob& Job) {
  const std::string name = Job.Output.string();
  const std::filesystem::path output(TrimControls(name));
  if (output.empty()) throw Error(ErrorKind::Usage, "no output file given");
  try {
    const TempFile merged = CreateTempFile();
    MergeFiles(Context, merged.Path(), Job.Sources, Job.Host);
    return UniteHeadwords(Context, output, merged.Path());
  } catch (const Error& e) {
    // Only a cancel is replaced, by an error whose message names the output; any other error
    // passes on as it is.
    if (e.Kind() != ErrorKind::Cancelled) throw;
    throw Error(ErrorKind::Cancelled, "combining cancelled; the output file was not changed", output);
  }
}

}  // namespace lexiscribe
