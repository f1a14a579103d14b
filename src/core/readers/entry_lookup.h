#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "readers/entry_links.h"
#include "readers/hash_list.h"

namespace lexiscribe {

class TCustomMDict;

// Lookups by headword: the one rule that the command line's "show" and the window's entry page
// (typed words, entry:// links, @@@LINK= redirects) share.
//
// A headword may be stored several times (a full entry plus redirects to its variant forms, as CJK
// dictionaries do). A lookup by key gathers every record stored under the key, in file order. With
// redirects followed, the records that are redirects are left out and their targets' records follow,
// breadth first: the key's own entries, then each target's in the order of the redirects, then the
// targets those redirect to, one level before the next; a target is found as a typed word is (letter
// case ignored when the header says KeyCaseSensitive="No"). A redirect whose target is already on the
// page (the key looked up, or a headword gathered before) is skipped. A loop, a chain longer than MaxHops or a
// target that is no headword is reported only when nothing else is left to show.

// The stored headword for a word a person typed (or a page names) in UTF-8: the word in the
// dictionary's encoding (GBK, Big5, ...), then as given; when the header says KeyCaseSensitive="No",
// a headword that differs only in letter case (EqualsIgnoreCase; a pass over the table) is found too,
// as MDict readers find it. nullopt when the table has none.
std::optional<std::string> FindHeadword(const TCustomMDict& Reader, std::string_view Word);

// FindHeadword for many words, with the same answers: the first word that needs letter case ignored
// costs a pass over the table; the second indexes the table's keys by their folded form (FoldCase)
// once, so every later word costs a hash lookup instead of a pass. The reader's table must not change meanwhile.
class THeadwordFinder {
 public:
  explicit THeadwordFinder(const TCustomMDict& Reader);
  // FindHeadword(Reader, Word).
  std::optional<std::string> Find(std::string_view Word);
  // A key as stored in the table (a redirect's target, in the dictionary's own encoding): itself
  // when the table holds it, else, when the header says KeyCaseSensitive="No", the first key that
  // differs only in letter case.
  std::optional<std::string> FindKey(std::string_view Key);

 private:
  // The first row whose key equals one of Forms without regard to case; nullopt when none does.
  std::optional<std::int64_t> FirstCaseless(std::span<const std::string> Forms);

  const TCustomMDict& m_reader;
  bool m_caseless;
  bool m_scanned = false;  // the first word was looked for by a pass over the table
  bool m_indexed = false;
  std::vector<std::pair<std::size_t, std::int64_t>> m_folded;  // (hash of the folded key, row), sorted
};

// One entry of a lookup's page.
struct TFoundEntry {
  std::string Key;                    // the headword the record is stored under
  TEntryPos Pos;                      // the record's place
  std::optional<std::int64_t> Index;  // its row in the table's ordered list; nullopt when filtered out
  std::string Text;                   // the entry text (GetEntryText)
};

// The text of the entry at Pos as every lookup gives it: GetEntry's, but without a source text's
// end line "</>" (and anything after it), so an entry's text is the same whichever kind of
// dictionary holds it.
void GetEntryText(TCustomMDict& Reader, const TEntryPos& Pos, std::string& Text);

// Every entry stored under Key (bytes compared exactly), in file order; with Follow, redirects
// followed as above. Never empty: throws Error(NotFound) when Key is no headword, and when nothing is
// left to show the first problem met (Error(NotFound) naming a missing target and the redirects that
// led to it, Error(Format) "the redirects run in a loop: a -> b -> a" or "more than N redirects").
std::vector<TFoundEntry> LookUpKey(TCustomMDict& Reader, std::string_view Key, bool Follow = true,
                                   int MaxHops = kMaxLinkHops);

// The record at a row of the table; with Follow its redirect followed by the rule of LookUpKey, the
// row's own headword counting as shown. Error(Index) outside the table; otherwise as LookUpKey.
std::vector<TFoundEntry> LookUpRow(TCustomMDict& Reader, std::int64_t Index, bool Follow = true,
                                   int MaxHops = kMaxLinkHops);

// Where a lookup finds the records of redirect targets when they are not in a reader's table (a
// source text as it is being edited, say).
class TEntrySource {
 public:
  virtual ~TEntrySource() = default;
  // Every record stored under Key (bytes compared exactly), in text order; empty when none.
  virtual std::vector<TKeyRecord> FindRecords(std::string_view Key) = 0;
  // The key a redirect's target is stored under: Key itself when it has records (the default), or
  // the form letter case leads to; nullopt when none.
  virtual std::optional<std::string> FindKey(std::string_view Key);
  // The text of the record at Pos as GetEntryText gives it (no end line "</>").
  virtual void GetEntryText(const TEntryPos& Pos, std::string& Text) = 0;
  // What the errors name.
  virtual std::filesystem::path FileName() const { return {}; }
};

// The page of an entry whose text is at hand (Text, under the headword Key) rather than read from a
// table: LookUpRow's rule with redirects followed, the targets' records found in Source. The
// entry's own record has no place (a default TEntryPos, no Index). Throws as LookUpRow.
std::vector<TFoundEntry> LookUpText(TEntrySource& Source, std::string_view Key, std::string Text,
                                    int MaxHops = kMaxLinkHops);

// The outcome of one key of LookUpKeys: the entries, or (when there are none) what LookUpKey throws.
struct TKeyLookup {
  std::vector<TFoundEntry> Entries;
  std::optional<Error> Problem;
};

// LookUpKey for every key of a list, the results handed to Each in list order. The records are read
// in file order a batch of keys at a time (up to BatchBytes of entry text held), so a list in any
// order decodes each record block about once per batch rather than once per key.
void LookUpKeys(TCustomMDict& Reader, std::span<const std::string> Keys, bool Follow,
                const std::function<void(std::size_t Index, TKeyLookup& Result)>& Each,
                std::size_t BatchBytes = std::size_t{256} << 20);

}  // namespace lexiscribe
