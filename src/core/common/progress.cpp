/*
 * Turns progress callbacks and stop requests into Error(Cancelled), the way long operations are
 * stopped.
 */
#include "common/progress.h"

#include "common/error.h"

namespace lexiscribe {

void ReportProgress(const TProgressProc& Proc, void* Data, std::int64_t Done, std::int64_t Total) {
  if (!Proc) return;
  // Done 50 of Total 200 gives 25; a Total of 0 or less gives 0.
  const int percent = Total > 0 ? static_cast<int>(Done * 100 / Total) : 0;
  bool abort = false;
  Proc(Data, percent, abort);
  if (abort) throw Error(ErrorKind::Cancelled, "cancelled");
}

void ThrowIfStopped(const std::stop_token& Stop) {
  if (Stop.stop_requested()) throw Error(ErrorKind::Cancelled, "cancelled");
}

}  // namespace lexiscribe
