#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QPointer>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "readers/entry_lookup.h"

class QsciScintilla;

namespace lexiscribe::app {

// Where an entry of a dictionary source text lies in a view's text: its headword line, its body and
// its end line "</>" (an entry still being written, without one, ends where the text does).
struct TTextEntry {
  long head = -1;  // start of the headword line; -1: no entry
  long body = -1;  // start of the line after it
  long end = -1;   // start of the end line
  QByteArray headword;
  bool valid() const { return head >= 0; }
};

// The entry holding a 0-based line (an end line belongs to the entry above it), found by the text
// around the line alone (TSourceTextLexer::headwordLineOf); none when no entry holds it.
TTextEntry entryAtLine(QsciScintilla *view, long line);

// The headwords of a view's source text, for lookups by headword on a large text (the preview's
// redirects and links). Built only when first asked, a slice at a time while the window is idle, so
// typing never waits for more than one slice; the text is read in place, never copied whole. Edits
// after the build leave it usable: a headword is looked for around where it was, as far as the bytes
// changed since could have moved it; when that grows too far, or a headword is not found after a
// change, the index is built again. The view must outlive it.
class TTextHeadwords : public QObject {
  Q_OBJECT
public:
  explicit TTextHeadwords(QsciScintilla *view, QObject *parent = nullptr);
  ~TTextHeadwords() override;

  // The headword-line starts of every entry of Headword, in text order, as the text is now (an entry
  // starts the text or follows an end line). nullopt while the index is being built: ready() follows.
  std::optional<std::vector<long>> find(QByteArrayView headword);
  bool building() const { return m_building; }

  // Bytes scanned a slice; bytes changed since the build after which the index is built again.
  static constexpr long kSlice = 1L << 20;
  static constexpr long kRebuildAfter = 1L << 20;

signals:
  void ready();

private:
  void start();
  void scanSlice();
  void textChanging(int position, int type, int length);
  // The start of the headword line of Headword within `reach` bytes of hint, or -1.
  long verify(long hint, long reach, QByteArrayView headword) const;

  QPointer<QsciScintilla> m_view;
  std::vector<std::pair<std::size_t, long>> m_entries;  // (hash of the headword, start of its line), sorted when built
  bool m_built = false;
  bool m_building = false;
  long m_scan = 0;            // where the scan goes on: the start of a line
  bool m_expectHead = true;   // the line at m_scan starts an entry
  long m_changed = 0;         // bytes inserted or deleted since the build began
};

// The records of a view's source text for LookUpText: redirect targets found through the text's
// headwords, their entries read from the view (only their own bytes). A lookup made while the
// headwords are still being built finds nothing, and pending() says so.
class TTextEntrySource : public lexiscribe::TEntrySource {
public:
  TTextEntrySource(QsciScintilla *view, TTextHeadwords &headwords) : m_view(view), m_headwords(headwords) {}
  std::vector<lexiscribe::TKeyRecord> FindRecords(std::string_view Key) override;
  void GetEntryText(const lexiscribe::TEntryPos &Pos, std::string &Text) override;
  bool pending() const { return m_pending; }

private:
  QsciScintilla *m_view;
  TTextHeadwords &m_headwords;
  bool m_pending = false;
};

}  // namespace lexiscribe::app
