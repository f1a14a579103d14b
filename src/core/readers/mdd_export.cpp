#include "common/error.h"
#include "readers/mdd.h"

namespace lexiscribe {

void TMdd::Export(const std::filesystem::path&, const TReferenceList*, std::string&, bool) {
  throw Error(ErrorKind::Unsupported, "export not available yet", FileName);
}

void TMdd::WriteResource(const std::filesystem::path&, std::string_view, std::int64_t) {
  throw Error(ErrorKind::Unsupported, "export not available yet", FileName);
}

void TMdd::ExportResources(const std::filesystem::path&) {
  throw Error(ErrorKind::Unsupported, "export not available yet", FileName);
}

}  // namespace lexiscribe
