#pragma once

#include <string_view>

namespace lexiscribe {

// What a combine run reports and asks while it works: the progress window of the desktop program,
// or standard error of the command line. Calls come from the thread that runs the combine; an
// implementation that shows them elsewhere forwards them.
class ICombineProgress {
 public:
  virtual ~ICombineProgress() = default;
  // The current step ("Doing words.txt...").
  virtual void SetLabel(std::string_view Text) = 0;
  // One line for the information memo ("Total input headwords: 12").
  virtual void AddMemoLine(std::string_view Text) = 0;
  // The bar, 0 to 100. Called at the run's progress points (whenever the whole-number percentage is a
  // multiple of 4, often many times with the same value), so it is the place to let a window repaint.
  virtual void SetBar(int Percent) = 0;
  // The caption of the progress window's button: "&Cancel" while running, "Finished" at the end.
  virtual void SetButtonCaption(std::string_view Text) = 0;
  // Whether the user asked to stop. Read at the progress points.
  virtual bool Cancelled() = 0;
};

}  // namespace lexiscribe
