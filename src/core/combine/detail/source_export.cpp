/*
 * Turns a combine source into a temporary file of source text, either through an export or through
 * a plain copy. An .mdx goes through WriteMdxSourceText, which reports its own progress. Other
 * readers export themselves while ProgressLoan sends their progress to the combine's bar and
 * cancel flag. A reader opened here is destroyed when ExportSource returns.
 */
#include "combine/detail/source_export.h"

#include <memory>

#include "combine/combine_context.h"
#include "combine/detail/mdx_source_text.h"
#include "common/error.h"
#include "readers/mdict_txt.h"
#include "readers/mdx.h"

namespace lexiscribe::combine_detail {

namespace {

std::unique_ptr<TCustomMDict> OpenReader(const std::filesystem::path& FileName) {
  std::unique_ptr<TCustomMDict> reader;
  // Only the extension picks the reader type, the same rule the combine uses elsewhere.
  if (IsMdxSource(FileName))
    reader = std::make_unique<TMdx>();
  else
    reader = std::make_unique<TMDictTxt>();
  reader->Open(FileName);
  return reader;
}

// Routes a reader's progress to the combine for the length of one export, then restores it.
class ProgressLoan {
 public:
  ProgressLoan(TCustomMDict& reader, const TCombineContext& context)
      : m_reader(reader), m_proc(std::move(reader.OnProgress)), m_data(reader.ProgressData) {
    reader.SetProgressHandler(
        [&context](void*, int percent, bool& abort) {
          context.SetBar(percent);
          // Setting abort from the cancel flag lets a cancel stop the reader's own export loop.
          abort = context.Cancelled();
        },
        nullptr);
  }
  // Restoring in the destructor gives the reader back its handler even when the export throws.
  ~ProgressLoan() { m_reader.SetProgressHandler(std::move(m_proc), m_data); }
  ProgressLoan(const ProgressLoan&) = delete;
  ProgressLoan& operator=(const ProgressLoan&) = delete;

 private:
  TCustomMDict& m_reader;
  TProgressProc m_proc;
  void* m_data;
};

}  // namespace

TempFile ExportSource(const TCombineContext& Context, const TCombineSource& Source, const TReferenceList* RefList,
                      bool IncludeListed) {
  std::unique_ptr<TCustomMDict> own;
  TCustomMDict* reader = Source.Reader;
  if (!reader) {
    own = OpenReader(Source.FileName);
    reader = own.get();
  }
  TempFile target = CreateTempFile();
  // The .mdx path calls the reader directly, so it needs no ProgressLoan.
  if (IsMdxSource(Source.FileName)) {
    WriteMdxSourceText(Context, *reader, target.Path(), RefList, IncludeListed);
  } else {
    std::string notFound;
    ProgressLoan loan(*reader, Context);
    reader->Export(target.Path(), RefList, notFound, IncludeListed);
  }
  return target;
}

TempFile CopySource(const std::filesystem::path& FileName) {
  TempFile copy = CreateTempFile();
  std::error_code error;
  // Without overwrite_existing, copy_file fails when the target path already exists.
  std::filesystem::copy_file(FileName, copy.Path(), std::filesystem::copy_options::overwrite_existing, error);
  if (error) throw Error(ErrorKind::Io, "cannot read: " + error.message(), FileName);
  return copy;
}

}  // namespace lexiscribe::combine_detail
