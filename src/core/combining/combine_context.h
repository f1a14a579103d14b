#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "combining/combine_progress.h"
#include "combining/unite_settings.h"
#include "common/progress.h"

namespace lexiscribe {

// Everything the stages of a combine read besides their files: the choices, the pattern memos, where
// progress goes, and whether this is a preview.
struct TCombineContext {
  TUniteSettings Settings;
  TPatternMemos Memos;
  // The bar and the cancel request, as every long operation takes them: called at the run's progress
  // points (whenever the whole-number percentage is a multiple of 4, often many times with the same
  // value); setting Abort stops the run. Empty: no bar.
  TProgressProc OnProgress;
  void* ProgressData = nullptr;
  ICombineTexts* Texts = nullptr;  // the step and the information memo; null: show nothing
  // A preview: no step or memo lines, no headword lines in the markup, and Abort is not heeded (a
  // cancel left over from an earlier run must not cut previews short).
  bool Previewing = false;
  // The caller's stop request: read at every progress point, previews included (a preview started
  // for settings that have changed since is stopped this way).
  std::stop_token Stop;
  // Called with the headword of every entry united into the entry before it.
  std::function<void(const std::string&)> OnUnite;

  // The step under way; silent while previewing.
  void ShowStep(std::string_view Text) const;
  // A line of the information memo; silent while previewing.
  void AddInfo(std::string_view Text) const;
  // Shows Percent on the bar and returns whether to stop: a stop request, or (not while previewing)
  // Abort set by OnProgress.
  bool Report(int Percent) const;
  // Whether to stop, for loops that show no progress of their own: asks again with the last
  // percentage shown.
  bool Cancelled() const { return Report(m_shown); }
  // A progress point of a loop: when Percent is a multiple of 4 the bar is set and the cancel
  // request read; throws Error(Cancelled) when there is one.
  void ProgressPoint(int Percent) const;

 private:
  mutable int m_shown = 0;
};

// Percent of Done in Total, rounded to the nearest whole number; 0 when Total is not positive.
int RoundedPercent(std::int64_t Done, std::int64_t Total);

}  // namespace lexiscribe
