#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "common/atomic_file.h"
#include "common/charset.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "readers/export_walk.h"
#include "readers/source_text_scan.h"
#include "readers/header_file.h"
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

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

// Whether a line of Text is an end line "</>" (blanks around it allowed), as a reader of source
// text sees it.
bool HoldsEndLine(std::string_view text) {
  for (std::size_t at = text.find("</>"); at != std::string_view::npos; at = text.find("</>", at + 3)) {
    const std::size_t before = text.find_last_of("\r\n", at);
    const std::size_t begin = before == std::string_view::npos ? 0 : before + 1;
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    if (IsEndLine(text.substr(begin, end - begin))) return true;
  }
  return false;
}

// Why an entry cannot stand in source text as it is, or nothing when it can. Text is the record's
// text as it is written.
std::optional<std::string> UnwritableReason(std::string_view key, std::string_view text) {
  if (key.find_first_of("\r\n") != std::string_view::npos) return "the headword holds a line break";
  if (key.empty()) return "the headword is empty";
  if (IsBlank(key)) return "the headword is blanks only";
  if (IsEndLine(key)) return "the headword is an end line \"</>\"";
  if (key.size() > kMaxHeadWordBytes)
    return fmt::format("the headword is longer than {} bytes", kMaxHeadWordBytes);
  if (HoldsEndLine(text)) return "the entry holds a line \"</>\", which would end it early";
  return std::nullopt;
}

}  // namespace

void TMdx::Export(const std::filesystem::path& Target, const TReferenceList* RefList, std::string& NotFound,
                  bool IncludeListed, std::stop_token Stop) {
  ExportEntries(Target, RefList, NotFound, IncludeListed, {}, Stop);
}

void TMdx::ExportChecked(const std::filesystem::path& Target, const TReferenceList* RefList, std::string& NotFound,
                         bool IncludeListed, const TExportChoices& Choices, std::stop_token Stop) {
  ExportEntries(Target, RefList, NotFound, IncludeListed, Choices, Stop);
}

void TMdx::ExportEntries(const std::filesystem::path& Target, const TReferenceList* RefList, std::string& NotFound,
                         bool IncludeListed, const TExportChoices& Choices, std::stop_token Stop) {
  std::vector<TUnwritable>* Unwritable = Choices.Unwritable;
  // An 8-bit dictionary written in UTF-8 on request; UTF-8 (and converted UTF-16) texts pass as they are.
  std::optional<TCharsetDecoder> decoder;
  if (Choices.Utf8 && !EqualsIgnoreAsciiCase(GetEncoding(), "UTF-8") && !GetEncoding().empty()) {
    decoder.emplace(GetEncoding());
    if (decoder->PassesThrough()) decoder.reset();
  }
  // The mark goes with "UTF-8" spelt so, as readers test it.
  const bool utf8 = decoder || GetEncoding() == "UTF-8";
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
    const std::filesystem::path styleName = StyleSheetTextFile(output);
    CheckNotAnInput(styleName, input);
    style.emplace(styleName);
    style->Write(ToCrLfLines(sheet));
  }
  // The header attributes that packing the text again needs, beside it (never for a stream).
  std::optional<AtomicFile> headerFile;
  if (!out.IsStream()) {
    std::vector<std::pair<std::string, std::string>> kept;
    for (const std::string_view name : kKeptAttributes) {
      std::string value = StoredHeader().Value(name);
      if (name == "Encoding") value = StoredAsUtf16() ? std::string("UTF-16") : decoder ? "UTF-8" : GetEncoding();
      if (!value.empty() || StoredHeader().Has(name)) kept.emplace_back(name, std::move(value));
    }
    const std::filesystem::path headerName = HeaderTextFile(output);
    CheckNotAnInput(headerName, input);
    headerFile.emplace(headerName);
    headerFile->Write(HeaderFileText(kept));
  }
  if (utf8) out.Write(kUtf8Mark);

  // Entries are gathered into large chunks: one write per chunk rather than four per entry.
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  std::string chunk;
  chunk.reserve(kChunk + (64 << 10));
  // A list typed in UTF-8 finds the headwords of an 8-bit dictionary, as a typed word does.
  std::optional<TReferenceList> converted;
  RefList = ListForEncoding(RefList, GetEncoding(), converted);
  TFoundList found;
  TWalkOptions options;
  options.Stop = Stop;
  WalkRecords(
      *this, RefList, IncludeListed, found,
      [&](const THeadWord& word, std::string_view record) {
        const std::size_t entryStart = chunk.size();
        AppendEntry(*this, chunk, word.Key, record);
        if (Unwritable) {
          // The text as written: after the headword line, before the end line.
          const std::size_t textStart = entryStart + word.Key.size() + 2;
          const std::string_view text = std::string_view(chunk).substr(textStart, chunk.size() - 5 - textStart);
          if (std::optional<std::string> reason = UnwritableReason(word.Key, text)) {
            chunk.resize(entryStart);
            Unwritable->push_back({word.Key, std::move(*reason)});
            return;
          }
        }
        // CR, LF and "</>" are the same bytes in every 8-bit set: the whole entry converts at once.
        if (decoder && chunk.size() > entryStart) {
          std::string decoded = decoder->Decode(std::string_view(chunk).substr(entryStart));
          chunk.resize(entryStart);
          chunk += decoded;
        }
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
  if (headerFile) headerFile->Commit();
  NotFound += notFound;
}

}  // namespace lexiscribe
