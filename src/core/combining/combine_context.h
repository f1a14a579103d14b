#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "combining/combine_progress.h"
#include "combining/unite_settings.h"

namespace lexiscribe {

// Everything the stages of a combine read besides their files: the choices, the pattern memos, where
// progress goes, and whether this is a preview.
struct TCombineContext {
  TUniteSettings Settings;
  TPatternMemos Memos;
  ICombineProgress* Progress = nullptr;  // null: report nothing
  // A preview: no label or memo lines, no headword lines in the markup, and the cancel flag is not
  // read (a flag left set by an earlier run must not cut previews short).
  bool Previewing = false;
  // The caller's stop request: read at every progress point, previews included (a preview started
  // for settings that have changed since is stopped this way).
  std::stop_token Stop;
  // Called with the headword of every entry united into the entry before it.
  std::function<void(const std::string&)> OnUnite;

  // The label of the progress window; silent while previewing.
  void ShowStep(std::string_view Text) const;
  // A line of the information memo; silent while previewing.
  void AddInfo(std::string_view Text) const;
  void SetBar(int Percent) const;
  void SetButtonCaption(std::string_view Text) const;
  // Whether to stop: a stop request, or (not while previewing) the progress window's cancel flag.
  bool Cancelled() const;
  // A progress point of a loop: when Percent is a multiple of 4 the bar is set and the cancel flag
  // read; throws Error(Cancelled) when it is set.
  void ProgressPoint(int Percent) const;
};

// Percent of Done in Total, rounded to the nearest whole number; 0 when Total is not positive.
int RoundedPercent(std::int64_t Done, std::int64_t Total);

}  // namespace lexiscribe
