#pragma once

#include <string_view>

namespace lexiscribe {

// The texts a combine run shows while it works: the progress window of the desktop program, or
// standard error of the command line. The bar and the cancel request go the way of every long
// operation (TProgressProc and a stop token, see combine_context.h). Calls come from the thread that
// runs the combine; an implementation that shows them elsewhere forwards them.
class ICombineTexts {
 public:
  virtual ~ICombineTexts() = default;
  // The current step ("Doing words.txt...").
  virtual void ShowStep(std::string_view Text) = 0;
  // One line for the information memo ("Total input headwords: 12").
  virtual void AddInfo(std::string_view Text) = 0;
};

}  // namespace lexiscribe
