#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexiscribe {

// The header attributes an export keeps beside its source text, so that packing the text again
// gives the same dictionary: NAME_header.ini, one "Name=Value" line per attribute, line breaks and
// backslashes in values written as \n, \r and \\.

// The attributes kept, in this order, when the header has them.
inline constexpr std::string_view kKeptAttributes[] = {"Title",     "Description", "Encoding",
                                                       "KeyCaseSensitive", "StripKey", "Left2Right"};

// The header file beside a source text: words.txt -> words_header.ini.
std::filesystem::path HeaderTextFile(const std::filesystem::path& Target);

// The file's text for Attributes, CR LF after every line.
std::string HeaderFileText(std::span<const std::pair<std::string, std::string>> Attributes);

// The attributes of a header file, in file order, values unescaped. Blank lines and lines starting
// with ";" or "#" are skipped. Error(Format) naming the file and the line for a line without "=" or a
// name that is not one of kKeptAttributes; Error(Io) when it cannot be read.
std::vector<std::pair<std::string, std::string>> ReadHeaderFile(const std::filesystem::path& Name);

}  // namespace lexiscribe
