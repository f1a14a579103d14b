#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lexiscribe {

struct TCombineContext;

// The two texts of the wizard's previews, each ready for the entry page.
struct TPreviewTexts {
  std::string Single;       // every sample as an entry of its own: how an entry without a union looks
  std::string Combination;  // all samples united into one entry (a single sample: that entry once)
  // The text of a pattern error that ended a pass (empty when none did); the texts then hold what
  // the passes wrote before it.
  std::string PatternError;
};

// Builds the previews from the entry text of the first headword of each sample dictionary, in order:
// each text loses every "</>", CR and LF, is entered once headed "Single N" and once headed
// "Combination", and both lists go through the uniting pass as a preview (silent, no headword lines,
// the cancel flag not read). nullopt without samples. A pattern error (Error(Regex)) does not throw:
// both passes still run, each text holds what its pass wrote before the error, and PatternError the
// first error's text. Other errors throw.
std::optional<TPreviewTexts> BuildPreview(TCombineContext Context, const std::vector<std::string>& SampleEntries);

}  // namespace lexiscribe
