/*
 * Copies one entry, given by input number, start and length, from the open inputs into the shared
 * output, and adds back the missing line break of a text's final entry.
 */
#include "combine/detail/entry_copier.h"

#include <fmt/format.h>

#include "common/atomic_file.h"
#include "common/error.h"

namespace lexiscribe::combine_detail {

void EntryCopier::CopyEntry(int File, std::int64_t Start, std::int64_t Length) {
  // A negative or out-of-range input number, or a negative start or length, is a caller error and
  // not a file fault.
  if (File < 0 || static_cast<std::size_t>(File) >= m_inputs.size() || Start < 0 || Length < 0)
    throw Error(ErrorKind::Index, fmt::format("no entry of input {} at {}", File, Start));
  const RandomReader& input = m_inputs[static_cast<std::size_t>(File)];
  const auto wanted = static_cast<std::size_t>(Length);
  const std::size_t got = input.ReadAt(static_cast<std::uint64_t>(Start), wanted, m_buffer);
  // ReadAt shrinks m_buffer to the bytes it found. Example: wanted 12 and got 10 means CR LF was
  // missing, so it is appended.
  if (got + 2 == wanted)
    m_buffer += "\r\n";
  else if (got + 1 == wanted)
    m_buffer += "\n";
  else if (got != wanted)
    throw Error(ErrorKind::Format,
                fmt::format("the file changed while it was combined: the entry of {} bytes is {} bytes short", wanted,
                            wanted - got),
                input.Name(), static_cast<std::uint64_t>(Start));
  m_output.Write(m_buffer);
}

}  // namespace lexiscribe::combine_detail
