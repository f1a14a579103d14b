#include <optional>

#include <fmt/format.h>

#include "common/atomic_file.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "readers/detail/export_walk.h"
#include "readers/mdx.h"
#include "readers/reference_list.h"

namespace lexiscribe {

namespace {


// One exported entry: the headword, CR LF, the record's text, "</>" CR LF. A text whose last byte
// is not LF gets CR LF before the end mark, so that the mark stands on a line of its own and the
// export reads back as source text. The text goes straight from the decoded block into Out.
void AppendEntry(const TMdx& dict, std::string& out, std::string_view key, std::string_view record) {
  out.append(key);
  out.append("\r\n");
  const std::size_t textStart = out.size();
  dict.AppendRecordText(record, out);
  if (out.size() > textStart && out.back() != '\n') out.append("\r\n");
  out.append("</>\r\n");
}

// words.txt -> words_style.txt
std::filesystem::path StyleFileName(std::filesystem::path output) {
  std::filesystem::path name = output.replace_extension();
  name += "_style.txt";
  return name;
}

}  // namespace

void TMdx::Export(const std::filesystem::path& Target, const TReferenceList* RefList, std::string& NotFound,
                  bool IncludeListed, std::stop_token Stop) {
  Status("Export to file");
  std::filesystem::path output = Target;
  if (output.empty()) output = DefaultExportTarget(FileName);
  const std::filesystem::path input[] = {FileName};
  CheckNotAnInput(output, input);

  // Both outputs are written beside their targets and renamed into place only when the whole
  // export has succeeded, so a failed or cancelled export leaves the previous files as they were.
  // An output written in place (standard output, a device, a FIFO) has no name to put a style
  // file beside: the style sheet is then not written.
  AtomicFile out(output);
  std::optional<AtomicFile> style;
  if (const std::string sheet = Header.Value("StyleSheet"); !sheet.empty() && !out.IsStream()) {
    const std::filesystem::path styleName = StyleFileName(output);
    CheckNotAnInput(styleName, input);
    style.emplace(styleName);
    style->Write(ToCrLfLines(sheet));
  }
  if (GetEncoding() == "UTF-8") out.Write(kUtf8Mark);

  // Entries are gathered into large chunks: one write per chunk rather than four per entry.
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  std::string chunk;
  chunk.reserve(kChunk + (64 << 10));
  // A list typed in UTF-8 finds the headwords of an 8-bit dictionary, as a typed word does.
  std::optional<TReferenceList> converted;
  RefList = ListForEncoding(RefList, GetEncoding(), converted);
  TFoundList found;
  detail::TWalkOptions options;
  options.Stop = Stop;
  detail::WalkRecords(
      *this, RefList, IncludeListed, found,
      [&](const THeadWord& word, std::string_view record) {
        AppendEntry(*this, chunk, word.Key, record);
        if (chunk.size() >= kChunk) {
          out.Write(chunk);
          chunk.clear();
        }
      },
      options);
  out.Write(chunk);

  std::string notFound;
  CollectNotFound(RefList, found, notFound);
  out.Commit();
  if (style) style->Commit();
  NotFound += notFound;
}

}  // namespace lexiscribe
