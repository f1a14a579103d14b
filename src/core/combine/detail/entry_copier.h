#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "combine/detail/random_reader.h"

namespace lexiscribe {

class AtomicFile;

namespace combine_detail {

// Copies entries by position from a set of open inputs into one output.
class EntryCopier {
 public:
  EntryCopier(std::vector<RandomReader> inputs, AtomicFile& output) : m_inputs(std::move(inputs)), m_output(output) {}

  // Copies Length bytes at Start of input File. An entry one or two bytes short at the end of its
  // input is the last entry of a text whose end line has no line break: LF or CR LF is added. An entry
  // shorter still means the input changed during the run: Error(Format) naming the input.
  void CopyEntry(int File, std::int64_t Start, std::int64_t Length);

 private:
  std::vector<RandomReader> m_inputs;
  AtomicFile& m_output;
  std::string m_buffer;
};

}  // namespace combine_detail
}  // namespace lexiscribe
