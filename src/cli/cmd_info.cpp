#include <fmt/format.h>

#include "cli_common.h"
#include "common/text.h"
#include "open_container.h"
#include "readers/owner_lock.h"

namespace lexiscribe::cli {

namespace {

// One attribute, one line: line breaks and backslashes written as \n, \r and \\.
std::string EscapeLineBreaks(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

// What the file stores and, where it differs, what its texts are read as: "UTF-16 (read as UTF-8)".
std::string EncodingText(const TMDict& reader) {
  const std::string readAs = reader.GetEncoding();
  std::string stored = reader.StoredAsUtf16() ? std::string("UTF-16") : reader.StoredHeader().Value("Encoding");
  if (stored.empty()) stored = readAs;
  if (EqualsIgnoreAsciiCase(stored, readAs) || readAs.empty()) return EscapeLineBreaks(stored);
  return fmt::format("{} (read as {})", EscapeLineBreaks(stored), readAs);
}

std::string HeaderLines(const THeader& Header) {
  std::string out;
  for (const auto& [name, value] : Header.Items()) out += fmt::format("{}={}\n", name, EscapeLineBreaks(value));
  return out;
}

// What locks a dictionary to its owner, and where its code came from.
std::string LockLines(const TOwnerLock& Lock) {
  std::string out = Lock.Part == TLockedPart::Blocks
                        ? std::string("locked: to its owner (the blocks are enciphered with the owner's key)\n")
                        : fmt::format("locked: to its owner (the key section is enciphered: Encrypted={})\n",
                                      EscapeLineBreaks(Lock.Encrypted));
  out += fmt::format("registered by: {} ({})\n", Lock.UserWord(),
                     Lock.RegisterByText.empty() ? std::string("no RegisterBy")
                                                 : "RegisterBy=" + EscapeLineBreaks(Lock.RegisterByText));
  std::string code = Lock.CodeFound() ? "from " + Lock.CodeSourceText() : std::string("not found");
  if (Lock.CodeSource == TCodeSource::Given) code = "given";
  if (!Lock.EmptyKeyFile.empty()) code += fmt::format(" (the key file {} is empty)", Lock.EmptyKeyFile.string());
  out += fmt::format("registration code: {}\n", code);
  out += fmt::format("user id: {}\n", Lock.UserIdGiven ? "given" : "not given");
  return out;
}

}  // namespace

// info FILE: the header attributes as the file holds them, then the facts of the container.
// "encoding" is the encoding of the texts the reader hands out (UTF-16 files are read as UTF-8).
// A dictionary locked to its owner: its header, then what locks it (and, when it did not open, the
// refusal on standard error).
void AddInfoCommand(CLI::App& app, CommandRunner& run) {
  auto* cmd = app.add_subcommand("info", "Show the header and layout of an .mdx or .mdd file");
  auto file = std::make_shared<std::string>();
  auto registration = std::make_shared<TRegistration>();
  cmd->add_option("FILE", *file, "dictionary file (.mdx or .mdd)")->required();
  AddRegistrationOptions(*cmd, *registration);
  cmd->callback([&run, file, registration] {
    run = [file, registration] {
      ProgressBar bar("Reading headwords");
      std::unique_ptr<TMDict> reader;
      try {
        reader = OpenContainer(*file, bar.Proc(), *registration);
      } catch (const LockedError& e) {
        // The header is never enciphered: it is shown with what locks the dictionary, and the
        // refusal follows as for every command.
        bar.Finish();
        WriteStdout(HeaderLines(e.Lock().Header) + "\n" + LockLines(e.Lock()));
        throw;
      }
      bar.Finish();
      std::string out = HeaderLines(reader->StoredHeader());
      out += fmt::format("\nheadwords: {}\nversion: {}\nencoding: {}\nkey blocks: {}\nrecord blocks: {}\n",
                         reader->Count(), EscapeLineBreaks(reader->EngineVersion()), EncodingText(*reader),
                         reader->KeyBlockCount, reader->RecordBlockCount());
      if (reader->OwnerLock()) out += LockLines(*reader->OwnerLock());
      WriteStdout(out);
      return 0;
    };
  });
}

}  // namespace lexiscribe::cli
