#pragma once

#include <cstdint>
#include <filesystem>
#include <stop_token>

namespace lexiscribe {

// What one read of a whole source text, by the rules of every reader of source text (the
// source-text dictionary, pack), tells about its bytes.
struct TSourceTextFacts {
  std::uint64_t Entries = 0;
  bool ByteOrderMark = false;      // starts with EF BB BF
  std::uint64_t FirstNonUtf8 = 0;  // the first line that is not well-formed UTF-8; 0 when every line is
  bool NonAscii = false;           // a byte above 0x7F outside the byte-order mark
};

// Reads the text front to back, holding one line at a time. A text those rules refuse is
// Error(Format) naming the file and the line (an entry without end line, an empty headword or one of
// blanks only, an end line where a headword belongs, lines longer than the format allows); Error(Io)
// when it cannot be read. A stop request throws Error(Cancelled).
TSourceTextFacts ReadSourceTextFacts(const std::filesystem::path& Name, std::stop_token Stop = {});

}  // namespace lexiscribe
