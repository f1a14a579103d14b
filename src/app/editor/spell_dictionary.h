#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

namespace lexiscribe::app {

// A word dictionary for spelling (Hunspell) with the two word lists the editor adds to: the
// skipped words (for this run) and the user's words.
class TSpellDictionary {
public:
  TSpellDictionary();
  ~TSpellDictionary();
  TSpellDictionary(const TSpellDictionary &) = delete;
  TSpellDictionary &operator=(const TSpellDictionary &) = delete;

  // Loads "<base>.aff" and "<base>.dic"; false (and no dictionary) when either is missing.
  bool load(const QString &base);
  // The system's dictionary for the user's language (LANG), else en_US; false when none is installed.
  bool loadDefault();
  bool isLoaded() const { return m_hunspell != nullptr; }
  // Adds a further word list (a Hunspell ".dic" file) to the loaded dictionary; false when none is
  // loaded or the file is missing.
  bool addDictionary(const QString &dicPath);
  // Reads a word list (one word a line) into the user's words (user) or the skipped words; false when
  // the file cannot be read.
  bool loadWords(const QString &path, bool user);
  // Adds the skipped and user words of other to this dictionary's lists.
  void takeWordsFrom(const TSpellDictionary &other);
  QString basePath() const { return m_base; }

  // True for correctly spelt, skipped and user words, and always true without a dictionary. A word
  // in a script the dictionary's language is not written in (Chinese in an English text) is not the
  // dictionary's to judge: true as well.
  bool isCorrect(const QString &word) const;

  // Each returns false when the word is already in that list (or is empty): nothing changes then.
  bool addSkipped(const QString &word);
  bool addUserWord(const QString &word);
  QStringList userWords() const { return m_userWords; }
  QStringList skippedWords() const { return QStringList(m_skipped.begin(), m_skipped.end()); }

private:
  std::string encode(const QString &word) const;
  // The scripts of the letters the dictionary's affix file suggests (its TRY line); empty: unknown.
  void readScripts(const QString &affPath);

  std::unique_ptr<Hunspell> m_hunspell;
  QString m_base;
  bool m_utf8 = true;
  QSet<int> m_scripts;  // QChar::Script values
  QSet<QString> m_skipped;
  QStringList m_userWords;
};

}  // namespace lexiscribe::app
