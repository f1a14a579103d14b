#include "common/error.h"
#include "readers/mdx.h"

namespace lexiscribe {

void TMdx::Export(const std::filesystem::path&, const TReferenceList*, std::string&, bool) {
  throw Error(ErrorKind::Unsupported, "export not available yet", FileName);
}

void TMdx::WriteEntry(std::string_view, std::string_view, AtomicFile&, std::int64_t) {
  throw Error(ErrorKind::Unsupported, "export not available yet", FileName);
}

}  // namespace lexiscribe
