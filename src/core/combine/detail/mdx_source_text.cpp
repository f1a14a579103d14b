/*
 * Writes every entry of an open .mdx reader as source text. Each entry is written as its headword,
 * CR LF, its text, and CR LF when the text lacks a final LF, followed by "</>" CR LF. Headwords
 * that ShouldSkip rejects are left out. Output is gathered in 1 MiB chunks and committed only
 * after the last entry.
 */
#include "combine/detail/mdx_source_text.h"

#include "combine/combine_context.h"
#include "combine/headword_rules.h"
#include "common/atomic_file.h"
#include "common/error.h"
#include "readers/custom_mdict.h"
#include "readers/reference_list.h"

namespace lexiscribe::combine_detail {

namespace {
constexpr std::size_t kChunk = 1 << 20;
}  // namespace

void WriteMdxSourceText(const TCombineContext& Context, TCustomMDict& Reader, const std::filesystem::path& Target,
                        const TReferenceList* RefList, bool IncludeListed) {
  AtomicFile out(Target);
  if (Reader.GetEncoding() == "UTF-8") out.Write(kUtf8Mark);
  TFoundList found;
  std::string text;
  std::string chunk;
  int shown = -1;
  const std::int64_t count = Reader.Count();
  for (std::int64_t i = 0; i < count; ++i) {
    // Example: i = 50 of 200 entries gives 25. The bar is updated and cancel checked only when the
    // percent changes, and a zero count never enters the loop.
    const int percent = static_cast<int>(i * 100 / count);
    if (percent != shown) {
      shown = percent;
      Context.SetBar(percent);
      if (Context.Cancelled()) throw Error(ErrorKind::Cancelled, "cancelled");
    }
    const std::string_view key = Reader.HeadWords.GetKey(i);
    if (ShouldSkip(key, RefList, IncludeListed, found)) continue;
    Reader.GetEntryByIndex(i, text);
    chunk.append(key).append("\r\n").append(text);
    // An empty entry text gets no extra break, so it is written as the key, CR LF, then "</>" CR
    // LF.
    if (!text.empty() && text.back() != '\n') chunk.append("\r\n");
    chunk.append("</>\r\n");
    // Chunks are written once they reach 1 MiB, which bounds memory for large dictionaries. The
    // remainder is written after the loop.
    if (chunk.size() >= kChunk) {
      out.Write(chunk);
      chunk.clear();
    }
  }
  out.Write(chunk);
  out.Commit();
}

}  // namespace lexiscribe::combine_detail
