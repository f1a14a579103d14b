#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "combining/unite_settings.h"

namespace lexiscribe {

// Applies a settings file to Settings, line by line in file order (ApplySetting): "Name=Value" with
// the field's exact name, blanks around both ignored; blank lines, lines starting with ";" or "#" and
// section headers ("[Combine]") are skipped. The file is read as a list is (TListStream: a UTF-8 mark
// dropped, UTF-16 with its mark converted, a zero byte an error at its line). Throws Error(Format)
// naming the file and the line for an unknown name, a bad value or a line without "=", Error(Io)
// when the file cannot be read. A name given again overrides the earlier value; Warnings (when
// given) receives a line saying so, naming the file and both lines.
void LoadCombineSettingsFile(const std::filesystem::path& Name, TUniteSettings& Settings,
                             std::vector<std::string>* Warnings = nullptr);

// The lines of a pattern memo file, read as a list is (TListStream: split at CR LF, CR or LF; no
// empty line after a final line break; a UTF-8 mark dropped, UTF-16 with its mark converted), each
// as it stands. Error(Io) when the file cannot be read, Error(Format) at a line holding a zero byte.
std::vector<std::string> LoadMemoFile(const std::filesystem::path& Name);

}  // namespace lexiscribe
