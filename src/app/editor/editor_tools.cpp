/*
 * Keeps editor tools shared by every frame of a window, found by walking up the widget parents.
 * showFind and showReplace record the target view and open a dialog made on first use. The
 * dialog's signals call runFind or runReplace, which read the options and texts back, update the
 * histories and search m_target. The dictionary, printer and actions are also made on first use.
 * Setters for key mapping, user styles, dictionary and lexer styles emit a signal so that views
 * can follow.
 */
#include "editor/editor_tools.h"

#include "base/message_texts.h"
#include "editor/editor_actions.h"
#include "editor/editor_printer.h"
#include "editor/search_dialog.h"
#include "editor/spell_dictionary.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QWidget>

namespace lexiscribe::app {

TEditorTools *TEditorTools::find(QWidget *widget) {
  // Up through every parent, not only to the widget's window: a document window of the main
  // window's document area is a window of its own until it is placed, and later a child widget.
  for (QWidget *w = widget; w; w = w->parentWidget())
    if (auto *tools = w->findChild<TEditorTools *>(QString(), Qt::FindDirectChildrenOnly))
      return tools;
  return nullptr;
}

TEditorTools *TEditorTools::of(QWidget *widget) {
  if (TEditorTools *tools = find(widget))
    return tools;
  // The new tools become a direct child of the window, which is where a later find() looks for
  // them; the window owns them.
  return new TEditorTools(widget->window());
}

TEditorTools::TEditorTools(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("editorTools")); }

TEditorTools::~TEditorTools() = default;

TEditorActions &TEditorTools::actions() {
  if (!m_actions) m_actions = new TEditorActions(qobject_cast<QWidget *>(parent()), this);
  return *m_actions;
}


TSearchDialog *TEditorTools::findDialog() {
  if (!m_findDialog) {
    m_findDialog = new TSearchDialog(false, qobject_cast<QWidget *>(parent()));
    // The find dialog connects only findRequested; the replace signals go to the replace dialog.
    connect(m_findDialog, &TSearchDialog::findRequested, this, &TEditorTools::runFind);
  }
  return m_findDialog;
}

TSearchDialog *TEditorTools::replaceDialog() {
  if (!m_replaceDialog) {
    m_replaceDialog = new TSearchDialog(true, qobject_cast<QWidget *>(parent()));
    connect(m_replaceDialog, &TSearchDialog::replaceRequested, this, [this] { runReplace(false); });
    connect(m_replaceDialog, &TSearchDialog::replaceAllRequested, this, [this] { runReplace(true); });
  }
  return m_replaceDialog;
}

void TEditorTools::showFind(QsciScintilla *view) {
  m_target = view;
  TSearchDialog *d = findDialog();
  // The find dialog gets an empty replace history.
  d->setHistories(m_findHistory, {});
  d->setOptions(m_options);
  // A selection on one line fills in the find text. Otherwise the newest history entry is used, or
  // an empty text when there is none. A multi-line selection is ignored.
  const QString word = view && view->hasSelectedText() && !view->selectedText().contains(u'\n')
                           ? view->selectedText()
                           : (m_findHistory.isEmpty() ? QString() : m_findHistory.first());
  d->setFindText(word);
  d->show();
  d->raise();
  d->activateWindow();
}

void TEditorTools::showReplace(QsciScintilla *view) {
  m_target = view;
  TSearchDialog *d = replaceDialog();
  d->setHistories(m_findHistory, m_replaceHistory);
  d->setOptions(m_options);
  // Unlike showFind, when there is neither a selection nor a history, the dialog's find text is
  // left as it was.
  if (view && view->hasSelectedText() && !view->selectedText().contains(u'\n'))
    d->setFindText(view->selectedText());
  else if (!m_findHistory.isEmpty())
    d->setFindText(m_findHistory.first());
  d->show();
  d->raise();
  d->activateWindow();
}

void TEditorTools::remember(QStringList &history, const QString &text) {
  if (text.isEmpty())
    return;
  // A repeated text moves to the front and is not added twice: remembering "b" in [a, b, c] gives
  // [b, a, c]. Empty texts are ignored, and the list is capped at kHistorySize.
  history.removeAll(text);
  history.prepend(text);
  while (history.size() > kHistorySize)
    history.removeLast();
}

void TEditorTools::setFindHistory(const QStringList &items) {
  m_findHistory = items.mid(0, kHistorySize);
}

void TEditorTools::setReplaceHistory(const QStringList &items) {
  m_replaceHistory = items.mid(0, kHistorySize);
}

void TEditorTools::notFound(const QString &text) {
  emit searchFailed(text);
  auto *window = qobject_cast<QWidget *>(parent());
  const TMessageTexts &texts = TMessageTexts::of(window);
  // The box is opened without blocking and deletes itself when closed.
  auto *box = new QMessageBox(QMessageBox::Information, texts.findTitle(), texts.notFound(text), QMessageBox::Ok, window);
  box->setObjectName(QStringLiteral("searchNotFound"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void TEditorTools::runFind() {
  m_options = m_findDialog->options();
  m_lastFind = m_findDialog->findText();
  m_lastWasReplace = false;
  // The history is recorded even when m_target has since been destroyed; the QPointer is then null
  // and the search is skipped.
  remember(m_findHistory, m_lastFind);
  if (!m_target || m_lastFind.isEmpty())
    return;
  if (!findInView(m_target, m_lastFind, m_options))
    notFound(m_lastFind);
}

void TEditorTools::runReplace(bool all) {
  m_options = m_replaceDialog->options();
  m_lastFind = m_replaceDialog->findText();
  m_lastReplace = m_replaceDialog->replaceText();
  m_lastWasReplace = true;
  remember(m_findHistory, m_lastFind);
  remember(m_replaceHistory, m_lastReplace);
  QsciScintilla *v = m_target;
  if (!v || m_lastFind.isEmpty())
    return;
  if (!all) {
    // Select the first match, then replace it (and go to the next) on confirmation.
    if (!findInView(v, m_lastFind, m_options)) {
      notFound(m_lastFind);
      return;
    }
    if (!m_options.promptOnReplace) {
      TSearchOptions rest = m_options;
      rest.entireScope = false;
      replaceSelectedMatch(v, m_lastFind, m_lastReplace, rest);
      return;
    }
  }
  // Replace All without prompts. The bar appears only after kProgressDelayMs. Because autoClose
  // and autoReset are off, the bar stays up and wasCanceled stays readable until close().
  if (!m_options.promptOnReplace) {
    // A long run shows its progress with a "&Cancel" button; the window keeps repainting meanwhile,
    // and cancelling leaves the text as it was.
    const TMessageTexts &texts = TMessageTexts::of(v->window());
    QProgressDialog bar(texts.replacing(m_lastFind), texts.cancelButton(), 0, 100, v->window());
    bar.setObjectName(QStringLiteral("replaceProgress"));
    bar.setWindowTitle(texts.replaceTitle());
    bar.setWindowModality(Qt::WindowModal);
    bar.setMinimumDuration(kProgressDelayMs);
    bar.setAutoClose(false);
    bar.setAutoReset(false);
    // The callback pumps events and returns false once Cancel is pressed, which asks
    // replaceAllInView to stop. A count of 0 is reported as not found.
    const int n = replaceAllInView(v, m_lastFind, m_lastReplace, m_options, [&bar](int percent) {
      bar.setValue(percent);
      QCoreApplication::processEvents();
      return !bar.wasCanceled();
    });
    bar.close();
    if (n == 0)
      notFound(m_lastFind);
    return;
  }
  // Prompting: ask at every match in turn, without wrapping around, until the user stops.
  TSearchOptions step = m_options;
  step.wrap = false;
  // Replace All finds its first match here; a single Replace already selected one above.
  bool match = all ? findInView(v, m_lastFind, step) : true;
  bool replaceRest = false;
  // After the first match, further finds use neither entire scope nor selection-only.
  step.entireScope = false;
  step.selectedOnly = false;
  // The whole prompted series is a single undo action.
  v->beginUndoAction();
  while (match) {
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    if (!replaceRest)
      answer = QMessageBox::question(v->window(), TMessageTexts::of(v->window()).replaceTitle(),
                                     TMessageTexts::of(v->window()).replaceOccurrence(m_lastFind),
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
      break;
    // After Yes to All, answer stays Yes and no more questions are asked.
    replaceRest = answer == QMessageBox::YesToAll;
    if (answer == QMessageBox::No) {
      // Skipping a match collapses the selection to its end, so the next find starts after it.
      v->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, v->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND));
      match = findInView(v, m_lastFind, step);
    } else {
      replaceSelectedMatch(v, m_lastFind, m_lastReplace, step);
      // The loop goes on only while a selection remains after the replacement.
      match = v->hasSelectedText();
    }
  }
  v->endUndoAction();
}

void TEditorTools::searchAgain(QsciScintilla *view) {
  if (m_lastFind.isEmpty()) {
    showFind(view);
    return;
  }
  TSearchOptions o = m_options;
  // Searching again ignores entire scope and selection-only.
  o.entireScope = false;
  o.selectedOnly = false;
  if (!findInView(view, m_lastFind, o))
    notFound(m_lastFind);
}

bool TEditorTools::findCurrentWord(QsciScintilla *view, bool forward) {
  const QString word = currentWord(view);
  if (word.isEmpty())
    return false;
  const long pos = view->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  const long s = view->SendScintilla(QsciScintilla::SCI_WORDSTARTPOSITION, pos, 1L);
  const long e = view->SendScintilla(QsciScintilla::SCI_WORDENDPOSITION, pos, 1L);
  const long selStart = view->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
  const long selEnd = view->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
  TSearchOptions o;
  o.caseSensitive = true;
  // The word at the caret (or a selection that is exactly one word) is looked for as a whole word;
  // any other selection as it stands.
  o.wholeWords = selStart == selEnd || (selStart == s && selEnd == e);
  o.backward = !forward;
  // Start beside the word itself so the search moves on from it.
  if (selStart == selEnd)
    view->SendScintilla(QsciScintilla::SCI_SETSEL, s, e);
  return findInView(view, word, o);
}

TSpellDictionary *TEditorTools::dictionary() {
  // Loading is tried only once. After a failure, nullptr is returned without retrying until
  // setDictionary is called.
  if (!m_dictionaryTried) {
    m_dictionaryTried = true;
    auto d = std::make_unique<TSpellDictionary>();
    if (d->loadDefault())
      m_dictionary = std::move(d);
  }
  return m_dictionary.get();
}

void TEditorTools::setDictionary(std::unique_ptr<TSpellDictionary> dictionary) {
  m_dictionaryTried = true;
  m_dictionary = std::move(dictionary);
  // A null dictionary turns spelling off and does not count as chosen.
  m_dictionaryChosen = m_dictionary != nullptr;
  emit dictionaryChanged();
}

TEditorPrinter &TEditorTools::printer() {
  if (!m_printer)
    m_printer = std::make_unique<TEditorPrinter>();
  return *m_printer;
}

void TEditorTools::setKeyMapping(const TKeyMapping &mapping) {
  m_keyMapping = mapping;
  emit keyMappingChanged();
}

void TEditorTools::loadUserStyles(const QString &path) {
  // The file is loaded into a copy. If load throws, m_userStyles stays unchanged and no signal is
  // emitted.
  TUserStyles styles = m_userStyles;
  styles.load(path);
  m_userStyles = styles;
  emit userStylesChanged();
}

void TEditorTools::storeLexerStyles(const QString &name, const QsciLexer *lexer) {
  // A null lexer is ignored, and no signal is emitted.
  if (!lexer)
    return;
  m_lexerLibrary.storeStyles(name, lexer);
  emit lexerStylesChanged(name);
}

}  // namespace lexiscribe::app
