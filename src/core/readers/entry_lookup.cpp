#include "readers/entry_lookup.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "common/charset.h"
#include "common/text.h"
#include "readers/custom_mdict.h"

namespace lexiscribe {

namespace {

// The bytes a source text's entry keeps before its end line (the first line that is "</>" once
// spaces and control characters are trimmed, as the scanner reads it).
std::size_t BodyLength(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t brk = text.find_first_of("\r\n", at);
    const std::string_view line = text.substr(at, brk == std::string_view::npos ? std::string_view::npos : brk - at);
    if (TrimControls(line) == "</>") return at;
    if (brk == std::string_view::npos) break;
    at = brk + ((text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n') ? 2 : 1);
  }
  return text.size();
}

std::string Chain(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) {
    if (!text.empty()) text += " -> ";
    text += key;
  }
  return text;
}

// Texts read ahead for a batch of lookups (LookUpKeys), back to back in one string, found by the
// entry's offset; a lookup reads what is not there itself.
class TPrefetched {
 public:
  // Reads the texts of Wanted (sorted by offset, no offset twice) in that order, so each record
  // block is decoded once. A record that cannot be read is left out.
  void Read(TCustomMDict& reader, const std::vector<TEntryPos>& wanted) {
    m_offsets.clear();
    m_ends.clear();
    m_bytes.clear();
    // Room for all of it at once: growing by doubling would hold up to twice the batch.
    std::size_t total = 0;
    for (const TEntryPos& pos : wanted) total += static_cast<std::size_t>(std::max<std::int64_t>(pos.Size, 0));
    m_bytes.reserve(total);
    m_offsets.reserve(wanted.size());
    m_ends.reserve(wanted.size());
    std::string text;
    for (const TEntryPos& pos : wanted) {
      try {
        GetEntryText(reader, pos, text);
      } catch (const Error&) {
        continue;  // read again by its own lookup, which reports it for its key alone
      }
      m_offsets.push_back(pos.Offset);
      m_bytes += text;
      m_ends.push_back(m_bytes.size());
    }
  }
  bool Find(std::int64_t offset, std::string& text) const {
    const auto at = std::lower_bound(m_offsets.begin(), m_offsets.end(), offset);
    if (at == m_offsets.end() || *at != offset) return false;
    const auto i = static_cast<std::size_t>(at - m_offsets.begin());
    const std::size_t start = i == 0 ? 0 : m_ends[i - 1];
    text.assign(m_bytes, start, m_ends[i] - start);
    return true;
  }

 private:
  std::vector<std::int64_t> m_offsets;
  std::vector<std::size_t> m_ends;
  std::string m_bytes;
};

// The records of a reader's table, read ahead for a batch (LookUpKeys) where there is one.
class TReaderSource : public TEntrySource {
 public:
  TReaderSource(TCustomMDict& reader, const TPrefetched* prefetched, THeadwordFinder& finder)
      : m_reader(reader), m_prefetched(prefetched), m_finder(finder) {}
  std::vector<TKeyRecord> FindRecords(std::string_view Key) override { return m_reader.HeadWords.FindRecords(Key); }
  std::optional<std::string> FindKey(std::string_view Key) override { return m_finder.FindKey(Key); }
  void GetEntryText(const TEntryPos& Pos, std::string& Text) override {
    if (m_prefetched && m_prefetched->Find(Pos.Offset, Text)) return;
    lexiscribe::GetEntryText(m_reader, Pos, Text);
  }
  std::filesystem::path FileName() const override { return m_reader.FileName; }

 private:
  TCustomMDict& m_reader;
  const TPrefetched* m_prefetched;
  THeadwordFinder& m_finder;
};

// One page being gathered: its entries, the headwords already on it and the first problem met. The
// page goes breadth first: the key's own records in file order, then the records of each redirect's
// target in the order the redirects were met, one level of redirects before the next.
class TPage {
 public:
  TPage(TEntrySource& source, bool follow, int maxHops) : m_source(source), m_follow(follow), m_maxHops(maxHops) {}

  void AddKey(std::string_view key, const std::vector<TKeyRecord>& records) {
    m_shown.emplace(key);
    std::deque<Chain_> waiting;
    AddRecords({std::string(key)}, records, waiting);
    AddWaiting(waiting);
  }

  // One row's record: its redirect leads to a lookup of the target, which may come back to the
  // row's headword (a variant redirecting to its main form and back) and then shows its entries.
  void AddRow(std::string_view key, const TKeyRecord& record) {
    std::deque<Chain_> waiting;
    AddRecords({std::string(key)}, {record}, waiting);
    AddWaiting(waiting);
  }

  // The same for a record whose text is at hand (a text being edited, not read from a table).
  void AddText(std::string_view key, std::string text) {
    std::deque<Chain_> waiting;
    AddRecord({std::string(key)}, TKeyRecord{}, std::move(text), waiting);
    AddWaiting(waiting);
  }

  // The entries, or the first problem when there are none.
  std::vector<TFoundEntry> Take() {
    if (m_entries.empty() && m_problem) throw *m_problem;
    return std::move(m_entries);
  }

 private:
  using Chain_ = std::vector<std::string>;  // the headwords from the page's own to the one gathered

  // The targets the redirects met lead to, level by level.
  void AddWaiting(std::deque<Chain_>& waiting) {
    while (!waiting.empty()) {
      const Chain_ chain = std::move(waiting.front());
      waiting.pop_front();
      AddRecords(chain, m_source.FindRecords(chain.back()), waiting);
    }
  }

  void AddRecords(const Chain_& chain, const std::vector<TKeyRecord>& records, std::deque<Chain_>& waiting) {
    for (const TKeyRecord& record : records) {
      std::string text;
      m_source.GetEntryText(record.Pos, text);
      AddRecord(chain, record, std::move(text), waiting);
    }
  }

  void AddRecord(const Chain_& chain, const TKeyRecord& record, std::string text, std::deque<Chain_>& waiting) {
    const std::optional<std::string_view> target = m_follow ? LinkTarget(text) : std::nullopt;
    if (!target) {
      m_entries.push_back({chain.back(), record.Pos, record.Index, std::move(text)});
      return;
    }
    // The target is found as a typed word is: "@@@LINK=C21" reaches "c21" where letter case does
    // not count.
    std::string next(*target);
    bool exists = true;
    if (!m_shown.contains(next)) {
      std::optional<std::string> stored = m_source.FindKey(next);
      exists = stored.has_value();
      if (stored) next = std::move(*stored);
    }
    if (m_shown.contains(next)) {
      Note(ErrorKind::Format, fmt::format("the redirects run in a loop: {} -> {}", Chain(chain), next));
      return;
    }
    if (static_cast<int>(chain.size()) > m_maxHops) {
      Note(ErrorKind::Format, fmt::format("more than {} redirects in a row: {} -> {}", m_maxHops, Chain(chain), next));
      return;
    }
    if (!exists) {
      Note(ErrorKind::NotFound, fmt::format("\"{}\" is not a headword (redirected to by {} -> {})", next, Chain(chain), next));
      return;
    }
    m_shown.insert(next);
    Chain_ longer = chain;
    longer.push_back(std::move(next));
    waiting.push_back(std::move(longer));
  }

  void Note(ErrorKind kind, std::string message) {
    if (!m_problem) m_problem.emplace(kind, message, m_source.FileName());
  }

  TEntrySource& m_source;
  bool m_follow;
  int m_maxHops;
  std::vector<TFoundEntry> m_entries;
  std::unordered_set<std::string> m_shown;
  std::optional<Error> m_problem;
};

std::vector<TFoundEntry> Gather(TCustomMDict& reader, std::string_view key, const std::vector<TKeyRecord>& records,
                                bool follow, int maxHops, const TPrefetched* prefetched, THeadwordFinder& finder) {
  if (records.empty())
    throw Error(ErrorKind::NotFound, fmt::format("\"{}\" is not a headword", key), reader.FileName);
  TReaderSource source(reader, prefetched, finder);
  TPage page(source, follow, maxHops);
  page.AddKey(key, records);
  return page.Take();
}

}  // namespace

std::optional<std::string> FindHeadword(const TCustomMDict& Reader, std::string_view Word) {
  return THeadwordFinder(Reader).Find(Word);
}

THeadwordFinder::THeadwordFinder(const TCustomMDict& Reader)
    : m_reader(Reader), m_caseless(EqualsIgnoreAsciiCase(Reader.Header.Value("KeyCaseSensitive"), "No")) {}

std::optional<std::int64_t> THeadwordFinder::FirstCaseless(std::span<const std::string> Forms) {
  const THeadWords& table = m_reader.HeadWords;
  const std::int64_t count = table.Count();
  if (!m_indexed && !m_scanned) {
    // One word costs a pass over the table, cheaper than indexing it; a second builds the index.
    m_scanned = true;
    for (std::int64_t i = 0; i < count; ++i)
      for (const std::string& form : Forms)
        if (EqualsIgnoreCase(table.GetKey(i), form)) return i;
    return std::nullopt;
  }
  if (!m_indexed) {
    m_folded.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i)
      m_folded.emplace_back(std::hash<std::string>{}(FoldCase(table.GetKey(i))), i);
    std::sort(m_folded.begin(), m_folded.end());
    m_indexed = true;
  }
  std::optional<std::int64_t> first;
  for (const std::string& form : Forms) {
    const std::size_t hash = std::hash<std::string>{}(FoldCase(form));
    // Rows of one hash lie in row order: the first that really matches is the first in the table.
    for (auto at = std::lower_bound(m_folded.begin(), m_folded.end(), std::make_pair(hash, std::int64_t{0}));
         at != m_folded.end() && at->first == hash; ++at) {
      if (!EqualsIgnoreCase(table.GetKey(at->second), form)) continue;
      if (!first || at->second < *first) first = at->second;
      break;
    }
  }
  return first;
}

std::optional<std::string> THeadwordFinder::FindKey(std::string_view Key) {
  if (m_reader.HeadWords.FindRecord(Key)) return std::string(Key);
  if (!m_caseless) return std::nullopt;
  const std::string forms[] = {std::string(Key)};
  if (const std::optional<std::int64_t> row = FirstCaseless(forms)) return std::string(m_reader.HeadWords.GetKey(*row));
  return std::nullopt;
}

std::optional<std::string> THeadwordFinder::Find(std::string_view Word) {
  std::vector<std::string> forms;
  if (std::optional<std::string> converted = FromUtf8(Word, m_reader.GetEncoding()); converted && *converted != Word)
    forms.push_back(std::move(*converted));
  forms.emplace_back(Word);
  for (const std::string& form : forms)
    if (m_reader.HeadWords.FindRecord(form)) return form;
  if (!m_caseless) return std::nullopt;
  if (const std::optional<std::int64_t> row = FirstCaseless(forms)) return std::string(m_reader.HeadWords.GetKey(*row));
  return std::nullopt;
}

void GetEntryText(TCustomMDict& Reader, const TEntryPos& Pos, std::string& Text) {
  Reader.GetEntry(Pos, Text);
  if (Reader.Kind() == TDictionaryKind::SourceText) Text.resize(BodyLength(Text));
}

std::vector<TFoundEntry> LookUpKey(TCustomMDict& Reader, std::string_view Key, bool Follow, int MaxHops) {
  THeadwordFinder finder(Reader);
  return Gather(Reader, Key, Reader.HeadWords.FindRecords(Key), Follow, MaxHops, nullptr, finder);
}

std::vector<TFoundEntry> LookUpRow(TCustomMDict& Reader, std::int64_t Index, bool Follow, int MaxHops) {
  TEntryPos pos;
  try {
    pos = Reader.HeadWords.GetPos(Index);
  } catch (const Error& e) {
    throw e.WithFile(Reader.FileName);  // the table does not know which dictionary it belongs to
  }
  THeadwordFinder finder(Reader);
  TReaderSource source(Reader, nullptr, finder);
  TPage page(source, Follow, MaxHops);
  page.AddRow(Reader.HeadWords.GetKey(Index), TKeyRecord{pos, Index});
  return page.Take();
}

std::optional<std::string> TEntrySource::FindKey(std::string_view Key) {
  if (FindRecords(Key).empty()) return std::nullopt;
  return std::string(Key);
}

std::vector<TFoundEntry> LookUpText(TEntrySource& Source, std::string_view Key, std::string Text, int MaxHops) {
  TPage page(Source, true, MaxHops);
  page.AddText(Key, std::move(Text));
  return page.Take();
}

void LookUpKeys(TCustomMDict& Reader, std::span<const std::string> Keys, bool Follow,
                const std::function<void(std::size_t Index, TKeyLookup& Result)>& Each, std::size_t BatchBytes) {
  // A record whose size is open (the last of the file) is counted as a block's worth.
  constexpr std::int64_t kOpenSize = 64 * 1024;
  std::vector<std::vector<TKeyRecord>> records;
  std::vector<TEntryPos> wanted;
  std::unordered_map<std::string_view, std::size_t> batchKeys;  // key -> its first place in records
  TPrefetched prefetched;  // kept from batch to batch, so its memory is reused
  THeadwordFinder finder(Reader);  // redirect targets of every batch
  for (std::size_t first = 0; first < Keys.size();) {
    // The batch: keys up to BatchBytes of entry text (at least one key).
    records.clear();
    wanted.clear();
    batchKeys.clear();
    std::size_t bytes = 0;
    std::size_t end = first;
    while (end < Keys.size() && (end == first || bytes < BatchBytes)) {
      // A key listed again in the batch reads nothing more (a headword stored many times, listed once
      // for each of its records, would fill the batch with copies).
      if (const auto seen = batchKeys.find(Keys[end]); seen != batchKeys.end()) {
        records.push_back(records[seen->second]);
        ++end;
        continue;
      }
      batchKeys.emplace(Keys[end], records.size());
      records.push_back(Reader.HeadWords.FindRecords(Keys[end]));
      for (const TKeyRecord& record : records.back()) {
        wanted.push_back(record.Pos);
        bytes += static_cast<std::size_t>(record.Pos.Size < 0 ? kOpenSize : record.Pos.Size);
      }
      ++end;
    }
    // Read in file order: each record block is decoded once for the batch.
    std::sort(wanted.begin(), wanted.end(), [](const TEntryPos& a, const TEntryPos& b) { return a.Offset < b.Offset; });
    wanted.erase(std::unique(wanted.begin(), wanted.end(),
                             [](const TEntryPos& a, const TEntryPos& b) { return a.Offset == b.Offset; }),
                 wanted.end());
    prefetched.Read(Reader, wanted);
    for (std::size_t i = first; i < end; ++i) {
      TKeyLookup result;
      try {
        result.Entries = Gather(Reader, Keys[i], records[i - first], Follow, kMaxLinkHops, &prefetched, finder);
      } catch (const Error& e) {
        if (e.Kind() != ErrorKind::NotFound && e.Kind() != ErrorKind::Format) throw;
        result.Problem = e;
      }
      Each(i, result);
    }
    first = end;
  }
}

}  // namespace lexiscribe
