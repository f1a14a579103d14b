#include <optional>

#include <fmt/format.h>

#include "common/atomic_file.h"
#include "common/error.h"
#include "common/text.h"
#include "readers/detail/export_walk.h"
#include "readers/mdx.h"
#include "readers/reference_list.h"

namespace lexiscribe {

namespace {

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

// One exported entry: the headword, CR LF, the first Count bytes of Data (all of it when shorter),
// "</>" CR LF.
void AppendEntry(std::string& out, std::string_view key, std::string_view data, std::int64_t count) {
  out.append(key);
  out.append("\r\n");
  if (count > 0) out.append(data.substr(0, static_cast<std::size_t>(count)));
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
  if (output.empty()) output = std::filesystem::path(FileName).replace_extension(".txt");  // as DefaultExportTarget
  if (SameFile(output, FileName))
    throw Error(ErrorKind::Usage, "the export would replace the dictionary itself", output);

  // Both outputs are written beside their targets and renamed into place only when the whole
  // export has succeeded, so a failed or cancelled export leaves the previous files as they were.
  std::optional<AtomicFile> style;
  if (const std::string sheet = Header.Value("StyleSheet"); !sheet.empty()) {
    style.emplace(StyleFileName(output));
    style->Write(ToCrLfLines(sheet));
  }
  AtomicFile out(output);
  if (GetEncoding() == "UTF-8") out.Write(kUtf8Mark);

  // Entries are gathered into large chunks: one write per chunk rather than four per entry.
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  std::string chunk;
  chunk.reserve(kChunk + (64 << 10));
  TFoundList found;
  std::string text;
  detail::TWalkOptions options;
  options.Stop = Stop;
  detail::WalkRecords(
      *this, RefList, IncludeListed, found,
      [&](const THeadWord& word, std::string_view record) {
        RecordToText(record, text);
        AppendEntry(chunk, word.Key, text, static_cast<std::int64_t>(text.size()));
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
