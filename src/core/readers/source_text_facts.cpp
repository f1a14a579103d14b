/*
 * Runs one strict scan over a whole source text to learn its entry count and byte facts, keeping
 * nothing of the entries themselves.
 */
#include "readers/source_text_facts.h"

#include "common/progress.h"
#include "readers/source_text_scan.h"

namespace lexiscribe {

TSourceTextFacts ReadSourceTextFacts(const std::filesystem::path& Name, std::stop_token Stop) {
  SourceTextScanner scanner(Name);
  // Not required: a line that is not UTF-8 is only recorded, and the scan goes on.
  scanner.CheckUtf8(false);
  SourceTextEntry entry;
  TSourceTextFacts facts;
  // The stop token is checked once every 4096 entries, so a cancel takes effect between entries.
  while (scanner.Next(entry))
    if (++facts.Entries % 4096 == 0) ThrowIfStopped(Stop);
  facts.ByteOrderMark = scanner.HasByteOrderMark();
  facts.FirstNonUtf8 = scanner.FirstNonUtf8Line();
  facts.NonAscii = scanner.NonAscii();
  return facts;
}

}  // namespace lexiscribe
