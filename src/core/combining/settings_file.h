#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "combining/unite_settings.h"

namespace lexiscribe {

// Applies a settings file to Settings, line by line in file order (ApplySetting): "Name=Value" with
// the field's exact name, blanks around both ignored; blank lines, lines starting with ";" or "#" and
// section headers ("[Combine]") are skipped; a leading UTF-8 mark is dropped. Throws Error(Format)
// naming the file and the line for an unknown name, a bad value or a line without "=", Error(Io)
// when the file cannot be read.
void LoadSettingsFile(const std::filesystem::path& Name, TUniteSettings& Settings);

// The lines of a pattern memo file (split at CR LF, CR or LF; no empty line after a final line break;
// a leading UTF-8 mark dropped), each as it stands. Error(Io) when the file cannot be read.
std::vector<std::string> LoadMemoFile(const std::filesystem::path& Name);

}  // namespace lexiscribe
