#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace lexiscribe::check_detail {

// Faults of tag structure in an entry's markup, found by HTML Tidy: tags left open, end tags without
// a start, bad nesting, tags where they are not allowed. Tidy's other remarks (a missing doctype or
// title, proprietary attributes, ...) are left out: an entry is a fragment of a page.
class TMarkupChecker {
 public:
  // Line counts from 1 within the text checked; Column counts characters as Tidy does.
  using Sink = std::function<void(std::uint64_t Line, std::uint64_t Column, const std::string& Message)>;

  TMarkupChecker();
  ~TMarkupChecker();
  TMarkupChecker(const TMarkupChecker&) = delete;
  TMarkupChecker& operator=(const TMarkupChecker&) = delete;

  // Checks Text (an entry's body, lines joined by LF; UTF-8).
  void Check(std::string_view Text, const Sink& Report);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace lexiscribe::check_detail
