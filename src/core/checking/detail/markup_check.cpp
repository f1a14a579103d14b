#include "checking/detail/markup_check.h"

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

#include <algorithm>

namespace lexiscribe::check_detail {

namespace {

// Tidy's messages about the structure of tags; everything else it says is left out.
constexpr tidyStrings kStructureMessages[] = {
    MISSING_ENDTAG_FOR,   MISSING_ENDTAG_BEFORE, DISCARDING_UNEXPECTED, NON_MATCHING_ENDTAG,
    UNEXPECTED_ENDTAG,    UNEXPECTED_ENDTAG_IN,  UNEXPECTED_ENDTAG_ERR, COERCE_TO_ENDTAG,
    CANT_BE_NESTED,       ILLEGAL_NESTING,       NESTED_EMPHASIS,       TAG_NOT_ALLOWED_IN,
    MISSING_STARTTAG,     UNEXPECTED_END_OF_FILE, UNEXPECTED_GT,        MISSING_QUOTEMARK,
    UNEXPECTED_END_OF_FILE_ATTR};

// The entry stands in a page's body, as the entry page puts it; its own lines follow this one.
constexpr std::string_view kPrologue = "<!DOCTYPE html><html><head><title>entry</title></head><body>\n";
constexpr int kPrologueLines = 1;

}  // namespace

struct TMarkupChecker::State {
  const Sink* report = nullptr;
  std::string text;  // the fragment as Tidy reads it
};

TMarkupChecker::TMarkupChecker() : m_state(std::make_unique<State>()) {}

TMarkupChecker::~TMarkupChecker() = default;

void TMarkupChecker::Check(std::string_view Text, const Sink& Report) {
  // A fresh document per entry: Tidy keeps what it learnt of one document (declared tags) in it.
  TidyDoc doc = tidyCreate();
  tidySetAppData(doc, m_state.get());
  m_state->report = &Report;
  tidyOptSetBool(doc, TidyQuiet, yes);
  tidyOptSetBool(doc, TidyShowWarnings, yes);
  tidyOptSetInt(doc, TidyShowErrors, 1000);
  tidySetCharEncoding(doc, "utf8");
  TidyBuffer sink;
  tidyBufInit(&sink);
  tidySetErrorBuffer(doc, &sink);  // nothing reaches standard error
  tidySetMessageCallback(doc, [](TidyMessage message) -> Bool {
    auto* state = static_cast<State*>(tidyGetAppData(tidyGetMessageDoc(message)));
    const auto code = static_cast<tidyStrings>(tidyGetMessageCode(message));
    if (std::find(std::begin(kStructureMessages), std::end(kStructureMessages), code) != std::end(kStructureMessages)) {
      const int line = tidyGetMessageLine(message) - kPrologueLines;
      if (line < 1) return no;
      const int column = tidyGetMessageColumn(message);
      (*state->report)(static_cast<std::uint64_t>(std::max(line, 1)), static_cast<std::uint64_t>(std::max(column, 1)),
                       tidyGetMessageDefault(message));
    }
    return no;  // handled here: Tidy writes nothing of it
  });
  m_state->text.assign(kPrologue);
  m_state->text.append(Text);
  tidyParseString(doc, m_state->text.c_str());
  tidyBufFree(&sink);
  tidyRelease(doc);
  m_state->report = nullptr;
}

}  // namespace lexiscribe::check_detail
