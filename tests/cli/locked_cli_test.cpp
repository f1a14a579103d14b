// Engine 3.0 files and dictionaries locked to their owner through every command that opens one.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_runner.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::CliResult;
using test::ReadFile;
using test::RunCli;
using test::TempDir;
using test::WriteFile;


// Engine 3.0 files opened with no owner code: info facts, show with --follow, and a resource read
// by name and exported.
TEST(CliEngine3, InfoListShowAndExport) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  // The header lines come first, then a blank line and the container facts; this header has
  // ContentType after the two version lines.
  CliResult r = RunCli(dir, {"info", test::RealFile("mb_utf8_v3.0.mdx")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("GeneratedByEngineVersion=3.0\nRequiredEngineVersion=3.0\nContentType=Html\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\n\nheadwords: 47\nversion: 3.0\nencoding: UTF-8\nkey blocks: 1\nrecord blocks: 3\n"),
            std::string::npos)
      << r.out;

  // Only a non-empty page is checked for alpha with --follow.
  r = RunCli(dir, {"show", test::RealFile("mb_utf8_v3.0.mdx"), "alpha", "--follow"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(r.out.empty());

  // A resource named as a page names it, and the whole set exported to a folder.
  r = RunCli(dir, {"show", test::RealFile("demo_v3.0.mdd"), "/sound%20with%20space.spx"});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_FALSE(r.out.empty());
  const std::string sound = r.out;
  r = RunCli(dir, {"export", test::RealFile("demo_v3.0.mdd"), "-o", (dir / "data").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  // The export writes that resource under its name with real spaces, so both commands must resolve
  // the same key to the same bytes.
  EXPECT_EQ(ReadFile(dir / "data" / "sound with space.spx"), sound);
  // Only that inline0.css exists as a regular file is checked, not its contents.
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "data" / "inline0.css"));
}

// One locked dictionary opened four ways: a .key file beside it, the header's RegCode, --regcode,
// and --key-file on a copy with no .key beside it.
TEST(CliLocked, OwnerCodeFromOptionsKeyFilesAndHeader) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  // The code is taken from the real key file, so the --regcode and --key-file runs give the same
  // code the file beside the dictionary gives.
  const std::string code = ReadFile(test::RealFile("wm_v2.0_enc1_keyfile.key"));
  WriteFile(dir / "code.txt", code);
  // With no key file next to the copy, the code can only come from --regcode or --key-file.
  std::filesystem::copy_file(test::RealFile("wm_v2.0_enc1_keyfile.mdx"), dir / "bare.mdx");  // no .key beside
  const std::string user = "example@example.com";
  const std::string words = "alpha\r\nbeta\r\ngamma\r\n";
  const std::vector<std::vector<std::string>> commands = {
      {"headwords", test::RealFile("wm_v2.0_enc1_keyfile.mdx"), "--user", user},
      {"headwords", test::RealFile("wm_v2.0_enc1_hdrkey.mdx"), "--user", user},
      {"headwords", (dir / "bare.mdx").string(), "--user", user, "--regcode", code},
      {"headwords", (dir / "bare.mdx").string(), "--user", user, "--key-file", (dir / "code.txt").string()},
  };
  for (const auto& args : commands) {
    const CliResult r = RunCli(dir, args);
    EXPECT_EQ(r.code, 0) << args[1] << ": " << r.err;
    // Every way must list the same three headwords, each ended by CR LF.
    EXPECT_EQ(r.out, words) << args[1];
  }
  // Export and combine open it the same way.
  CliResult r = RunCli(dir, {"export", test::RealFile("wm_v2.0_enc1_hdrkey.mdx"), "--user", user, "-o", (dir / "out.txt").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  r = RunCli(dir, {"export", test::RealFile("wm_v2.0_utf8.mdx"), "-o", (dir / "plain.txt").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "out.txt"), ReadFile(dir / "plain.txt"));
  // Only the exit code is checked for combine.
  r = RunCli(dir, {"combine", test::RealFile("wm_v2.0_enc1_hdrkey.mdx"), "--user", user, "-o", (dir / "combined.txt").string()});
  EXPECT_EQ(r.code, 0) << r.err;
}

// Each refusal exits 1, begins with the program name and the file, states what is missing or
// wrong, mentions --user, and ends with a hint line.
TEST(CliLocked, MissingOrWrongCodeSaysWhatIsNeeded) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  // The hint names what the refusal says is missing (it used to be one text for every refusal).
  const struct {
    std::vector<std::string> args;
    std::string message;
    // Matched after a newline and the program prefix, so the hint must be an error line of its own
    // after the refusal.
    std::string hint;
  } cases[] = {
      {{"headwords", test::RealFile("demo_v2.0_utf8_enc3.mdx")}, "it opens only with the owner's e-mail address and registration code",
       "give the owner's e-mail address with --user and the registration code with --regcode or --key-file"},
      {{"info", test::RealFile("wm_v2.0_enc1_keyfile.mdx")}, "the owner's e-mail address is needed",
       "the registration code was found in the key file " + test::RealFile("wm_v2.0_enc1_keyfile.key").string() +
           "; give the owner's e-mail address with --user"},
      {{"show", test::RealFile("wm_v2.0_enc1_hdrkey.mdx"), "alpha", "--user", "someone@example.com"}, "is wrong",
       "check the owner's e-mail address given with --user (as typed: letter case counts) and the code from the "
       "header's RegCode attribute"},
      {{"export", test::RealFile("wm_v2.0_enc1_hdrkey.mdx"), "--user", "example@example.com", "--regcode", "12"},
       "is not a registration code", "give the registration code as 32 hexadecimal digits with --regcode"},
      {{"headwords", test::RealFile("demo_v2.0_utf8_enc3.mdx"), "--user", "example@example.com"},
       "the owner's registration code is needed",
       "the owner's e-mail address is given with --user; give the registration code with --regcode"},
  };
  for (const auto& c : cases) {
    const CliResult r = RunCli(dir, c.args);
    EXPECT_EQ(r.code, 1) << c.args[1];
    // rfind from position 0 checks that standard error begins with the prefix and args[1], the
    // dictionary's path.
    EXPECT_EQ(r.err.rfind("lexiscribe-cli: " + c.args[1] + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // --user appears in every refusal, even the one caused by a malformed code.
    EXPECT_NE(r.err.find("--user"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\nlexiscribe-cli: " + c.hint), std::string::npos) << r.err;
    // info shows the header first (CliLocked.InfoShowsTheHeaderThenWhatIsLocked).
    if (c.args[0] != "info") {
      EXPECT_TRUE(r.out.empty());
    }
  }
}

// info on a locked dictionary printed nothing: the header is not enciphered, so it is printed, then
// what locks the dictionary and where its code came from; the refusal follows on standard error.
TEST(CliLocked, InfoShowsTheHeaderThenWhatIsLocked) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  const struct {
    std::vector<std::string> args;
    int code;
    std::string lockLines;
  } cases[] = {
      {{"info", test::RealFile("wm_v2.0_enc1_keyfile.mdx")}, 1,
       "locked: to its owner (the key section is enciphered: Encrypted=1)\nregistered by: e-mail address "
       "(RegisterBy=Email)\nregistration code: from the key file " +
           test::RealFile("wm_v2.0_enc1_keyfile.key").string() + "\nuser id: not given\n"},
      {{"info", test::RealFile("demo_v2.0_utf8_enc3.mdx")}, 1,
       "locked: to its owner (the key section is enciphered: Encrypted=3)\nregistered by: e-mail address "
       "(RegisterBy=EMail)\nregistration code: not found\nuser id: not given\n"},
      // Opened with the owner's registration: the facts, then where the code came from.
      {{"info", test::RealFile("wm_v2.0_enc1_hdrkey.mdx"), "--user", "example@example.com"}, 0,
       "record blocks: 1\nlocked: to its owner (the key section is enciphered: Encrypted=1)\nregistered by: e-mail "
       "address (RegisterBy=Email)\nregistration code: from the header's RegCode attribute\nuser id: given\n"},
  };
  for (const auto& c : cases) {
    const CliResult r = RunCli(dir, c.args);
    EXPECT_EQ(r.code, c.code) << c.args[1] << ": " << r.err;
    // Every case is an engine 2.0 file; the header must be printed first whether or not the
    // dictionary opens.
    EXPECT_EQ(r.out.rfind("GeneratedByEngineVersion=2.0\nRequiredEngineVersion=2.0\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nRegisterBy="), std::string::npos) << r.out;
    // The lock lines close standard output; in the opened case they follow the record-blocks fact.
    EXPECT_TRUE(r.out.ends_with(c.lockLines)) << r.out;
    // Only a refused open writes the refusal; the opened case exits 0 and checks standard output
    // alone.
    if (c.code != 0) {
      EXPECT_NE(r.err.find("locked to its owner"), std::string::npos) << r.err;
    }
  }
}

// A key file is read as editors save it; an empty one says so and the header's RegCode is used.
TEST(CliLocked, KeyFilesWithMarksAndEmptyOnes) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  const std::string code = ReadFile(test::RealFile("wm_v2.0_enc1_keyfile.key"));
  // FF FE mark, then each byte of the code and CR LF followed by a zero byte, which is UTF-16LE
  // for ASCII text.
  std::string utf16 = "\xFF\xFE";
  for (const char c : code + "\r\n") {
    utf16 += c;
    utf16 += '\0';
  }
  // A UTF-8 mark and a trailing CR LF around the code, as an editor may save it; both files must
  // yield the bare code.
  WriteFile(dir / "bom.key", "\xEF\xBB\xBF" + code + "\r\n");
  WriteFile(dir / "utf16.key", utf16);
  WriteFile(dir / "empty.key", "");
  for (const char* key : {"bom.key", "utf16.key"}) {
    const CliResult r = RunCli(dir, {"headwords", test::RealFile("wm_v2.0_enc1_keyfile.mdx"), "--user",
                                     "example@example.com", "--key-file", (dir / key).string()});
    EXPECT_EQ(r.code, 0) << key << ": " << r.err;
    EXPECT_EQ(r.out, "alpha\r\nbeta\r\ngamma\r\n") << key;
  }
  // The hdrkey file has a RegCode in its header, so the empty key file is only noted in
  // parentheses and info exits 0.
  CliResult r = RunCli(dir, {"info", test::RealFile("wm_v2.0_enc1_hdrkey.mdx"), "--user", "example@example.com",
                             "--key-file", (dir / "empty.key").string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("registration code: from the header's RegCode attribute (the key file " +
                       (dir / "empty.key").string() + " is empty)\n"),
            std::string::npos)
      << r.out;
  // Without a RegCode to fall back on, the refusal names the empty file.
  r = RunCli(dir, {"headwords", test::RealFile("wm_v2.0_enc1_keyfile.mdx"), "--user", "example@example.com",
                   "--key-file", (dir / "empty.key").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("the key file " + (dir / "empty.key").string() + " is empty"), std::string::npos) << r.err;
}

// Engine 3.0 files keyed to their owner were refused as damaged ("key index block 0: checksum
// mismatch"), with and without the owner's code.
TEST(CliLocked, Engine3FilesKeyedToTheirOwner) {
  REQUIRE_REAL_DATA();
  // An empty MadeDataDir means the made files are not present, so the test is skipped instead of
  // failing.
  if (test::MadeDataDir().empty()) GTEST_SKIP() << "shared made test data not found";
  TempDir dir;
  const std::string user = "reader@example.org";
  // The owner's code as 32 hex digits, given both with --regcode and as the owner.key file.
  const std::string code = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";
  WriteFile(dir / "owner.key", code);
  const std::string mdx = test::MadeFile("demo_v3.0_utf8_user.mdx").string();
  const std::string mdd = test::MadeFile("demo_v3.0_user.mdd").string();
  // The unlocked engine 3.0 dictionary's headwords are the expected listing for the locked one
  // once opened.
  const CliResult plain = RunCli(dir, {"headwords", test::RealFile("demo_v3.0_utf8.mdx")});
  ASSERT_EQ(plain.code, 0) << plain.err;
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"headwords", mdx, "--user", user, "--regcode", code},
           {"headwords", mdx, "--user", user, "--key-file", (dir / "owner.key").string()}}) {
    const CliResult r = RunCli(dir, args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, plain.out);
  }
  // The locked resource file exported with the code must give the same sound file as the unlocked
  // one.
  CliResult r = RunCli(dir, {"export", mdd, "--user", user, "--regcode", code, "-o", (dir / "data").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  r = RunCli(dir, {"export", test::RealFile("demo_v3.0.mdd"), "-o", (dir / "plain").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(dir / "data" / "sound with space.spx"), ReadFile(dir / "plain" / "sound with space.spx"));

  // Without the code: locked to its owner, naming RegisterBy; info shows the header first.
  r = RunCli(dir, {"info", mdx});
  EXPECT_EQ(r.code, 1);
  // rfind at 0: standard error must begin with this sentence, matched up to the value after
  // RegisterBy=.
  EXPECT_EQ(r.err.rfind("lexiscribe-cli: " + mdx + ": the dictionary is locked to its owner, registered by e-mail "
                        "address (RegisterBy=EMail",
                        0),
            0u)
      << r.err;
  // A missing code must be reported as a lock, never as a checksum fault.
  EXPECT_EQ(r.err.find("checksum"), std::string::npos) << r.err;
  // The header, including its UUID attribute, is printed even though the blocks cannot be read.
  EXPECT_NE(r.out.find("UUID=41966a07-7d72-4e2e-b57e-810991436b57\n"), std::string::npos) << r.out;
  // For engine 3.0 the lock line names enciphered blocks instead of an Encrypted attribute value.
  EXPECT_NE(r.out.find("locked: to its owner (the blocks are enciphered with the owner's key)\n"), std::string::npos)
      << r.out;
  // The right code with a different user must be refused as wrong, not as damaged.
  r = RunCli(dir, {"headwords", mdx, "--user", "someone@example.org", "--regcode", code});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("the registration code or the user id is wrong"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lexiscribe
