#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "combining/detail/line_source.h"
#include "combining/detail/merge_plan.h"

namespace lexiscribe::combine_detail {

// The merged text of a plan read line by line, straight from the inputs: the same lines as the text
// MergeFiles writes, without writing and reading it back.
class MergedText final : public LineSource {
 public:
  explicit MergedText(MergePlan& plan) : m_plan(plan), m_markPending(plan.BeginsWithMark()) {}

  std::string_view ReadLine() override;
  bool AtEnd() override;

 private:
  // Moves to the next entry with bytes; false after the last.
  bool NextEntry();

  MergePlan& m_plan;
  std::size_t m_next = 0;      // the next entry of the plan
  std::string_view m_rest;     // what is left of the current entry
  bool m_markPending;          // the mark still stands before the first line
  std::string m_line;          // the first line with the mark in front
};

}  // namespace lexiscribe::combine_detail
