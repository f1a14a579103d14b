/*
 * Parses interface-language text into setting lines and writes their values into the properties of
 * objects whose class they name; TLocalizer keeps one such file applied while the program runs.
 * fromText fills m_lines in file order and indexes them in m_byClass by case-folded class name, so
 * that applyTo, applyToObject and namesClass look up an object's lines by classKey. applyLine does
 * the per-object work: it rechecks the class, resolves the property path and writes the text.
 * TLocalizer applies the file to a root at once, then catches each widget's Polish event
 * application-wide so widgets made later get their lines too.
 */
#include "shell/language.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

#include "common/error.h"
#include "shell/property_path.h"

namespace lexiscribe::app {

namespace {

// Builds the key every lookup uses: the meta-object's class name with everything up to the last
// "::" removed, then case-folded. For example, "lexiscribe::app::TEditorFrame" gives
// "teditorframe", so a file line naming "TEditorFrame" or "teditorframe" matches it.
QString classKey(const QObject *object) {
  QString name = QString::fromLatin1(object->metaObject()->className());
  const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
  if (colons >= 0) name = name.mid(colons + 2);
  return name.toCaseFolded();
}

}  // namespace

TLanguageFile TLanguageFile::read(const QString &path) {
  QFile file(path);
  // A folder is rejected with its own message before any open is tried.
  if (QFileInfo(path).isDir()) throw Error(ErrorKind::Io, "is a folder, not a language file", QFile::encodeName(path).toStdString());
  if (!file.open(QIODevice::ReadOnly))
    throw Error(ErrorKind::Io, "cannot read the language file: " + file.errorString().toStdString(),
                QFile::encodeName(path).toStdString());
  TLanguageFile language = fromText(file.readAll());
  // Only read records the path; fromText leaves it empty, and applyTo's warning then shows
  // "language" in its place.
  language.m_path = path;
  return language;
}

TLanguageFile TLanguageFile::fromText(const QByteArray &text) {
  TLanguageFile file;
  QString all = QString::fromUtf8(text);
  // A leading byte-order mark is dropped so the first line can still parse as the charset number
  // or as a setting.
  if (all.startsWith(QChar(0xFEFF))) all.remove(0, 1);
  const QStringList lines = all.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines.at(i);
    // Splitting at "\n" leaves the "\r" of CRLF files on each line; it is cut here so it never
    // ends up in a value.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // Only the first line may be the charset, and only when it is a whole decimal number once
    // trimmed: "1251" sets m_charset to 1251 and is skipped. A first line that is not a number is
    // parsed as an ordinary setting line.
    if (i == 0) {
      bool ok = false;
      const int charset = line.trimmed().toInt(&ok, 10);
      if (ok) {
        file.m_charset = charset;
        continue;
      }
    }
    // Lines that begin with a space, a digit or a punctuation sign such as ";" are skipped, which
    // lets them serve as comments.
    if (line.isEmpty() || !(line.at(0).isLetter() || line.at(0) == QLatin1Char('_'))) continue;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    const qsizetype dot = line.indexOf(QLatin1Char('.'));
    // The class ends at the first dot, which must come before the first "=". For
    // "TfrmMain.SB.Panels=a|b" the class is "TfrmMain", the path is "SB.Panels" and the value is
    // "a|b". "x=a.b" is skipped, because its dot follows the "=".
    if (eq < 0 || dot < 0 || dot > eq) continue;
    const QString className = line.left(dot).trimmed();
    const QString path = line.mid(dot + 1, eq - dot - 1).trimmed();
    if (className.isEmpty() || path.isEmpty()) continue;
    // The index is taken before the append, so it equals the position the new line gets. The
    // stored line number is i + 1 (counted from 1), and the value is left untrimmed.
    file.m_byClass[className.toCaseFolded()].append(file.m_lines.size());
    file.m_lines.append(TLanguageLine{static_cast<int>(i) + 1, className, path, line.mid(eq + 1)});
  }
  return file;
}

QString TLanguageFile::nameOf(const QString &path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  // For "English.lng" this gives "English", and for "a.b.lng" it gives "a". For ".lng" the dot is
  // at 0, so the whole name is kept.
  return dot <= 0 ? name : name.left(dot);
}

bool TLanguageFile::namesClass(const QObject *object) const { return m_byClass.contains(classKey(object)); }

bool TLanguageFile::applyLine(QObject *object, const TLanguageLine &line) {
  // The class is checked here as well, so a line never reaches an object of another class, whoever
  // calls this.
  if (classKey(object) != line.className.toCaseFolded()) return false;
  const std::optional<TPropertyTarget> target = resolvePropertyPath(object, line.path, object);
  return target && writePropertyText(target->object, target->property, line.value, QLatin1Char('|'));
}

int TLanguageFile::applyToObject(QObject *object) const {
  const auto lines = m_byClass.constFind(classKey(object));
  if (lines == m_byClass.cend()) return 0;
  int applied = 0;
  // Counts only the lines that took effect; a line that fails here is dropped without a warning.
  for (const qsizetype index : *lines) applied += applyLine(object, m_lines.at(index)) ? 1 : 0;
  return applied;
}

int TLanguageFile::applyTo(QObject *root) const {
  int applied = 0;
  // Only the root's own lines are warned about when they fail. Descendants are handled afterwards
  // and fail silently.
  for (const qsizetype index : m_byClass.value(classKey(root))) {
    const TLanguageLine &line = m_lines.at(index);
    if (applyLine(root, line))
      ++applied;
    else
      qWarning().noquote() << QStringLiteral("lexiscribe: %1:%2: %3.%4 reaches nothing")
                                  .arg(m_path.isEmpty() ? QStringLiteral("language") : m_path)
                                  .arg(line.number)
                                  .arg(line.className, line.path);
  }
  // findChildren searches recursively, so objects at every depth under root are reached, but only
  // those whose class the file names.
  for (QObject *child : root->findChildren<QObject *>())
    if (namesClass(child)) applied += applyToObject(child);
  return applied;
}

TLocalizer::TLocalizer(QObject *parent) : QObject(parent) {}

TLocalizer::~TLocalizer() {
  // The filter is removed only if it was installed and the application object still exists.
  if (m_active && qApp) qApp->removeEventFilter(this);
}

void TLocalizer::setLanguage(TLanguageFile file, QObject *root) {
  m_file = std::move(file);
  // The filter is installed once; a later call only replaces the file. If there is no application
  // object yet, m_active stays false and the next call tries again.
  if (!m_active && qApp) {
    qApp->installEventFilter(this);
    m_active = true;
  }
  // Widgets that have already been polished get no new Polish event, so existing objects are
  // reached only through this walk of root.
  m_file.applyTo(root);
}

bool TLocalizer::eventFilter(QObject *watched, QEvent *event) {
  // A widget is polished once, before it is first shown: its texts are all in place by then.
  if (event->type() != QEvent::Polish || !watched->isWidgetType()) return QObject::eventFilter(watched, event);
  // A widget whose class is named gets its own lines. Failing that, a menu gets the lines of its
  // nearest ancestor whose class is named.
  if (m_file.namesClass(watched)) {
    m_file.applyToObject(watched);
  } else if (qobject_cast<QMenu *>(watched)) {
    // A menu made on first use (an editor frame's context menu) brings the commands of its owner,
    // which was translated before they existed: the owner's lines are applied again.
    for (QObject *owner = watched->parent(); owner; owner = owner->parent()) {
      if (m_file.namesClass(owner)) {
        m_file.applyToObject(owner);
        break;
      }
    }
  }
  // The event is always passed on, never consumed, so polishing goes on as usual.
  return QObject::eventFilter(watched, event);
}

}  // namespace lexiscribe::app
