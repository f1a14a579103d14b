#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lexiscribe {

struct TCombineContext;

// The two texts of the wizard's previews, each ready for the entry page.
struct TPreviewTexts {
  std::string Single;       // every sample as an entry of its own: how an entry without a union looks
  std::string Combination;  // all samples united into one entry (a single sample united with itself)
};

// Builds the previews from the entry text of the first headword of each sample dictionary, in order:
// each text loses every "</>", CR and LF, is entered once headed "Single N" and once headed
// "Combination", and both lists go through the uniting pass as a preview (silent, no headword lines,
// the cancel flag not read). nullopt without samples. A pattern that does not compile throws Error(Regex).
std::optional<TPreviewTexts> BuildPreview(TCombineContext Context, const std::vector<std::string>& SampleEntries);

}  // namespace lexiscribe
