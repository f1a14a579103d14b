#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "combining/combine_context.h"
#include "combining/combine_progress.h"
#include "combining/unite_headwords.h"
#include "test_support.h"

namespace lexiscribe::test {

// Records what a combine reports; asks to stop once the bar was shown CancelAfter times (never when
// < 0). Attach hands it to a context.
class RecordingProgress : public ICombineTexts {
 public:
  std::vector<std::string> Labels;
  std::vector<std::string> Memo;
  std::vector<int> Bars;
  int CancelAfter = -1;
  int Asked = 0;

  void ShowStep(std::string_view Text) override { Labels.emplace_back(Text); }
  void AddInfo(std::string_view Text) override { Memo.emplace_back(Text); }
  void Attach(TCombineContext& context) {
    context.Texts = this;
    context.OnProgress = [this](void*, int percent, bool& abort) {
      Bars.push_back(percent);
      abort = CancelAfter >= 0 && Asked++ >= CancelAfter;
    };
  }
};

// Entries of source text: headword, body lines, end line, all with CR LF.
inline std::string Entry(std::string_view headword, std::string_view body) {
  return std::string(headword) + "\r\n" + std::string(body) + "\r\n</>\r\n";
}

// Runs the uniting pass over Input and returns the output bytes.
inline std::string UniteText(const TCombineContext& context, std::string_view input, TUniteCounts* counts = nullptr) {
  TempDir dir;
  WriteFile(dir / "in.txt", input);
  const TUniteCounts result = UniteHeadwords(context, dir / "out.txt", dir / "in.txt");
  if (counts) *counts = result;
  return ReadFile(dir / "out.txt");
}

}  // namespace lexiscribe::test
