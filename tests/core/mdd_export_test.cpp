/*
 * Tests exporting a resource dictionary into a folder. Each key becomes a relative path through
 * ResourceRelativePath, folders are created and contents are written whole; a refused key, a
 * clash, a cancel or an unwritable target leaves nothing new behind. The tests also cover counting
 * and keeping files that an export would replace, selecting resources with a reference list,
 * reading numbered volumes as one set, and choosing a reader by extension. Tree snapshots a
 * folder, so each test compares the exact files that are left.
 */
#include <map>

#include <gtest/gtest.h>

#include "common/error.h"
#include "export_test_helpers.h"
#include "readers/custom_mdict.h"
#include "readers/detail/resource_path.h"
#include "readers/mdd_volumes.h"
#include "readers/mdict_txt.h"
#include "readers/mdx.h"
#include "readers/reference_list.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::Entries;
using test::ReadFile;
using test::TempDir;
using Strings = std::vector<std::string>;

// Every regular file below Dir, as relative paths with their contents.
std::map<std::string, std::string> Tree(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  // A missing folder gives an empty map, so tests can assert that an export created nothing.
  if (!std::filesystem::exists(dir)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), dir).string()] = ReadFile(entry.path());
  return files;
}

const std::string kPicture("\x89PNG\r\n\x1A\n\0\0\0\0", 12);  // ends with zero bytes: written whole

// Backslashed and slashed keys both map to nested folders, and empty.txt checks that an empty
// resource still produces a file.
const Entries kResources = {
    {"style.css", "body{}"},
    {"img\\sub\\a.png", kPicture},
    {"snd/b.wav", "RIFF"},
    {"empty.txt", ""},
};

TEST(ResourcePath, RefusesKeysThatLeaveTheTarget) {
  struct Case {
    std::string key;
    std::string path;  // empty: refused
  };
  // Backslashes become separators and "." steps drop out. A ".." step anywhere, a drive letter, a
  // leading separator, a doubled leading separator, an empty key, a trailing separator or a bare
  // ".." is refused, while names like "..a" and "b.." are ordinary.
  const Case cases[] = {
      {"img\\a.png", "img/a.png"},
      {"a/./b.css", "a/b.css"},
      {"..a\\b..", "..a/b.."},
      {"..\\x", ""},
      {"\\..\\x", ""},
      {"a\\..\\..\\x", ""},
      {"a/../b", ""},
      {"C:\\x", ""},
      {"c:x", ""},
      {"/etc/x", ""},
      {"\\\\server\\x", ""},
      {"", ""},
      {"dir\\", ""},
      {"..", ""},
  };
  // A refusal must be a Format error that quotes the key and names the file passed as the second
  // argument.
  for (const Case& c : cases) {
    if (c.path.empty()) {
      try {
        detail::ResourceRelativePath(c.key, "r.mdd");
        ADD_FAILURE() << "accepted " << c.key;
      } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Format);
        EXPECT_NE(e.Message().find("\"" + c.key + "\""), std::string::npos) << e.Message();
        EXPECT_EQ(e.File(), "r.mdd");
      }
    } else {
      EXPECT_EQ(detail::ResourceRelativePath(c.key, "r.mdd"), std::filesystem::path(c.path)) << c.key;
    }
  }
}

// The question before an export replaces files counts the files it would write that exist already;
// kept existing files stay as they were while the missing ones are written.
TEST(MddExport, CountsExistingFilesAndCanKeepThem) {
  TempDir dir;
  test::MakeResources(dir / "r.mdd", kResources);
  TMdd dict;
  dict.Open(dir / "r.mdd");
  // A target that does not exist has nothing to replace, so the count is 0. With style.css and
  // img/sub/a.png present it is 2, and other.txt, which is no resource, is not counted.
  EXPECT_EQ(CountExistingResources(dict, dir / "none"), 0);
  std::filesystem::create_directories(dir / "out" / "img" / "sub");
  test::WriteFile(dir / "out" / "style.css", "mine");
  test::WriteFile(dir / "out" / "img" / "sub" / "a.png", "my picture");
  test::WriteFile(dir / "out" / "other.txt", "not the export's");
  EXPECT_EQ(CountExistingResources(dict, dir / "out"), 2);

  // Keeping (true) writes only the two missing resources; passing false then replaces the kept
  // ones with the dictionary's contents.
  ExportResourcesKeeping(dict, dir / "out", true);
  const std::map<std::string, std::string> kept{{"style.css", "mine"},
                                                {"img/sub/a.png", "my picture"},
                                                {"snd/b.wav", "RIFF"},
                                                {"empty.txt", ""},
                                                {"other.txt", "not the export's"}};
  EXPECT_EQ(Tree(dir / "out"), kept);

  ExportResourcesKeeping(dict, dir / "out", false);
  EXPECT_EQ(ReadFile(dir / "out" / "style.css"), "body{}");
  EXPECT_EQ(ReadFile(dir / "out" / "img" / "sub" / "a.png"), kPicture);
}

TEST(MddExport, WritesEveryResourceWholeCreatingFolders) {
  TempDir dir;
  test::MakeResources(dir / "r.mdd", kResources);
  TMdd dict;
  dict.Open(dir / "r.mdd");
  dict.ExportResources({});  // default: "data" beside the file
  const std::map<std::string, std::string> expected{
      {"style.css", "body{}"}, {"img/sub/a.png", kPicture}, {"snd/b.wav", "RIFF"}, {"empty.txt", ""}};
  EXPECT_EQ(Tree(dir / "data"), expected);

  // A second export into the same folder replaces the files; nothing else is left there.
  test::WriteFile(dir / "data" / "style.css", "old");
  test::WriteFile(dir / "data" / "mine.txt", "untouched");
  dict.ExportResources(dir / "data");
  std::map<std::string, std::string> withMine = expected;
  withMine["mine.txt"] = "untouched";
  EXPECT_EQ(Tree(dir / "data"), withMine);

  // A single resource through SaveEntryToFile, whole.
  for (std::int64_t i = 0; i < dict.Count(); ++i)
    if (dict.HeadWords.GetKey(i) == "img\\sub\\a.png") SaveEntryToFile(dict, i, dir / "one.png");
  EXPECT_EQ(ReadFile(dir / "one.png"), kPicture);
}

TEST(MddExport, ReferenceListSelectsResources) {
  TempDir dir;
  test::MakeResources(dir / "r.mdd", kResources);
  TMdd dict;
  dict.Open(dir / "r.mdd");
  // Reference names match keys regardless of letter case. A name with no resource goes into
  // notFound, one line ending in CR LF, in both modes.
  const TReferenceList list(Strings{"STYLE.CSS", "missing.png"});
  std::string notFound;
  dict.Export(dir / "inc", &list, notFound, true);
  EXPECT_EQ(Tree(dir / "inc"), (std::map<std::string, std::string>{{"style.css", "body{}"}}));
  EXPECT_EQ(notFound, "missing.png\r\n");
  notFound.clear();
  // With false the list excludes: every resource but style.css is written, three files.
  dict.Export(dir / "exc", &list, notFound, false);
  EXPECT_EQ(Tree(dir / "exc").size(), 3u);
  EXPECT_EQ(notFound, "missing.png\r\n");
}

TEST(MddExport, HostileKeysAreRefusedAndNothingIsWritten) {
  TempDir dir;
  // Keys a writer can store as they are...
  for (const std::string key : {"..\\x", "C:\\x", "ok\\..\\..\\x"}) {
    SCOPED_TRACE(key);
    std::filesystem::create_directories(dir / "case");
    // The hostile key sits between two good ones, so writing a.css before reaching it would leave
    // a file behind.
    test::MakeResources(dir / "case" / "r.mdd", {{"a.css", "a"}, {key, "evil"}, {"z.css", "z"}});
    TMdd dict;
    dict.Open(dir / "case" / "r.mdd");
    try {
      dict.ExportResources(dir / "case" / "out" / "deep");
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::Format);
      EXPECT_NE(e.Message().find(key), std::string::npos) << e.Message();
    }
    // Nothing anywhere: not the good resources before it, not the target folder it created.
    EXPECT_EQ(Tree(dir / "case"), (std::map<std::string, std::string>{{"r.mdd", ReadFile(dir / "case" / "r.mdd")}}));
    EXPECT_FALSE(std::filesystem::exists(dir / "case" / "out" / "deep"));
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
    std::filesystem::remove_all(dir / "case");
  }
  // ...and keys that only a damaged or hostile key block can hold (a leading separator survives).
  test::MakeResources(dir / "r.mdd", {{"a.css", "a"}});
  for (const std::string key : {"\\..\\x", "/etc/x", "\\tmp\\x"}) {
    SCOPED_TRACE(key);
    TMdd dict;
    dict.Open(dir / "r.mdd");
    // The hostile key takes the only record's position, so the export meets it with real data
    // behind it.
    const TEntryPos pos = dict.HeadWords.GetPos(0);
    dict.HeadWords.Clear();
    dict.HeadWords.AddRecord(key, pos);
    EXPECT_THROW(dict.ExportResources(dir / "out"), Error);
    // The key is refused before the target folder is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
  }
}

TEST(MddExport, SymbolicLinksInTheTargetDoNotLeadResourcesOut) {
  TempDir dir;
  test::MakeResources(dir / "r.mdd", {{"inside\\a.css", "a"}, {"outside\\b.css", "b"}});
  std::filesystem::create_directories(dir / "out" / "real");
  std::filesystem::create_directories(dir / "elsewhere");
  // "inside" links within the target and "outside" links to a sibling folder. Writing
  // outside\b.css would land in elsewhere, so the export fails, naming that key, and writes
  // neither file, not even a.css through the inside link.
  std::filesystem::create_directory_symlink(dir / "out" / "real", dir / "out" / "inside");
  std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "out" / "outside");
  TMdd dict;
  dict.Open(dir / "r.mdd");
  try {
    dict.ExportResources(dir / "out");
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(e.Message().find("outside\\b.css"), std::string::npos) << e.Message();
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir / "elsewhere"));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "out" / "real"));
  // A link that stays inside the target is fine.
  std::filesystem::remove(dir / "out" / "outside");
  std::filesystem::create_directory_symlink(dir / "out" / "real", dir / "out" / "outside");
  dict.ExportResources(dir / "out");
  // Both resources land in real through the two links.
  EXPECT_EQ(Tree(dir / "out" / "real"), (std::map<std::string, std::string>{{"a.css", "a"}, {"b.css", "b"}}));
}

// Keys the file system cannot hold side by side, and a key that would replace the resource file
// itself, are refused naming the key (never the export's scratch folder); nothing is written.
TEST(MddExport, ClashesAndTheResourceFileItselfAreRefusedByKey) {
  struct Case {
    test::Entries resources;
    std::string key;  // named by the error
  };
  // Unsorted keys fix the order: in the first case "a" is already a file when "a\b.css" needs it
  // as a folder, and the second case is the reverse. In the third case a resource has the
  // dictionary's own name, since the export goes into the dictionary's folder.
  const std::vector<Case> cases = {
      {{{"a", "file"}, {"a\\b.css", "inside"}}, "a\\b.css"},  // "a" is written first, as a file
      {{{"a\\b.css", "inside"}, {"a", "file"}}, "a"},          // "a" is already a folder
      {{{"ok.css", "x"}, {"r.mdd", "over the dictionary"}}, "r.mdd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TempDir dir;
    MDictWriterOptions options;
    options.Kind = MDictKind::Mdd;
    options.SortKeys = false;
    test::MakeDictionary(dir / "r.mdd", c.resources, options);
    const std::string before = ReadFile(dir / "r.mdd");
    TMdd dict;
    dict.Open(dir / "r.mdd");
    try {
      dict.ExportResources(dir.Path());
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(e.Message().find("\"" + c.key + "\""), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find(".lexiscribe-export"), std::string::npos) << e.what();
    }
    // The dictionary is unchanged and the folder holds nothing else.
    EXPECT_EQ(ReadFile(dir / "r.mdd"), before);
    EXPECT_EQ(Tree(dir.Path()).size(), 1u);
  }
}

TEST(MddExport, CancelDamageAndUnwritableTargetKeepPreviousFiles) {
  TempDir dir;
  test::MakeResources(dir / "r.mdd", kResources);
  std::filesystem::create_directories(dir / "out");
  test::WriteFile(dir / "out" / "style.css", "previous");
  TMdd dict;
  dict.Open(dir / "r.mdd");
  int calls = 0;
  // The handler sets abort on its first call, so the export stops before it finishes.
  dict.SetProgressHandler([&](void*, int, bool& abort) { abort = ++calls == 1; }, nullptr);
  try {
    dict.ExportResources(dir / "out");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Cancelled);
  }
  // The earlier style.css is neither replaced nor removed.
  EXPECT_EQ(Tree(dir / "out"), (std::map<std::string, std::string>{{"style.css", "previous"}}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "out"), {}), 1);  // no scratch folder

  dict.SetProgressHandler({}, nullptr);
  // A target below a regular file cannot be created; that is an Io error, and the file stays as it
  // was.
  test::WriteFile(dir / "file", "x");
  try {
    dict.ExportResources(dir / "file" / "out");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Io);
  }
  EXPECT_EQ(ReadFile(dir / "file"), "x");
}

TEST(MddVolumes, ReadAsOneResourceSet) {
  TempDir dir;
  test::MakeResources(dir / "set.mdd", {{"a.css", "A"}, {"shared.txt", "first"}});
  test::MakeResources(dir / "set.1.mdd", {{"img\\b.png", "B"}});
  test::MakeResources(dir / "set.2.mdd", {{"c.wav", "C"}, {"shared.txt", "third"}});
  test::MakeResources(dir / "set.4.mdd", {{"lost.txt", "not a volume: 3 is missing"}});
  // VolumeNames stops at the first missing number, so set.4.mdd is left out.
  EXPECT_EQ(TMddVolumes::VolumeNames(dir / "set.mdd"),
            (std::vector<std::filesystem::path>{dir / "set.mdd", dir / "set.1.mdd", dir / "set.2.mdd"}));

  TMddVolumes volumes;
  volumes.Open(dir / "set.mdd");
  EXPECT_EQ(volumes.VolumeCount(), 3u);
  // Counts add over the volumes, 2 + 1 + 2 = 5, with both shared.txt entries included.
  EXPECT_EQ(volumes.Count(), 5);
  std::string data;
  EXPECT_TRUE(volumes.FindEntry("img\\b.png", data));
  EXPECT_EQ(data, "B");
  // Lookup by key returns the first volume's shared.txt.
  EXPECT_TRUE(volumes.FindEntry("shared.txt", data));
  EXPECT_EQ(data, "first");
  EXPECT_FALSE(volumes.FindEntry("lost.txt", data));
  // Rows run through the volumes in order: a.css and shared.txt are 0 and 1 and img\b.png is 2, so
  // row 3 is c.wav.
  volumes.GetEntryByIndex(3, data);
  EXPECT_EQ(volumes.GetKey(3) + "=" + data, "c.wav=C");
  EXPECT_THROW(volumes.GetEntryByIndex(5, data), Error);

  std::string notFound;
  // Export writes the rows in order, so the later shared.txt ("third") overwrites the first,
  // unlike FindEntry. The empty path means "data" beside the first volume.
  volumes.Export({}, nullptr, notFound, true);
  EXPECT_EQ(Tree(dir / "data"), (std::map<std::string, std::string>{
                                    {"a.css", "A"}, {"img/b.png", "B"}, {"c.wav", "C"}, {"shared.txt", "third"}}));
}

TEST(CreateReader, ChoosesByExtensionIgnoringCase) {
  EXPECT_NE(dynamic_cast<TMdx*>(CreateReader("a/WORDS.MDX").get()), nullptr);
  EXPECT_NE(dynamic_cast<TMdd*>(CreateReader("a/words.Mdd").get()), nullptr);
  EXPECT_NE(dynamic_cast<TMDictTxt*>(CreateReader("a/words.txt").get()), nullptr);
  // A name with no extension gets the text reader.
  EXPECT_NE(dynamic_cast<TMDictTxt*>(CreateReader("a/words").get()), nullptr);
}

}  // namespace
}  // namespace lexiscribe
