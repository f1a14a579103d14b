/*
 * Routes a combine's texts and progress to the caller, muting the texts while previewing.
 */
#include "combining/combine_context.h"

#include "common/error.h"

namespace lexiscribe {

void TCombineContext::ShowStep(std::string_view Text) const {
  if (Texts && !Previewing) Texts->ShowStep(Text);
}

void TCombineContext::AddInfo(std::string_view Text) const {
  if (Texts && !Previewing) Texts->AddInfo(Text);
}

bool TCombineContext::Report(int Percent) const {
  m_shown = Percent;
  bool abort = false;
  if (OnProgress) OnProgress(ProgressData, Percent, abort);
  return Stop.stop_requested() || (abort && !Previewing);
}

void TCombineContext::ProgressPoint(int Percent) const {
  // Only every fourth percent reports: 36 calls OnProgress and reads the stop request, while 37
  // returns at once.
  if (Percent % 4 != 0) return;
  if (Report(Percent)) throw Error(ErrorKind::Cancelled, "cancelled");
}

int RoundedPercent(std::int64_t Done, std::int64_t Total) {
  if (Total <= 0) return 0;
  // long double keeps Done * 100 from overflowing. For example, 1 of 8 gives 12.5, which rounds up
  // to 13.
  const long double share = static_cast<long double>(Done) * 100.0L / static_cast<long double>(Total);
  return static_cast<int>(share + 0.5L);
}

}  // namespace lexiscribe
