/*
 * Reads and writes the shared key mapping's text form and binds its keys to a view's standard
 * commands. Names are matched case-folded on both sides, and each command's name comes from its
 * description through nameOf.
 */
#include "editor/key_mapping.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QKeySequence>
#include <QStringList>

namespace lexiscribe::app {

namespace {

// One key of a key sequence text: 0 for an empty text, -1 for one that is no single valid key.
int keyOf(const QString &text) {
  // 0 means no key. A text with more than one key, or a key the editor cannot bind, gives -1.
  if (text.trimmed().isEmpty()) return 0;
  const QKeySequence sequence = QKeySequence::fromString(text.trimmed(), QKeySequence::PortableText);
  if (sequence.count() != 1) return -1;
  const int key = sequence[0].toCombined();
  return QsciCommand::validKey(key) ? key : -1;
}

// Key 0 becomes empty text, which keyOf reads back as 0, so toString's output parses back to the
// same keys.
QString keyText(int key) { return key ? QKeySequence(key).toString(QKeySequence::PortableText) : QString(); }

}  // namespace

// Each word loses its dots and gets a capital first letter: "Delete current line" gives
// "DeleteCurrentLine".
QString TKeyMapping::nameOf(const QString &description) {
  QString name;
  for (const QString &word : description.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    QString w = word;
    w.remove(QLatin1Char('.'));
    if (!w.isEmpty()) name += w.at(0).toUpper() + w.mid(1);
  }
  return name;
}

// An entry with no name, more than two keys or any unreadable key is dropped whole. A later entry
// with the same case-folded name replaces an earlier one.
std::optional<TKeyMapping> TKeyMapping::fromString(const QString &text) {
  TKeyMapping mapping;
  for (const QString &entry : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    const QString name = entry.left(eq).trimmed();
    const QStringList keys = entry.mid(eq + 1).split(QLatin1Char(','));
    if (keys.size() > 2) continue;
    const int key = keyOf(keys.value(0));
    const int alternate = keyOf(keys.value(1));
    if (key < 0 || alternate < 0) continue;
    mapping.commands.insert(name.toCaseFolded(), Keys{key, alternate});
  }
  // A non-empty text in which no entry could be read still gives nothing.
  if (mapping.isEmpty()) return std::nullopt;
  return mapping;
}

// Names are written case-folded, as stored. Sorting gives equal mappings the same text whatever
// the hash order.
QString TKeyMapping::toString() const {
  QStringList entries;
  for (auto it = commands.cbegin(); it != commands.cend(); ++it) {
    QString keys = keyText(it->key);
    if (it->alternate) keys += QLatin1Char(',') + keyText(it->alternate);
    entries.append(it.key() + QLatin1Char('=') + keys);
  }
  entries.sort();
  return entries.join(QLatin1Char('|'));
}

// Setting key 0 removes that binding of the command.
void TKeyMapping::applyTo(QsciScintilla *view) const {
  if (commands.isEmpty()) return;
  for (QsciCommand *command : view->standardCommands()->commands()) {
    const auto it = commands.constFind(nameOf(command->description()).toCaseFolded());
    if (it == commands.cend()) continue;
    command->setKey(it->key);
    command->setAlternateKey(it->alternate);
  }
}

}  // namespace lexiscribe::app
