#pragma once

#include "editor/auto_replace.h"
#include "editor/key_mapping.h"
#include "editor/lexer_library.h"
#include "editor/user_styles.h"
#include "editor/search.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QsciLexer;
class QsciScintilla;
class QWidget;

namespace lexiscribe::app {

class TEditorActions;
class TEditorPrinter;
class TSearchDialog;
class TSpellDictionary;

struct TCodeTemplate {
  QString name;
  QString description;
  QString text;
};

// The tools that all editor frames of one window share: the find and replace dialogs with their
// options and histories, the code templates, the automatic replacement list, the spelling
// dictionary, the printer and the lexers' style settings. One object per top-level window, made
// on first use as a child of that window.
class TEditorTools : public QObject {
  Q_OBJECT
public:
  // The tools of the nearest widget up from widget that has them, made on its window when none has.
  static TEditorTools *of(QWidget *widget);
  // The same without making any: nullptr when no widget up from widget has them.
  static TEditorTools *find(QWidget *widget);

  explicit TEditorTools(QObject *parent = nullptr);
  ~TEditorTools() override;

  // Find and replace. The dialogs act on the view given when they were opened.
  void showFind(QsciScintilla *view);
  void showReplace(QsciScintilla *view);
  // Repeats the last find or replace on view; opens the find dialog when there was none.
  void searchAgain(QsciScintilla *view);
  // Finds the next (or previous) occurrence of the word at the caret, as a whole word.
  bool findCurrentWord(QsciScintilla *view, bool forward);
  TSearchDialog *findDialog();
  TSearchDialog *replaceDialog();

  TSearchOptions searchOptions() const { return m_options; }
  void setSearchOptions(const TSearchOptions &o) { m_options = o; }
  QStringList findHistory() const { return m_findHistory; }
  QStringList replaceHistory() const { return m_replaceHistory; }
  void setFindHistory(const QStringList &items);
  void setReplaceHistory(const QStringList &items);
  static constexpr int kHistorySize = 20;
  // A Replace All that runs longer than this shows its progress bar.
  static constexpr int kProgressDelayMs = 200;

  QList<TCodeTemplate> codeTemplates() const { return m_templates; }
  void setCodeTemplates(const QList<TCodeTemplate> &t) { m_templates = t; }

  TAutoReplace &autoReplace() { return m_autoReplace; }

  // The spelling dictionary, loaded on first use; nullptr when no dictionary is installed.
  TSpellDictionary *dictionary();
  // Replaces the dictionary (nullptr: none, so spelling is off).
  void setDictionary(std::unique_ptr<TSpellDictionary> dictionary);
  // Whether the dictionary is one the user chose (set through setDictionary), not the system's
  // default for the user's language.
  bool dictionaryChosen() const { return m_dictionaryChosen; }

  TEditorPrinter &printer();

  // The editor's commands as the window's actions, made on first use (see TEditorActions).
  TEditorActions &actions();

  // The lexer library: extensions and changed styles of the lexers, shared by every document.
  TLexerLibrary &lexerLibrary() { return m_lexerLibrary; }
  const TLexerLibrary &lexerLibrary() const { return m_lexerLibrary; }
  // Puts the library's styles of the lexer called name into lexer.
  void applyLexerStyles(const QString &name, QsciLexer *lexer) const { m_lexerLibrary.applyStyles(name, lexer); }
  // Takes lexer's styles into the library (marking it modified); every document with it follows.
  void storeLexerStyles(const QString &name, const QsciLexer *lexer);
  // The key mapping every editor view takes (empty: the editor's own keys).
  const TKeyMapping &keyMapping() const { return m_keyMapping; }
  void setKeyMapping(const TKeyMapping &mapping);
  // The colours of the editor's marks (lexiscribe.ecs).
  const TUserStyles &userStyles() const { return m_userStyles; }
  // Reads a user-styles file; every view takes its colours. Throws when it cannot be read.
  void loadUserStyles(const QString &path);
  bool isLexerLibraryModified() const { return m_lexerLibrary.isModified(); }
  void setLexerLibraryModified(bool m) { m_lexerLibrary.setModified(m); }

signals:
  // A search found nothing (the text searched for).
  void searchFailed(const QString &text);
  void lexerStylesChanged(const QString &name);
  void dictionaryChanged();
  void userStylesChanged();
  void keyMappingChanged();

private:
  void remember(QStringList &history, const QString &text);
  void runFind();
  void runReplace(bool all);
  void notFound(const QString &text);

  QPointer<QsciScintilla> m_target;
  TSearchDialog *m_findDialog = nullptr;
  TSearchDialog *m_replaceDialog = nullptr;
  TSearchOptions m_options;
  QString m_lastFind;
  QString m_lastReplace;
  bool m_lastWasReplace = false;
  QStringList m_findHistory;
  QStringList m_replaceHistory;
  QList<TCodeTemplate> m_templates{{QStringLiteral("test"), QStringLiteral("Test"), QStringLiteral("Example")}};
  TAutoReplace m_autoReplace;
  std::unique_ptr<TSpellDictionary> m_dictionary;
  bool m_dictionaryTried = false;
  bool m_dictionaryChosen = false;
  std::unique_ptr<TEditorPrinter> m_printer;
  TEditorActions *m_actions = nullptr;
  TLexerLibrary m_lexerLibrary;
  TUserStyles m_userStyles;
  TKeyMapping m_keyMapping;
};

}  // namespace lexiscribe::app
