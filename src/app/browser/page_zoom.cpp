#include "browser/page_zoom.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/session_state.h"

namespace lexiscribe::app {

namespace {

constexpr std::array<double, 17> kSteps{0.25, 1.0 / 3, 0.5, 2.0 / 3, 0.75, 0.8, 0.9, 1.0, 1.1,
                                        1.25, 1.5,     1.75, 2.0,     2.5,  3.0, 4.0, 5.0};
const QString kZoomKey = QStringLiteral("EntryPage/Zoom");

}  // namespace

QString pageZoomStateFile() { return SessionState::defaultFile(); }

double nextPageZoom(double zoom, int steps) {
  // The step nearest to the zoom, then Steps steps on.
  const auto nearest = std::min_element(kSteps.begin(), kSteps.end(), [zoom](double a, double b) {
    return std::abs(a - zoom) < std::abs(b - zoom);
  });
  const auto index = std::clamp<std::ptrdiff_t>(nearest - kSteps.begin() + steps, 0, kSteps.size() - 1);
  return kSteps[static_cast<std::size_t>(index)];
}

double rememberedPageZoom() {
  const SessionState state;
  bool ok = false;
  const double zoom = state.value(kZoomKey).toDouble(&ok);
  return ok && zoom >= kSteps.front() && zoom <= kSteps.back() ? zoom : 1.0;
}

void rememberPageZoom(double zoom) {
  SessionState state;
  if (qFuzzyCompare(zoom, 1.0))
    state.remove(kZoomKey);
  else
    state.setValue(kZoomKey, zoom);
  state.save();  // a zoom that cannot be remembered is no reason to interrupt reading
}

}  // namespace lexiscribe::app
