/*
 * Opens and closes the merge stage with step and info reports and the elapsed time, and loads the
 * reference list when the settings ask for one. BeginMerge returns the start time that EndMerge
 * needs.
 */
#include "combining/detail/merge_stage.h"

#include <ctime>

#include <fmt/format.h>

#include "combining/combine_context.h"
#include "common/error.h"
#include "readers/reference_list.h"

namespace lexiscribe::combine_detail {

namespace {

std::string TimeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's tm rather than shared static storage.
  localtime_r(&now, &local);
  return fmt::format("{:02}:{:02}:{:02}", local.tm_hour, local.tm_min, local.tm_sec);
}

// Elapsed time as hours, minutes and seconds; hours are not wrapped at a day.
std::string ElapsedText(std::chrono::steady_clock::duration elapsed) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  // For example, 90061 seconds gives "25:01:01"; past 99 hours the hours take more than two
  // digits.
  return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

}  // namespace

std::chrono::steady_clock::time_point BeginMerge(const TCombineContext& Context,
                                                 const std::vector<TCombineSource>& Sources) {
  if (Sources.empty()) throw Error(ErrorKind::Usage, "no dictionary to combine");
  // The clock is read before the first report, so the time spent reporting counts as used.
  const auto start = std::chrono::steady_clock::now();
  Context.ShowStep("Beginning combining processes...");
  Context.AddInfo("Beginning combining processes...");
  Context.AddInfo(TimeOfDay());
  return start;
}

void EndMerge(const TCombineContext& Context, std::chrono::steady_clock::time_point Start) {
  Context.AddInfo("Time used: " + ElapsedText(std::chrono::steady_clock::now() - Start));
  Context.AddInfo("Combine finshed.");
}

std::unique_ptr<TReferenceList> LoadMergeReferenceList(const TUniteSettings& Settings) {
  // A list that is switched off and a list with no file name both give null.
  if (!Settings.UseReferenceList || Settings.ReferenceListFile.empty()) return nullptr;
  auto list = std::make_unique<TReferenceList>();
  list->LoadFromFile(Settings.ReferenceListFile);
  return list;
}

}  // namespace lexiscribe::combine_detail
