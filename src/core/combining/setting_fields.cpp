/*
 * Turns Name=Value text from the settings file or command line into TUniteSettings fields. kFields
 * supplies each field's help line and default to SettingFields. ApplySetting tries the Boolean
 * fields first through FlagField. It then matches every other field by name, checking values with
 * Choice, Colour or WholeNumber. Every refused value goes through Bad, which throws Error(Usage)
 * naming the field, the value and what was expected.
 */
#include "combining/setting_fields.h"

#include <algorithm>
#include <array>
#include <charconv>

#include <fmt/format.h>

#include "common/error.h"
#include "common/text.h"

namespace lexiscribe {

namespace {

// The entries with IsFlag true are the same 15 names FlagField maps, so a new flag needs an entry
// in both places. The array size 25 must grow with each new entry.
constexpr std::array<TSettingField, 25> kFields{{
    {"FilesOnly", true, "merge and sort only; entries with the same headword are not united", "false"},
    {"UseReferenceList", true, "filter every source through the reference list", "false"},
    {"IncludeListed", true, "keep only the listed headwords (false: drop them)", "true"},
    {"CaseSensitive", true, "headword comparison and pattern matching respect letter case", "true"},
    {"RemoveNumber", true, "cut a trailing blank and digits from headwords (\"go 1\" -> \"go\")", "false"},
    {"AllTogether", true, "all files are equal (false: host-supplement mode)", "true"},
    {"BigHeadword", true, "write a big headword line at the top of each entry", "false"},
    {"AddLine", true, "write the dividing line after the top block", "true"},
    {"DeleteOldHeadword", true, "apply the delete/replace patterns to every entry body", "false"},
    {"Jumpers", true, "write a row of jump links at the top of entries", "false"},
    {"JumperParts", true, "label jump links with the part of speech the patterns find", "false"},
    {"JumperSubtitles", true, "label jump links with the headword and its number", "true"},
    {"SubtitleNumber", true, "subtitles show the number (false: headword with a superscript number)", "true"},
    {"OnlyUnion", true, "jump links only in entries that unite two or more entries", "true"},
    {"Subtitles", true, "write a subtitle line before each united entry's body", "false"},
    {"SpaceBetween", false, "text after every body; a number 0-4 means that many \"<br>\"", "1"},
    {"LineMarkup", false, "the dividing line", "<hr style=\"height:1px;border-top:1px dashed gray\">"},
    {"HeadColor", false, "HTML colour of the big headword", "Navy"},
    {"HeadSize", false, "relative font size of the big headword, 0-4", "2"},
    {"SubColor", false, "HTML colour of subtitles", "Red"},
    {"SubSize", false, "relative font size of subtitles, 0-4", "1"},
    {"SupColor", false, "background colour of number subtitles", "Lime"},
    {"SupSize", false, "em size of the superscript number: 0.7, 0.8, 0.9, 1 or 1.1", "1"},
    {"Within", false, "length limit of a part of speech found by the patterns", "120"},
    {"ReferenceListFile", false, "the reference list file", ""},
}};

// Being [[noreturn]] lets ParseFlag end without a return. Example message: HeadSize: "7" is not
// one of 0, 1, 2, 3, 4.
[[noreturn]] void Bad(std::string_view name, std::string_view value, std::string_view expected) {
  throw Error(ErrorKind::Usage, fmt::format("{}: \"{}\" is not {}", name, value, expected));
}

bool ParseFlag(std::string_view name, std::string_view value) {
  // Comparison is after case folding, so "Yes", "ON" and "TRUE" are accepted, and anything outside
  // the eight spellings throws.
  const std::string folded = FoldCase(value);
  if (folded == "true" || folded == "yes" || folded == "on" || folded == "1") return true;
  if (folded == "false" || folded == "no" || folded == "off" || folded == "0") return false;
  Bad(name, value, "true or false");
}

std::string Choice(std::string_view name, std::string_view value, std::initializer_list<std::string_view> allowed,
                   std::string_view expected) {
  // The value must match an allowed text exactly, with no numeric comparison: "1.0" is refused for
  // SupSize although it equals "1".
  if (std::find(allowed.begin(), allowed.end(), value) == allowed.end()) Bad(name, value, expected);
  return std::string(value);
}

// A colour name (letters) or #RGB / #RRGGBB: anything else would be written into the markup as it is.
std::string Colour(std::string_view name, std::string_view value) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  const auto hex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
  };
  const std::string_view digits = value.starts_with('#') ? value.substr(1) : std::string_view();
  // With '#', the rest must be exactly 3 or 6 hex digits ("#0f0", "#00FF00"). Without it, the
  // whole value must be ASCII letters, so "Navy" passes while "", "#12345" and "light blue" throw.
  const bool ok = value.starts_with('#') ? (digits.size() == 3 || digits.size() == 6) &&
                                               std::all_of(digits.begin(), digits.end(), hex)
                                         : !value.empty() && std::all_of(value.begin(), value.end(), letter);
  if (!ok) Bad(name, value, "an HTML colour name or #RRGGBB");
  return std::string(value);
}

// Whether Value is written as a whole number ("5", "-1", "+2"), which SpaceBetween counts in "<br>".
bool LooksLikeNumber(std::string_view value) {
  // One leading sign is skipped, so "+2" and "-1" count as numbers while "--1", "+" and "" do not.
  if (value.starts_with('-') || value.starts_with('+')) value.remove_prefix(1);
  return !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::int32_t WholeNumber(std::string_view name, std::string_view value) {
  std::int32_t number = 0;
  // from_chars must consume the whole text. "12px" stops early and throws, as do "" and values
  // outside the int32 range. from_chars accepts no leading '+', so "+5" is refused too.
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (value.empty() || ec != std::errc() || end != value.data() + value.size()) Bad(name, value, "a whole number");
  return number;
}

// Returns the address of the Boolean member named Name, or nullptr for any other name, so
// ApplySetting parses every flag along one path.
bool* FlagField(TUniteSettings& s, std::string_view name) {
  if (name == "FilesOnly") return &s.FilesOnly;
  if (name == "UseReferenceList") return &s.UseReferenceList;
  if (name == "IncludeListed") return &s.IncludeListed;
  if (name == "CaseSensitive") return &s.CaseSensitive;
  if (name == "RemoveNumber") return &s.RemoveNumber;
  if (name == "AllTogether") return &s.AllTogether;
  if (name == "BigHeadword") return &s.BigHeadword;
  if (name == "AddLine") return &s.AddLine;
  if (name == "DeleteOldHeadword") return &s.DeleteOldHeadword;
  if (name == "Jumpers") return &s.Jumpers;
  if (name == "JumperParts") return &s.JumperParts;
  if (name == "JumperSubtitles") return &s.JumperSubtitles;
  if (name == "SubtitleNumber") return &s.SubtitleNumber;
  if (name == "OnlyUnion") return &s.OnlyUnion;
  if (name == "Subtitles") return &s.Subtitles;
  return nullptr;
}

}  // namespace

std::span<const TSettingField> SettingFields() { return kFields; }

void ApplySetting(TUniteSettings& Settings, std::string_view Name, std::string_view Value) {
  // The flag is written first, and the couplings below then overwrite the partner field. Of
  // JumperParts and JumperSubtitles, whichever is applied last decides both.
  if (bool* flag = FlagField(Settings, Name)) {
    *flag = ParseFlag(Name, Value);
    // AddLine replaces LineMarkup outright: a LineMarkup applied earlier is lost, while one
    // applied after AddLine wins.
    if (Name == "AddLine") Settings.LineMarkup = *flag ? std::string(kDashedLine) : std::string();
    if (Name == "JumperParts") Settings.JumperSubtitles = !*flag;
    if (Name == "JumperSubtitles") Settings.JumperParts = !*flag;
    return;
  }
  if (Name == "SpaceBetween") {
    // A single digit 0 to 4 becomes that many "<br>": "2" gives "<br><br>" and "0" gives empty.
    // Any other whole number, such as "5" or "-1", is refused rather than written as text.
    // Everything else is kept as markup.
    if (Value.size() == 1 && Value[0] >= '0' && Value[0] <= '4') {
      Settings.SpaceBetween.clear();
      RepeatText("<br>", Value[0] - '0', Settings.SpaceBetween);
    } else if (LooksLikeNumber(Value)) {
      Bad(Name, Value, "a number from 0 to 4 (that many \"<br>\") or markup");
    } else {
      Settings.SpaceBetween = Value;
    }
  } else if (Name == "LineMarkup") {
    Settings.LineMarkup = Value;
  } else if (Name == "HeadColor") {
    Settings.HeadColor = Colour(Name, Value);
  } else if (Name == "HeadSize") {
    Settings.HeadSize = Choice(Name, Value, {"0", "1", "2", "3", "4"}, "one of 0, 1, 2, 3, 4");
  } else if (Name == "SubColor") {
    Settings.SubColor = Colour(Name, Value);
  } else if (Name == "SubSize") {
    Settings.SubSize = Choice(Name, Value, {"0", "1", "2", "3", "4"}, "one of 0, 1, 2, 3, 4");
  } else if (Name == "SupColor") {
    Settings.SupColor = Colour(Name, Value);
  } else if (Name == "SupSize") {
    Settings.SupSize = Choice(Name, Value, {"0.7", "0.8", "0.9", "1", "1.1"}, "one of 0.7, 0.8, 0.9, 1, 1.1");
  } else if (Name == "Within") {
    Settings.Within = WholeNumber(Name, Value);
    // WholeNumber accepts negatives, so the lower bound is checked here. Settings.Within already
    // holds the value when this throws.
    if (Settings.Within < 0) Bad(Name, Value, "a length of 0 or more");
  } else if (Name == "ReferenceListFile") {
    Settings.ReferenceListFile = Value;
  } else {
    // Names are matched exactly, so "casesensitive" ends up here.
    throw Error(ErrorKind::Usage, fmt::format("unknown setting \"{}\"", Name));
  }
}

}  // namespace lexiscribe
