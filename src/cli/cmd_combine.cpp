/*
 * Adds the "combine" subcommand, which merges dictionaries into one source text through
 * StartCombine. Fixed options fill a shared CombineArgs, and one more option is generated for each
 * entry of SettingFields(). The parse callback walks CLI11's parse order to record those settings
 * in the order they were typed. RunCombine checks that the output names none of the steering
 * files, and builds a TCombineContext and a TCombineJob from the arguments. It warns about inputs
 * given twice, then hooks a progress bar and a CliCombineTexts printer into the context before it
 * starts the merge.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cli_common.h"
#include "combining/combine_context.h"
#include "combining/combine_inputs.h"
#include "combining/setting_fields.h"
#include "combining/combine_settings_file.h"
#include "combining/start_combine.h"
#include "combining/unite_patterns.h"
#include "common/error.h"
#include "common/files.h"

namespace lexiscribe::cli {

namespace {

struct CombineArgs {
  std::string output;
  std::vector<std::string> inputs;
  // One registration is used for every input; BuildJob copies it into each source.
  TRegistration registration;  // for every locked input
  std::string settingsFile;
  std::string deletePatterns;
  std::string replacements;
  std::string partPatterns;
  std::string host;
  std::string refList;
  bool exclude = false;
  // Field options as given, in command-line order: (field name, value).
  std::vector<std::pair<std::string, std::string>> fields;
};

// Help that shows each flag once, without CLI11's "{false}" after the names of a flag pair: the
// default stands in the description.
class SettingsFormatter : public CLI::Formatter {
 public:
  // Removes every {...} group from the name CLI11 builds, braces included. An unmatched '{' stops
  // the loop and leaves the rest of the name as it is.
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    std::string name = CLI::Formatter::make_option_name(option, positional);
    for (std::size_t open; (open = name.find('{')) != std::string::npos;) {
      const std::size_t close = name.find('}', open);
      if (close == std::string::npos) break;
      name.erase(open, close - open + 1);
    }
    return name;
  }
};

// "BigHeadword" -> "big-headword".
std::string OptionName(std::string_view field) {
  // Each capital starts a new dash-separated word, with no dash before the first letter. Runs of
  // capitals split letter by letter: "HTMLFile" gives "h-t-m-l-file".
  std::string name;
  for (const char c : field) {
    if (std::isupper(static_cast<unsigned char>(c))) {
      if (!name.empty()) name.push_back('-');
      name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    } else {
      name.push_back(c);
    }
  }
  return name;
}

// The step and memo lines on standard error, one line each (a memo line repeating the step just shown
// is not shown twice), between the bar's redraws on a terminal.
class CliCombineTexts final : public ICombineTexts {
 public:
  // Holds the bar by reference, so the bar must outlive this object. In RunCombine it is declared
  // first and so is destroyed last.
  explicit CliCombineTexts(ProgressBar& bar) : m_bar(bar) {}
  void ShowStep(std::string_view Text) override { Print(Text); }
  void AddInfo(std::string_view Text) override { Print(Text); }

 private:
  void Print(std::string_view text) {
    // A line equal to the last one printed is skipped, so a memo repeating the step just shown
    // appears once.
    if (text == m_last) return;
    // The bar is finished before the line is printed, so on a terminal the line does not land
    // inside the bar.
    m_bar.Finish();
    fmt::print(stderr, "{}\n", text);
    // Flushed so that the line shows before the bar's next redraw.
    std::fflush(stderr);
    // Kept as a copy, because the caller's string_view need not outlive this call.
    m_last = text;
  }
  ProgressBar& m_bar;
  std::string m_last;
};

bool SamePath(const std::filesystem::path& a, const std::filesystem::path& b) {
  // Paths are made absolute and weakly canonical before comparing, so "./a.mdx" and "a.mdx" match;
  // filesystem errors are ignored.
  std::error_code ignored;
  return std::filesystem::weakly_canonical(std::filesystem::absolute(a), ignored) ==
         std::filesystem::weakly_canonical(std::filesystem::absolute(b), ignored);
}

TCombineContext BuildContext(const CombineArgs& args) {
  // Settings build up in this order: the settings file, then the command-line settings in typed
  // order, then --ref, --exclude and --host. A later step overrides an earlier one.
  TCombineContext context;
  TUniteSettings& settings = context.Settings;
  if (!args.settingsFile.empty()) {
    std::vector<std::string> warnings;
    LoadCombineSettingsFile(args.settingsFile, settings, &warnings);
    // Warnings from the settings file are printed, and the run goes on.
    for (const std::string& warning : warnings) fmt::print(stderr, "lexiscribe-cli: warning: {}\n", warning);
  }
  for (const auto& [field, value] : args.fields) {
    try {
      ApplySetting(settings, field, value);
    } catch (const Error& e) {
      // A bad value is reported as a usage error under the option's command-line name; a bad
      // HeadColor is reported as "--head-color: ...".
      throw Error(ErrorKind::Usage, fmt::format("--{}: {}", OptionName(field), e.Message()));
    }
  }
  // --reference-list-file is another name for --ref: naming a list on the command line uses it.
  const bool listNamed = std::any_of(args.fields.begin(), args.fields.end(),
                                     [](const auto& field) { return field.first == "ReferenceListFile"; });
  // Naming a list through --reference-list-file turns the list on, as --ref does.
  if (listNamed) settings.UseReferenceList = true;
  if (!args.refList.empty()) {
    settings.UseReferenceList = true;
    settings.ReferenceListFile = args.refList;
  }
  if (args.exclude) {
    // The list may have been turned on by the settings file, a setting option or --ref. Without
    // it, --exclude has nothing to act on and is refused.
    if (!settings.UseReferenceList)
      throw Error(ErrorKind::Usage, "--exclude drops the headwords of a reference list: name one with --ref LIST");
    settings.IncludeListed = false;
  }
  // A host run sets AllTogether off, whatever the settings said.
  if (!args.host.empty()) settings.AllTogether = false;
  // UseReferenceList can come from the settings file with no file named; that case is refused
  // here.
  if (settings.UseReferenceList && settings.ReferenceListFile.empty())
    throw Error(ErrorKind::Usage, "a reference list is to be used, but none is named (--ref LIST)");

  // Read after every setting is applied, so the patterns are checked with the case rule the merge
  // will use.
  const bool caseless = !settings.CaseSensitive;
  if (!args.deletePatterns.empty()) {
    context.Memos.DeleteOld = LoadMemoFile(args.deletePatterns);
    CheckPatternFile(context.Memos.DeleteOld, caseless, args.deletePatterns);
  }
  // Replacements are loaded without a pattern check.
  if (!args.replacements.empty()) context.Memos.Replace = LoadMemoFile(args.replacements);
  if (!args.partPatterns.empty()) {
    context.Memos.Parts = LoadMemoFile(args.partPatterns);
    CheckPatternFile(context.Memos.Parts, caseless, args.partPatterns);
  }
  // These are notes only; the patterns are loaded and checked but stay unused unless the named
  // settings are on.
  if (!args.deletePatterns.empty() && !settings.DeleteOldHeadword)
    fmt::print(stderr, "note: --delete-patterns takes effect only with --delete-old-headword\n");
  if (!args.partPatterns.empty() && !(settings.Jumpers && settings.JumperParts))
    fmt::print(stderr, "note: --part-patterns takes effect only with --jumpers and --jumper-parts\n");
  // A bad pattern is refused before the merge rather than after it.
  CheckPatterns(context.Memos, settings);
  return context;
}

// Each input becomes a source with the shared registration, in the order given.
TCombineJob BuildJob(const CombineArgs& args) {
  TCombineJob job;
  job.Output = args.output;
  for (const std::string& input : args.inputs) job.Sources.push_back(TCombineSource{input, args.registration});
  // When --host matches an input under SamePath, that input's own name becomes Host and the
  // sources stay as they are. Otherwise the host is put first. For inputs a.mdx and b.mdx, --host
  // ./a.mdx gives Host "a.mdx"; --host c.mdx gives sources c, a, b.
  if (!args.host.empty()) {
    const auto it = std::find_if(job.Sources.begin(), job.Sources.end(),
                                 [&args](const TCombineSource& source) { return SamePath(source.FileName, args.host); });
    if (it == job.Sources.end()) {
      job.Sources.insert(job.Sources.begin(), TCombineSource{args.host, args.registration});
      job.Host = args.host;
    } else {
      job.Host = it->FileName;
    }
  }
  return job;
}

int RunCombine(const CombineArgs& args) {
  // The files that steer the run are inputs too; the engine checks the dictionaries and the list.
  const std::filesystem::path steering[] = {args.settingsFile, args.deletePatterns, args.replacements,
                                            args.partPatterns};
  CheckNotAnInput(args.output, steering);
  // The context is built first, so a bad setting or pattern stops the run before the job is
  // assembled or anything is merged.
  TCombineContext context = BuildContext(args);
  const TCombineJob job = BuildJob(args);
  // Repeats only warn. Equal paths mean one name given twice; different paths mean two names for
  // one file.
  for (const auto& [first, second] : RepeatedSources(job.Sources)) {
    if (first == second)
      fmt::print(stderr, "lexiscribe-cli: warning: {} is given twice: its entries are combined with themselves\n",
                 first.string());
    else
      fmt::print(stderr,
                 "lexiscribe-cli: warning: {} and {} are the same file: its entries are combined with themselves\n",
                 first.string(), second.string());
  }
  // The bar and Ctrl+C as for every other command: the bar's progress callback sets Abort.
  ProgressBar bar(" ");
  CliCombineTexts texts(bar);
  // The bar and the printer live in this frame for the whole StartCombine call, which holds a
  // pointer to the printer.
  context.OnProgress = bar.Proc();
  context.Texts = &texts;
  StartCombine(context, job);
  bar.Finish();
  return 0;
}

}  // namespace

void AddCombineCommand(CLI::App& app, CommandRunner& run) {
  auto args = std::make_shared<CombineArgs>();
  auto* cmd = app.add_subcommand(
      "combine",
      "Combine dictionaries (.mdx files and source texts) into one source text in headword order,\n"
      "uniting the entries that share a headword into one entry");
  // Settings flags come as --name/--no-name pairs; this formatter keeps their help free of "{...}"
  // markers.
  cmd->formatter(std::make_shared<SettingsFormatter>());
  cmd->add_option("-o,--output", args->output, "The combined source text (replaced only when the run completes)")
      ->required();
  cmd->add_option("INPUT", args->inputs, "Dictionaries to combine, in order (.mdx, or source text)")->required();
  AddRegistrationOptions(*cmd, args->registration);
  cmd->add_option("--settings", args->settingsFile,
                  "Settings file: Name=Value lines named like the settings below (BigHeadword=true,\n"
                  "HeadColor=Navy); options given here override it");
  cmd->add_option("--delete-patterns", args->deletePatterns,
                  "Patterns (PCRE, one per line, \"//::\" starts a comment) whose first match is deleted\n"
                  "from every body (with --delete-old-headword)");
  cmd->add_option("--replacements", args->replacements,
                  "Replacements for the delete patterns, line by line ($1 inserts a group)");
  cmd->add_option("--part-patterns", args->partPatterns,
                  "Patterns that find a part of speech to label jump links (with --jumpers --jumper-parts)");
  cmd->add_option("--host", args->host,
                  "Host-supplement mode: entries of the other inputs whose headword the host has are dropped");
  cmd->add_option("--ref", args->refList, "Reference list: keep only the headwords listed in this file");
  cmd->add_flag("--exclude", args->exclude, "With --ref: drop the listed headwords instead");

  // Maps each generated option to its setting name. The callback holds it through the shared
  // pointer, so it outlives this function.
  auto fieldOptions = std::make_shared<std::map<const CLI::Option*, std::string>>();
  for (const TSettingField& field : SettingFields()) {
    const std::string name = OptionName(field.Name);
    std::string help = field.Default.empty() ? std::string(field.Help)
                                             : fmt::format("{} (default {})", field.Help, field.Default);
    // The reference list has one way in, --ref; these settings stay as its aliases.
    if (field.Name == "ReferenceListFile") help += "; the same as --ref";
    if (field.Name == "UseReferenceList") help += "; --ref turns it on";
    if (field.Name == "IncludeListed") help += "; --no-include-listed is --exclude";
    // (A const description: add_flag would take a modifiable string as the flag's result variable.)
    const std::string& description = help;
    // A flag becomes a pair, where "!--no-name" is the negating form. Any other setting takes one
    // TEXT value.
    CLI::Option* option = field.IsFlag ? cmd->add_flag(fmt::format("--{},!--no-{}", name, name), description)
                                       : cmd->add_option("--" + name, description)->type_name("TEXT");
    // TakeAll keeps every occurrence, so a setting given twice reaches the callback twice.
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->group("Settings");
    (*fieldOptions)[option] = std::string(field.Name);
  }

  cmd->callback([&run, args, fieldOptions, cmd] {
    // Settings apply in the order given, as the wizard's controls do when changed one after another.
    std::map<const CLI::Option*, std::size_t> seen;
    // parse_order lists an option once for each time it was given, and seen counts the occurrences
    // already taken. The nth occurrence therefore gets results()[n]. "--head-color Navy
    // --big-headword --head-color Red" gives HeadColor Navy, BigHeadword, HeadColor Red, and Red
    // wins.
    for (const CLI::Option* option : cmd->parse_order()) {
      const auto it = fieldOptions->find(option);
      // Options that are not settings, such as --ref or --host, are skipped here.
      if (it == fieldOptions->end()) continue;
      args->fields.emplace_back(it->second, option->results().at(seen[option]++));
    }
    run = [args] { return RunCombine(*args); };
  });
}

}  // namespace lexiscribe::cli
