#pragma once

#include <span>
#include <string_view>

#include "combining/unite_settings.h"

namespace lexiscribe {

// One field of TUniteSettings as the settings file and the command line name it.
struct TSettingField {
  std::string_view Name;   // exactly the field's name: "BigHeadword"
  bool IsFlag;             // a Boolean field
  std::string_view Help;   // one line for --help
  std::string_view Default;  // the default value as text
};

// Every field of TUniteSettings, in declaration order.
std::span<const TSettingField> SettingFields();

// Sets the field named Name (exact spelling) from its text, with the wizard's couplings: AddLine also
// sets LineMarkup (the dashed line or empty); JumperParts and JumperSubtitles set each other to the
// opposite; SpaceBetween given as a number 0 to 4 means "<br>" that many times, another number is
// refused, other text is taken as it is. Booleans read true/false, yes/no, on/off or 1/0 (any case);
// Within a whole number, 0 or more; HeadSize and SubSize "0" to "4"; SupSize "0.7", "0.8", "0.9", "1"
// or "1.1"; colours an HTML colour name (letters) or #RGB or #RRGGBB. Throws Error(Usage) naming the field for an unknown name or a bad value.
void ApplySetting(TUniteSettings& Settings, std::string_view Name, std::string_view Value);

}  // namespace lexiscribe
