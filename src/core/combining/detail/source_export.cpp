#include "combining/detail/source_export.h"

#include "combining/combine_context.h"
#include "combining/detail/mdx_source_text.h"
#include "common/error.h"
#include "readers/mdict_txt.h"
#include "readers/mdx.h"

namespace lexiscribe::combine_detail {

TempFile ExportSource(const TCombineContext& Context, const TCombineSource& Source, const TReferenceList* RefList,
                      bool IncludeListed) {
  // A reader of the engine's own: its progress goes to the combine, and the caller's readers (a
  // window's, perhaps filtered, perhaps in use on another thread) are never touched.
  const auto progress = [&Context](void*, int percent, bool& abort) {
    abort = Context.Report(percent);
  };
  TempFile target = CreateTempFile();
  if (IsMdxSource(Source.FileName)) {
    TMdx reader;
    reader.Registration = Source.Registration;
    reader.SetProgressHandler(progress, nullptr);
    reader.Open(Source.FileName, Context.Stop);
    WriteMdxSourceText(Context, reader, target.Path(), RefList, IncludeListed);
  } else {
    TMDictTxt reader;
    reader.SetProgressHandler(progress, nullptr);
    reader.Open(Source.FileName, Context.Stop);
    std::string notFound;
    reader.Export(target.Path(), RefList, notFound, IncludeListed, Context.Stop);
  }
  return target;
}

}  // namespace lexiscribe::combine_detail
