/*
 * Exports an opened .mdx reader to source text in one walk over its records. Each kept record
 * becomes its headword, CR LF, its text and an end line "</>". Records are collected in a chunk
 * that is written to an AtomicFile once it reaches 1 MiB, and the file is committed after the last
 * write.
 */
#include "combining/detail/mdx_source_text.h"

#include "combining/combine_context.h"
#include "combining/headword_rules.h"
#include "common/atomic_file.h"
#include "common/error.h"
#include "readers/export_walk.h"
#include "readers/mdx.h"
#include "readers/reference_list.h"

namespace lexiscribe::combine_detail {

namespace {
constexpr std::size_t kChunk = 1 << 20;
}  // namespace

void WriteMdxSourceText(const TCombineContext& Context, TMdx& Reader, const std::filesystem::path& Target,
                        const TReferenceList* RefList, bool IncludeListed) {
  AtomicFile out(Target);
  if (Reader.GetEncoding() == "UTF-8") out.Write(kUtf8Mark);
  // The bar follows the walk; the cancel flag is read whenever the percentage moves.
  int shown = -1;
  Reader.SetProgressHandler(
      [&Context, &shown](void*, int percent, bool& abort) {
        if (percent == shown) return;
        shown = percent;
        abort = Context.Report(percent);
      },
      nullptr);
  TFoundList found;
  std::string chunk;
  TWalkOptions options;
  options.Stop = Context.Stop;
  WalkRecords(
      Reader, RefList, IncludeListed, found,
      [&](const THeadWord& word, std::string_view record) {
        chunk.append(word.Key).append("\r\n");
        const std::size_t textStart = chunk.size();
        Reader.AppendRecordText(record, chunk);
        // Only a non-empty text that lacks a final LF gets CR LF; an empty record puts "</>" right
        // after the headword line.
        if (chunk.size() > textStart && chunk.back() != '\n') chunk.append("\r\n");
        chunk.append("</>\r\n");
        if (chunk.size() >= kChunk) {
          out.Write(chunk);
          chunk.clear();
        }
      },
      options);
  // The remainder, below 1 MiB, must be written before Commit.
  out.Write(chunk);
  out.Commit();
}

}  // namespace lexiscribe::combine_detail
