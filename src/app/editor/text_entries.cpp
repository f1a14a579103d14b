/*
 * Finds dictionary entries in an editor's text and indexes their headwords for lookup. entryAtLine
 * works only from the text around one line. TTextHeadwords scans the whole text in event-loop
 * slices and records a hash and line start for each entry's first line. find() then confirms each
 * hash hit against the current text near the recorded place. Edits reported through SCN_MODIFIED
 * move the scan point while a build runs and widen the later search window, and find() restarts
 * the build when the index is missing, stale or misses. TTextEntrySource answers lookups from that
 * index and reads entry bodies back from the view.
 */
#include "editor/text_entries.h"

#include <Qsci/qsciscintilla.h>

#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>

#include "editor/source_text_lexer.h"
#include "editor/view_text.h"

namespace lexiscribe::app {

namespace {

using Sci = QsciScintillaBase;

// Lines an entry's end line is looked for below its headword, as far as its headword is looked for
// above a line.
constexpr long kEntryLines = TSourceTextLexer::kLookBackLines;

// A line counts as an end line only if it is 3 to 64 bytes long; the && means the lexer's test
// never reads a longer line.
bool isEndLineAt(QsciScintilla *view, long line) {
  const long start = view->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
  const long end = view->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
  return end - start >= 3 && end - start <= 64 && TSourceTextLexer::isEndLine(textBytes(view, start, end));
}

bool isBreak(char c) { return c == '\n' || c == '\r'; }

// The first CR or LF at or after `at`, or npos (two memchr calls a line, not a test of every byte
// against a set).
std::size_t nextBreak(std::string_view text, std::size_t at) {
  if (at >= text.size())
    return std::string_view::npos;
  const char *start = text.data() + at;
  // The CR search covers only the bytes before the first LF, so the earlier break wins: in
  // "ab\r\ncd" from 0 the LF is at 3, the CR search covers three bytes and returns 2.
  const auto *lf = static_cast<const char *>(std::memchr(start, '\n', text.size() - at));
  const std::size_t limit = lf ? static_cast<std::size_t>(lf - text.data()) : text.size();
  if (const auto *cr = static_cast<const char *>(std::memchr(start, '\r', limit - at)))
    return static_cast<std::size_t>(cr - text.data());
  return lf ? limit : std::string_view::npos;
}

// Entries are indexed by this hash of the headword line's bytes; equal hashes are confirmed by
// verify(), so a collision costs only a search.
std::size_t hashOf(QByteArrayView bytes) {
  return std::hash<std::string_view>{}(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

TTextEntry entryAtLine(QsciScintilla *view, long line) {
  const long lines = view->SendScintilla(Sci::SCI_GETLINECOUNT);
  if (line < 0 || line >= lines)
    return {};
  // An end line belongs to the entry it ends.
  if (isEndLineAt(view, line) && --line < 0)
    return {};
  const long head = TSourceTextLexer::headwordLineOf(view, line);
  if (head < 0)
    return {};
  // The end line is looked for at most kEntryLines lines below the headword; when none is met,
  // entry.end is the start of the line where the search stopped, or the text's end.
  long endLine = head + 1;
  while (endLine < lines && endLine - head <= kEntryLines && !isEndLineAt(view, endLine))
    ++endLine;
  TTextEntry entry;
  entry.head = view->SendScintilla(Sci::SCI_POSITIONFROMLINE, head);
  entry.headword = textBytes(view, entry.head, view->SendScintilla(Sci::SCI_GETLINEENDPOSITION, head));
  const long length = view->SendScintilla(Sci::SCI_GETLENGTH);
  // A headword on the last line gets an empty body at the text's end.
  entry.body = head + 1 < lines ? view->SendScintilla(Sci::SCI_POSITIONFROMLINE, head + 1) : length;
  entry.end = endLine < lines ? view->SendScintilla(Sci::SCI_POSITIONFROMLINE, endLine) : length;
  return entry;
}

TTextHeadwords::TTextHeadwords(QsciScintilla *view, QObject *parent) : QObject(parent), m_view(view) {
  // Every modification is passed on; textChanging keeps only the before-insert and before-delete
  // notifications.
  connect(view, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char *, int length, int, int, int, int, int, int) {
            textChanging(position, type, length);
          });
}

TTextHeadwords::~TTextHeadwords() = default;

void TTextHeadwords::textChanging(int position, int type, int length) {
  // The views report changes before they are made (TEditorView): where and how many bytes.
  if (!(type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)))
    return;
  // Inserts and deletes both add their length, so m_changed bounds how far any later text can have
  // moved since the build began.
  m_changed += length;
  // The scan goes on from the same line of the changed text.
  if (m_building && position < m_scan) {
    // A deletion reaching past m_scan moves it back only to the deletion's start: with m_scan 100
    // and 30 bytes deleted at 90, m_scan becomes 100 − min(30, 10) = 90.
    if (type & Sci::SC_MOD_BEFOREINSERT)
      m_scan += length;
    else
      m_scan -= std::min<long>(length, m_scan - position);
  }
}

void TTextHeadwords::start() {
  m_entries.clear();
  m_built = false;
  m_building = true;
  m_scan = 0;
  m_expectHead = true;
  m_changed = 0;
  // The first slice runs from the event loop rather than inside the caller, so find() returns at
  // once.
  QTimer::singleShot(0, this, &TTextHeadwords::scanSlice);
}

void TTextHeadwords::scanSlice() {
  if (!m_view)
    return;
  const long length = m_view->SendScintilla(Sci::SCI_GETLENGTH);
  const long stop = std::min(length, m_scan + kSlice);
  const QByteArray bytes = textBytes(m_view, m_scan, stop);
  const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // take() has two states: the text's first line, and the first line after an end line, are
  // recorded as headwords; any other line is only tested for being an end line.
  auto take = [this](std::string_view line, long position) {
    if (m_expectHead) {
      m_entries.emplace_back(hashOf(QByteArrayView(line.data(), static_cast<qsizetype>(line.size()))), position);
      m_expectHead = false;
    } else if (TSourceTextLexer::isEndLine(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())))) {
      m_expectHead = true;
    }
  };
  std::size_t at = 0;
  for (std::size_t brk = nextBreak(text, 0); brk != std::string_view::npos; brk = nextBreak(text, at)) {
    // A CR that ends the slice may be the first half of a CR LF: its line is read with the next slice.
    if (text[brk] == '\r' && brk + 1 == text.size() && stop < length)
      break;
    take(text.substr(at, brk - at), m_scan + static_cast<long>(at));
    // A CR LF pair is stepped over as one break; otherwise an empty line would follow an end line
    // and be recorded as the next headword.
    at = brk + (text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n' ? 2 : 1);
  }
  // On the last slice a final line without a break is taken too; sorting by (hash, position) is
  // what lets find() use lower_bound.
  if (stop >= length) {
    if (at < text.size())
      take(text.substr(at), m_scan + static_cast<long>(at));
    std::sort(m_entries.begin(), m_entries.end());
    m_built = true;
    m_building = false;
    emit ready();
    return;
  }
  // at == 0 means the slice held no complete line.
  if (at == 0) {
    // A line longer than a slice is a body line: the scan goes on after it.
    const long next = m_view->SendScintilla(Sci::SCI_POSITIONFROMLINE, m_view->SendScintilla(Sci::SCI_LINEFROMPOSITION, m_scan) + 1);
    m_expectHead = false;
    // When no later line start is found, the scan jumps to the text's end and the next slice
    // finishes the build.
    m_scan = next > m_scan ? next : length;
  } else {
    m_scan += static_cast<long>(at);
  }
  QTimer::singleShot(0, this, &TTextHeadwords::scanSlice);
}

long TTextHeadwords::verify(long hint, long reach, QByteArrayView headword) const {
  const long length = m_view->SendScintilla(Sci::SCI_GETLENGTH);
  const long size = static_cast<long>(headword.size());
  // The window covers reach bytes either side of the hint plus the headword's length, clipped to
  // the text.
  const long from = std::max(0L, hint - reach);
  const long to = std::min(length, hint + reach + size);
  if (to - from < size)
    return -1;
  const QByteArray bytes = textBytes(m_view, from, to);
  auto charAt = [this](long position) { return static_cast<char>(m_view->SendScintilla(Sci::SCI_GETCHARAT, position)); };
  for (qsizetype i = bytes.indexOf(headword); i >= 0; i = bytes.indexOf(headword, i + 1)) {
    const long at = from + static_cast<long>(i);
    // A match counts only as a whole line: the byte before it must be a line break or the text's
    // start, and the byte after it a break or the text's end; bytes just outside the window are
    // read from the view.
    if (at > 0 && !isBreak(i > 0 ? bytes[i - 1] : charAt(at - 1)))
      continue;
    if (at + size < length && !isBreak(i + size < bytes.size() ? bytes[i + size] : charAt(at + size)))
      continue;
    const long line = m_view->SendScintilla(Sci::SCI_LINEFROMPOSITION, at);
    // The line must also start an entry, by being the first line or following an end line.
    if (line == 0 || isEndLineAt(m_view, line - 1))
      return at;
  }
  return -1;
}

std::optional<std::vector<long>> TTextHeadwords::find(QByteArrayView headword) {
  if (!m_view || m_building)
    return std::nullopt;
  // Without a finished index, or after more than kRebuildAfter changed bytes, a new build starts
  // and the caller waits for ready().
  if (!m_built || m_changed > kRebuildAfter) {
    start();
    return std::nullopt;
  }
  std::vector<long> found;
  if (!headword.isEmpty()) {
    const std::size_t hash = hashOf(headword);
    // Sorting puts all entries with one hash together, and (hash, LONG_MIN) finds the first of
    // them. Each is verified within m_changed bytes of its recorded place, so with no change since
    // the build began only the exact place is checked.
    for (auto it = std::lower_bound(m_entries.begin(), m_entries.end(), std::make_pair(hash, std::numeric_limits<long>::min()));
         it != m_entries.end() && it->first == hash; ++it)
      if (const long at = verify(it->second, m_changed, headword); at >= 0)
        found.push_back(at);
  }
  // Two recorded places close together can verify to the same line, so duplicates are removed.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  // An entry written since the build is not in the index yet.
  if (found.empty() && m_changed > 0) {
    start();
    return std::nullopt;
  }
  return found;
}

std::vector<lexiscribe::TKeyRecord> TTextEntrySource::FindRecords(std::string_view Key) {
  const std::optional<std::vector<long>> found = m_headwords.find(QByteArrayView(Key.data(), static_cast<qsizetype>(Key.size())));
  if (!found) {
    // An index still building gives no records, and pending() reports that the lookup could not be
    // answered.
    m_pending = true;
    return {};
  }
  std::vector<lexiscribe::TKeyRecord> records;
  for (const long at : *found)
    records.push_back({lexiscribe::TEntryPos{at, 0, 0}, std::nullopt});
  return records;
}

void TTextEntrySource::GetEntryText(const lexiscribe::TEntryPos &Pos, std::string &Text) {
  // The entry is found again from the offset's line, so it reflects the current text. Its text is
  // the body alone, without the headword or end line, and is empty when no entry holds the line.
  const TTextEntry entry = entryAtLine(m_view, m_view->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<long>(Pos.Offset)));
  Text = entry.valid() ? textBytes(m_view, entry.body, entry.end).toStdString() : std::string();
}

}  // namespace lexiscribe::app
