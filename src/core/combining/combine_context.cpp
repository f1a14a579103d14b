#include "combining/combine_context.h"

#include "common/error.h"

namespace lexiscribe {

void TCombineContext::ShowStep(std::string_view Text) const {
  if (Progress && !Previewing) Progress->SetLabel(Text);
}

void TCombineContext::AddInfo(std::string_view Text) const {
  if (Progress && !Previewing) Progress->AddMemoLine(Text);
}

void TCombineContext::SetBar(int Percent) const {
  if (Progress) Progress->SetBar(Percent);
}

void TCombineContext::SetButtonCaption(std::string_view Text) const {
  if (Progress) Progress->SetButtonCaption(Text);
}

bool TCombineContext::Cancelled() const {
  return Stop.stop_requested() || (Progress && !Previewing && Progress->Cancelled());
}

void TCombineContext::ProgressPoint(int Percent) const {
  if (Percent % 4 != 0) return;
  SetBar(Percent);
  if (Cancelled()) throw Error(ErrorKind::Cancelled, "cancelled");
}

int RoundedPercent(std::int64_t Done, std::int64_t Total) {
  if (Total <= 0) return 0;
  const long double share = static_cast<long double>(Done) * 100.0L / static_cast<long double>(Total);
  return static_cast<int>(share + 0.5L);
}

}  // namespace lexiscribe
