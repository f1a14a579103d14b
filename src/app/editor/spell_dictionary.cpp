/*
 * Wraps a Hunspell object and keeps two word lists beside it. Skipped words are checked only in
 * isCorrect, while user words are also added to Hunspell so it takes them as correct. Words are
 * handed to Hunspell through encode, in UTF-8 or in the dictionary's own encoding as load finds
 * it. load can be called again: it replaces the Hunspell object and adds the user words to the new
 * one, while the skipped words stay as they are.
 */
#include "editor/spell_dictionary.h"

#include <hunspell/hunspell.hxx>

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace lexiscribe::app {

TSpellDictionary::TSpellDictionary() = default;
TSpellDictionary::~TSpellDictionary() = default;

bool TSpellDictionary::load(const QString &base) {
  const QString aff = base + QStringLiteral(".aff");
  const QString dic = base + QStringLiteral(".dic");
  if (!QFile::exists(aff) || !QFile::exists(dic))
    return false;
  m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
  m_base = base;
  // m_utf8 is set before readScripts and the add calls below, since the decoder and encode both
  // depend on it.
  m_utf8 = QString::fromStdString(m_hunspell->get_dict_encoding()).compare(u"UTF-8", Qt::CaseInsensitive) == 0;
  readScripts(aff);
  for (const QString &w : std::as_const(m_userWords))
    m_hunspell->add(encode(w));
  return true;
}

bool TSpellDictionary::loadDefault() {
  const QString folder = QStringLiteral("/usr/share/hunspell/");
  // LANG "de_DE.UTF-8" gives "de_DE", tried as /usr/share/hunspell/de_DE; if that fails, en_US is
  // tried.
  QString lang = qEnvironmentVariable("LANG").section(u'.', 0, 0);
  if (!lang.isEmpty() && lang != u"C" && lang != u"POSIX" && load(folder + lang))
    return true;
  return load(folder + QStringLiteral("en_US"));
}

bool TSpellDictionary::addDictionary(const QString &dicPath) {
  if (!m_hunspell || !QFile::exists(dicPath))
    return false;
  // Only a result of 0 from add_dic counts as success.
  return m_hunspell->add_dic(QFile::encodeName(dicPath).constData()) == 0;
}

bool TSpellDictionary::loadWords(const QString &path, bool user) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return false;
  while (!file.atEnd()) {
    // Lines are trimmed, and empty ones are dropped by addUserWord or addSkipped.
    const QString word = QString::fromUtf8(file.readLine()).trimmed();
    if (user)
      addUserWord(word);
    else
      addSkipped(word);
  }
  return true;
}

void TSpellDictionary::takeWordsFrom(const TSpellDictionary &other) {
  for (const QString &word : other.skippedWords())
    addSkipped(word);
  for (const QString &word : other.userWords())
    addUserWord(word);
}

void TSpellDictionary::readScripts(const QString &affPath) {
  m_scripts.clear();
  QFile file(affPath);
  if (!file.open(QIODevice::ReadOnly))
    return;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    if (!line.startsWith("TRY "))
      continue;
    // Only the first TRY line is read. Its letters after "TRY " are decoded in the dictionary's
    // encoding, or as Latin-1 when Qt has no decoder for that encoding.
    QStringDecoder decode(m_utf8 ? "UTF-8" : m_hunspell->get_dict_encoding().c_str());
    const QString letters = decode.isValid() ? QString(decode(line.mid(4))) : QString::fromLatin1(line.mid(4));
    for (const QChar c : letters) {
      const QChar::Script script = c.script();
      // Common and Inherited scripts are left out so that they never narrow the set.
      if (c.isLetter() && script != QChar::Script_Common && script != QChar::Script_Inherited)
        m_scripts.insert(script);
    }
    return;
  }
}

// When Qt cannot encode to the dictionary's encoding, Latin-1 is used, and characters outside it
// become '?'.
std::string TSpellDictionary::encode(const QString &word) const {
  if (m_utf8)
    return word.toStdString();
  QStringEncoder enc(m_hunspell->get_dict_encoding().c_str());
  if (!enc.isValid())
    return word.toLatin1().toStdString();
  return QByteArray(enc(word)).toStdString();
}

bool TSpellDictionary::isCorrect(const QString &word) const {
  if (!m_hunspell || word.isEmpty() || m_skipped.contains(word) || m_userWords.contains(word))
    return true;
  // The script is taken from the first character only, with a surrogate pair joined into one code
  // point. A word starting in a script outside the TRY letters' scripts is passed as correct.
  if (!m_scripts.isEmpty() && !m_scripts.contains(QChar::script(word.at(0).isHighSurrogate() ? word.toUcs4().value(0) : word.at(0).unicode())))
    return true;
  return m_hunspell->spell(encode(word));
}

bool TSpellDictionary::addSkipped(const QString &word) {
  if (word.isEmpty() || m_skipped.contains(word))
    return false;
  m_skipped.insert(word);
  return true;
}

// Hunspell gets the word only when a dictionary is loaded; otherwise load adds it later from
// m_userWords.
bool TSpellDictionary::addUserWord(const QString &word) {
  if (word.isEmpty() || m_userWords.contains(word))
    return false;
  m_userWords.append(word);
  if (m_hunspell)
    m_hunspell->add(encode(word));
  return true;
}

}  // namespace lexiscribe::app
