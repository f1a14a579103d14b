/*
 * Walks the records of an MDict entry file in headword-table order and hands each kept word with
 * its record bytes to a visitor. WalkRecords makes two passes over the table. The first checks
 * every entry's offset and size, applies the reference list, and lists in order the record blocks
 * that hold kept words. The second hands those blocks out through TBlockSource, which decodes them
 * either on the calling thread or on a worker thread that stays at most two blocks ahead. Each
 * record is then cut out of its block. Offsets never decrease, so every block is asked for once
 * and in the listed order, which is the order TBlockSource requires.
 */
#include "readers/detail/export_walk.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "common/error.h"
#include "common/progress.h"
#include "readers/mdict.h"
#include "readers/reference_list.h"

namespace lexiscribe::detail {

namespace {

// Marks a kept word with no block; no block index can reach the largest size_t.
constexpr std::size_t kNoBlock = static_cast<std::size_t>(-1);

// One word the walk keeps: its table position and the block holding its record.
struct TKept {
  std::int64_t Index;
  std::size_t Block;  // kNoBlock: an empty record at the very end of the stream
};

// Hands out decoded record blocks in the order of a list, decoding them either on demand or ahead
// on a worker thread through a small bounded queue.
class TBlockSource {
 public:
  // The worker starts only when decoding ahead is asked for and there are at least two blocks;
  // with one block or none, decoding on demand needs no thread.
  TBlockSource(TMDict& dict, std::vector<std::size_t> blocks, bool ahead) : m_dict(dict), m_blocks(std::move(blocks)) {
    if (ahead && m_blocks.size() > 1) m_worker = std::jthread([this](std::stop_token stop) { Produce(stop); });
  }
  // request_stop wakes a producer waiting for room in the queue through its stop_token wait, so
  // join returns even when the consumer stops early, for example because the visitor threw.
  ~TBlockSource() {
    if (m_worker.joinable()) {
      m_worker.request_stop();
      m_worker.join();
    }
  }
  TBlockSource(const TBlockSource&) = delete;
  TBlockSource& operator=(const TBlockSource&) = delete;

  // The data of the next block of the list (which must be Block).
  const std::string& Next(std::size_t block) {
    // Without a worker, the block is decoded straight into m_current, reusing its buffer.
    if (!m_worker.joinable()) {
      m_dict.DecodeRecordBlock(block, m_current);
      return m_current;
    }
    std::unique_lock lock(m_mutex);
    // Precondition: one call per listed block, in list order. The producer queues a slot for each
    // block up to and including the first failure, so a call beyond that would wait forever.
    m_ready.wait(lock, [this] { return !m_queue.empty(); });
    TSlot slot = std::move(m_queue.front());
    m_queue.pop_front();
    // The previous block's buffer goes to the spare list so the producer can reuse its capacity.
    // This invalidates the reference returned by the previous call, so callers must drop it before
    // calling again.
    if (!m_current.empty() || m_current.capacity() > 0) m_spare.push_back(std::move(m_current));
    m_space.notify_one();
    lock.unlock();
    // A decoding failure is rethrown on the consumer thread, at the point where its block would
    // have been returned.
    if (slot.Failure) std::rethrow_exception(slot.Failure);
    m_current = std::move(slot.Data);
    return m_current;
  }

 private:
  struct TSlot {
    std::string Data;
    std::exception_ptr Failure;
  };
  // At most two decoded blocks wait in the queue, which bounds memory to these, one block being
  // decoded and m_current.
  static constexpr std::size_t kQueued = 2;

  void Produce(std::stop_token stop) {
    for (const std::size_t block : m_blocks) {
      std::string data;
      {
        std::unique_lock lock(m_mutex);
        // The stop_token overload returns the predicate's value. The worker therefore ends here
        // only when a stop is requested while the queue is full; while there is room it keeps
        // decoding.
        if (!m_space.wait(lock, stop, [this] { return m_queue.size() < kQueued; })) return;
        if (!m_spare.empty()) {
          data = std::move(m_spare.back());
          m_spare.pop_back();
        }
      }
      TSlot slot;
      // Decoding runs outside the lock, so the consumer can take queued blocks meanwhile.
      try {
        m_dict.DecodeRecordBlock(block, data);
        slot.Data = std::move(data);
      } catch (...) {
        slot.Failure = std::current_exception();
      }
      const bool failed = static_cast<bool>(slot.Failure);
      {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(slot));
      }
      m_ready.notify_one();
      // Nothing is decoded after a failure; the consumer meets it in the queue and rethrows it.
      if (failed) return;
    }
  }

  TMDict& m_dict;
  std::vector<std::size_t> m_blocks;
  std::string m_current;
  std::mutex m_mutex;
  // condition_variable_any, because only it has the wait overload that takes a stop_token.
  std::condition_variable_any m_space;
  std::condition_variable m_ready;
  std::deque<TSlot> m_queue;
  std::vector<std::string> m_spare;
  std::jthread m_worker;  // last: joined before the members it uses go
};

}  // namespace

void WalkRecords(TMDict& Dict, const TReferenceList* RefList, bool IncludeListed, TFoundList& Found,
                 const TRecordVisitor& Visit, const TWalkOptions& Options) {
  // starts holds each block's start and, as its last item, the end of the record stream, so block
  // b spans starts[b] to starts[b + 1]. For example, {0, 100, 250} describes two blocks and a
  // total of 250 bytes.
  const std::vector<std::uint64_t>& starts = Dict.RecordBlockOffsets();
  const std::uint64_t total = starts.empty() ? 0 : starts.back();
  const std::int64_t count = Dict.HeadWords.Count();
  // A caller can report this walk as one part of a larger job by passing ProgressTotal and
  // ProgressBase.
  const std::int64_t progressTotal = Options.ProgressTotal > 0 ? Options.ProgressTotal : count;

  // First pass over the table: check the places, apply the reference list, and list the blocks
  // that hold kept words, so blocks holding only left-out words are not even read.
  std::vector<TKept> kept;
  std::vector<std::size_t> blocks;
  // Without a reference list every row is kept; with one, the number kept is unknown, so the
  // reservation is capped at 65536.
  kept.reserve(static_cast<std::size_t>(RefList ? std::min<std::int64_t>(count, 1 << 16) : count));
  std::int64_t previous = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    const TEntryPos pos = Dict.HeadWords.GetPos(i);
    const std::string_view key = Dict.HeadWords.GetKey(i);
    // An offset equal to the total is accepted only for a record of size 0 or -1. Such a word gets
    // no block and an empty record.
    if (pos.Offset < 0 || static_cast<std::uint64_t>(pos.Offset) > total ||
        (static_cast<std::uint64_t>(pos.Offset) == total && pos.Size > 0))
      throw Error(ErrorKind::Format,
                  fmt::format("headword \"{}\": entry offset {} lies past the last record block (the records hold "
                              "{} bytes)",
                              key, pos.Offset, total),
                  Dict.FileName);
    // Offsets must not decrease, because blocks are decoded forward and each one only once.
    if (pos.Offset < previous)
      throw Error(ErrorKind::Format,
                  fmt::format("headword \"{}\" (position {}): entry offsets decrease along the headword table, "
                              "which the export cannot follow",
                              key, i),
                  Dict.FileName);
    // -1 means the record runs to the end of its block.
    if (pos.Size < -1)
      throw Error(ErrorKind::Format, fmt::format("headword \"{}\": negative entry size {}", key, pos.Size),
                  Dict.FileName);
    // previous is updated before the reference-list skip, so left-out words still take part in the
    // order check.
    previous = pos.Offset;
    if (RefList && ShouldSkip(key, RefList, IncludeListed, Found)) continue;
    std::size_t block = kNoBlock;
    if (static_cast<std::uint64_t>(pos.Offset) < total) {
      // Finds the last block starting at or before the offset. With starts {0, 100, 250}, offset
      // 120 gives upper_bound index 2 and block 1.
      block = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(),
                                                        static_cast<std::uint64_t>(pos.Offset)) -
                                       starts.begin()) -
              1;
      // Only a repeat of the last block is dropped; with non-decreasing offsets this lists each
      // block once.
      if (blocks.empty() || blocks.back() != block) blocks.push_back(block);
    }
    kept.push_back({i, block});
  }

  TBlockSource source(Dict, std::move(blocks), Options.DecodeAhead);
  std::size_t currentBlock = kNoBlock;
  const std::string* data = nullptr;
  THeadWord word;
  std::size_t next = 0;
  // The loop runs over every row, not just kept ones, so progress advances along the whole table.
  for (std::int64_t i = 0; i < count; ++i) {
    if (next < kept.size() && kept[next].Index == i) {
      const TKept& item = kept[next++];
      Dict.HeadWords.GetWord(i, word);
      std::string_view record;
      if (item.Block != kNoBlock) {
        if (item.Block != currentBlock) {
          data = &source.Next(item.Block);
          currentBlock = item.Block;
        }
        const std::uint64_t blockStart = starts[item.Block];
        // room is the number of bytes from the offset to the block's end, so a record never runs
        // past its block. With starts {0, 100, 250} and offset 120, room is 130. Size -1 gives
        // substr(20, 130), and size 500 is clipped to 130.
        const std::uint64_t room = starts[item.Block + 1] - static_cast<std::uint64_t>(word.Offset);
        const std::uint64_t length =
            word.Size == -1 ? room : std::min<std::uint64_t>(static_cast<std::uint64_t>(word.Size), room);
        record = std::string_view(*data).substr(static_cast<std::size_t>(word.Offset - blockStart),
                                                static_cast<std::size_t>(length));
      }
      Visit(word, record);
    }
    // Progress is reported on every tenth row.
    if (i % 10 == 0) ReportProgress(Dict.OnProgress, Dict.ProgressData, Options.ProgressBase + i, progressTotal);
  }
}

}  // namespace lexiscribe::detail
