#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lexiscribe {

// Sort keys of the combine. Offsets are zero-padded so that keys sorted as strings order entries of
// one headword by position; the width is 10 digits, more only for files past 9,999,999,999 bytes,
// where 10 digits would no longer sort by value.

// Padding width for offsets in a file of Size bytes: 10, or the digits Size needs when more.
int OffsetWidth(std::int64_t Size);

// Merge key: Headword, the bytes 01 01, the file number in decimal, ";", Start zero-padded to Width,
// ";", Length in decimal. The bytes 01 01 sort below every printable character, so a headword sorts
// before every longer one that begins with it; equal headwords order by file number as text, then
// by position. Headword must not hold ";" (see KeyHeadword).
std::string MakeMergeKey(std::string_view Headword, int FileNumber, std::int64_t Start, std::int64_t Length,
                         int Width = 10);
// The same into Key (replacing its contents), for callers that build one key per entry.
void MakeMergeKey(std::string& Key, std::string_view Headword, int FileNumber, std::int64_t Start,
                  std::int64_t Length, int Width = 10);

// A merge key taken apart. Headword points into the key.
struct TMergeKeyParts {
  std::string_view Headword;
  int File = 0;
  std::int64_t Start = 0;
  std::int64_t Length = 0;
};

// Splits a merge key into its three ";" fields, the first at its 01 01. Throws Error(Format) for a
// key of another shape.
TMergeKeyParts ParseKey(std::string_view Key);

// Single-source key: Headword, ";", Start zero-padded to Width, ";", End (just past the entry).
// Here ";" itself ends the headword.
std::string MakeSingleKey(std::string_view Headword, std::int64_t Start, std::int64_t End, int Width = 10);

struct TSingleKeyParts {
  std::int64_t Start = 0;
  std::int64_t End = 0;
};

// Start and end of a single-source key. Throws Error(Format) for a key of another shape.
TSingleKeyParts ParseSingleKey(std::string_view Key);

}  // namespace lexiscribe
