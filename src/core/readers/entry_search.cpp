#include "readers/entry_search.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "common/charset.h"
#include "common/error.h"
#include "common/progress.h"
#include "readers/custom_mdict.h"
#include "readers/detail/entry_units.h"

namespace lexiscribe {

namespace {

// What a thread found in one unit.
struct TUnitResult {
  std::vector<TEntryHit> Hits;
  std::exception_ptr Failure;
  bool Ready = false;
  bool Complete = false;  // every row was looked at (not cut short by a stop)
};

// The threads of one search. Units are handed out in order, at most Window ahead of the last one
// handed over, so memory holds a bounded number of blocks and results whatever the dictionary's size.
// The destructor stops the threads and joins them.
class TSearchRun {
 public:
  TSearchRun(const TCustomMDict& Dict, const detail::TEntryUnits& Units, const TEntryMatcher& Matcher,
             unsigned Threads, std::stop_token Stop)
      : m_dict(Dict), m_units(Units), m_matcher(Matcher), m_stop(std::move(Stop)),
        m_window(2 * static_cast<std::size_t>(Threads) + 2), m_slots(m_window) {
    m_threads.reserve(Threads);
    for (unsigned i = 0; i < Threads; ++i) m_threads.emplace_back([this] { Work(); });
  }

  ~TSearchRun() {
    {
      std::lock_guard lock(m_mutex);
      m_finished = true;
    }
    m_changed.notify_all();
    m_threads.clear();  // joins
  }

  TSearchRun(const TSearchRun&) = delete;
  TSearchRun& operator=(const TSearchRun&) = delete;

  // The result of unit U once a thread has it; Error(Cancelled) on a stop request.
  TUnitResult Take(std::size_t U) {
    TUnitResult result;
    {
      std::unique_lock lock(m_mutex);
      TUnitResult& slot = m_slots[U % m_window];
      m_changed.wait(lock, m_stop, [&] { return slot.Ready; });
      ThrowIfStopped(m_stop);
      result = std::move(slot);
      slot = TUnitResult{};
      m_handedOver = U + 1;
    }
    m_changed.notify_all();
    if (result.Failure) std::rethrow_exception(result.Failure);
    if (!result.Complete) throw Error(ErrorKind::Cancelled, "cancelled", m_dict.FileName);
    return result;
  }

 private:
  void Work() {
    detail::TEntryUnitScratch unitScratch;
    TEntryMatcher::TScratch matchScratch;
    std::string utf8;
    // 8-bit dictionaries are matched in their UTF-8 form (UTF-16 ones arrive converted); the
    // converter is made with the first unit, where a failure is that unit's.
    std::optional<TCharsetDecoder> decoder;
    bool decoderMade = false;
    const std::vector<detail::TEntryUnit>& units = m_units.Units();
    const std::int64_t maxHits = m_matcher.Options().MaxHits;
    for (;;) {
      std::size_t u = 0;
      {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_finished || m_next >= units.size() || m_next < m_handedOver + m_window; });
        if (m_finished || m_next >= units.size()) return;
        u = m_next++;
      }
      TUnitResult result;
      try {
        if (!decoderMade) {
          decoderMade = true;
          if (const std::string encoding = m_dict.GetEncoding(); !encoding.empty()) {
            decoder.emplace(encoding);
            if (decoder->PassesThrough()) decoder.reset();
          }
        }
        result.Complete = true;
        m_units.Read(units[u], unitScratch, [&](std::int64_t row, std::string_view text) {
          if (m_finished.load(std::memory_order_relaxed) || m_stop.stop_requested()) {
            result.Complete = false;
            return false;
          }
          if (decoder) {
            decoder->Decode(text, utf8);
            text = utf8;
          }
          if (const auto found = m_matcher.FindFirst(text, matchScratch)) {
            TEntryHit hit;
            hit.Index = row;
            hit.HeadWord = std::string(m_dict.HeadWords.GetKey(row));
            hit.SnippetMatch = found->Match;
            hit.Snippet = MakeSnippet(found->Subject, hit.SnippetMatch, m_matcher.Options().SnippetChars);
            result.Hits.push_back(std::move(hit));
            // Nothing past the limit is ever handed over.
            if (maxHits > 0 && static_cast<std::int64_t>(result.Hits.size()) >= maxHits) return false;
          }
          return true;
        });
      } catch (...) {
        result.Failure = std::current_exception();
      }
      {
        std::lock_guard lock(m_mutex);
        result.Ready = true;
        m_slots[u % m_window] = std::move(result);
      }
      m_changed.notify_all();
    }
  }

  const TCustomMDict& m_dict;
  const detail::TEntryUnits& m_units;
  const TEntryMatcher& m_matcher;
  std::stop_token m_stop;
  const std::size_t m_window;
  std::mutex m_mutex;
  std::condition_variable_any m_changed;
  std::vector<TUnitResult> m_slots;  // unit U's result waits in slot U % m_window
  std::size_t m_next = 0;            // the next unit to hand to a thread
  std::size_t m_handedOver = 0;      // units whose results the caller has taken
  std::atomic<bool> m_finished = false;
  std::vector<std::jthread> m_threads;  // last: joined before the members they use go
};

}  // namespace

TEntrySearchSummary SearchEntries(TCustomMDict& Dict, std::string_view Query, const TEntrySearchOptions& Options,
                                  const TEntryHitProc& OnHit, std::stop_token Stop) {
  const TEntryMatcher matcher(Query, Options);
  ThrowIfStopped(Stop);
  const std::unique_ptr<detail::TEntryUnits> units = detail::MakeEntryUnits(Dict);
  const std::vector<detail::TEntryUnit>& list = units->Units();
  TEntrySearchSummary summary;
  if (list.empty()) return summary;

  const unsigned threads = Options.Threads > 0 ? Options.Threads : std::max(1u, std::thread::hardware_concurrency());
  TSearchRun run(Dict, *units, matcher, static_cast<unsigned>(std::min<std::size_t>(threads, list.size())), Stop);
  for (std::size_t u = 0; u < list.size(); ++u) {
    const TUnitResult result = run.Take(u);
    for (const TEntryHit& hit : result.Hits) {
      OnHit(hit);
      ++summary.Hits;
      if (Options.MaxHits > 0 && summary.Hits >= Options.MaxHits) {
        summary.EntriesSearched += hit.Index - list[u].FirstRow + 1;
        return summary;
      }
    }
    summary.EntriesSearched += list[u].EndRow - list[u].FirstRow;
    ReportProgress(Dict.OnProgress, Dict.ProgressData, static_cast<std::int64_t>(u + 1),
                   static_cast<std::int64_t>(list.size()), Stop);
  }
  return summary;
}

}  // namespace lexiscribe
