// The frame's commands: the editing commands of the ribbon, the context menu, code templates,
// automatic replacement, Copy As RTF, printing and token hints.
#include "editor/editor_frame.h"

#include "base/message_texts.h"
#include "editor/editor_printer.h"
#include "editor/editor_tools.h"
#include "editor/gutter.h"
#include "editor/incremental_search.h"
#include "editor/lexer_properties_dialog.h"
#include "editor/rtf_writer.h"
#include "editor/source_text_lexer.h"
#include "editor/spell_dictionary.h"
#include "editor/sync_edit.h"
#include "editor/text_marks.h"
#include "editor/user_ranges.h"
#include "editor/view_text.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QMessageBox>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>

#include <exception>

namespace lexiscribe::app {

using Sci = QsciScintillaBase;

namespace {

// Scintilla packs a colour with red in the low byte, green in the next and blue in the third, so
// 0x0000ff becomes QColor(255, 0, 0) and 0xff0000 becomes QColor(0, 0, 255).
QColor sciColor(long bgr) { return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff); }

}  // namespace

// Every case ends in break, so commandStatesChanged is emitted after each command, even one that
// did nothing (Replace on a read-only text), letting listeners re-read isCommandEnabled and
// isCommandChecked.
void TEditorFrame::runCommand(EditorCommand command) {
  QsciScintilla *view = activeView();
  using C = EditorCommand;
  switch (command) {
  case C::Undo: view->undo(); break;
  case C::Redo: view->redo(); break;
  case C::Cut: view->cut(); break;
  case C::Copy: view->copy(); break;
  case C::Paste: view->paste(); break;
  case C::Clear: view->removeSelectedText(); break;
  case C::SelectAll: view->selectAll(true); break;
  case C::CopyAsRtf: copyAsRtf(); break;
  case C::DeleteRange: m_ranges->removeAt(view); break;
  case C::Find: tools()->showFind(view); break;
  case C::SearchAgain: tools()->searchAgain(view); break;
  case C::Replace:
    if (!isReadOnly())
      tools()->showReplace(view);
    break;
  case C::IncrementalSearch: startIncrementalSearch(view); break;
  case C::FindWordNext: tools()->findCurrentWord(view, true); break;
  case C::FindWordPrior: tools()->findCurrentWord(view, false); break;
  case C::ToggleNonPrinted: {
    // The new state is read from the lower view and written to both views, so the two never
    // disagree; isCommandChecked reads the same lower view.
    const bool show = !m_lower->eolVisibility();
    for (QsciScintilla *v : {m_lower, m_upper}) {
      v->setEolVisibility(show);
      v->setWhitespaceVisibility(show ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
    }
    break;
  }
  case C::ToggleWordWrap: {
    // Wrapping only toggles between none and whole words; any other wrap mode on the lower view
    // counts as wrapped and is switched off.
    const auto mode = m_lower->wrapMode() == QsciScintilla::WrapNone ? QsciScintilla::WrapWord : QsciScintilla::WrapNone;
    m_lower->setWrapMode(mode);
    m_upper->setWrapMode(mode);
    break;
  }
  case C::MakeCollapsible: m_ranges->applyAttribute(view, TUserRanges::Attribute::Collapsible); break;
  case C::RangeBottomLine: m_ranges->applyAttribute(view, TUserRanges::Attribute::BottomLine); break;
  case C::RangeTopLine: m_ranges->applyAttribute(view, TUserRanges::Attribute::TopLine); break;
  case C::HighlightLines: m_ranges->applyAttribute(view, TUserRanges::Attribute::Highlight); break;
  case C::SyncEdit: {
    // A non-empty selection becomes a new sync range; with an empty selection s is the caret, and
    // the range there is removed instead.
    const long s = view->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long e = view->SendScintilla(Sci::SCI_GETSELECTIONEND);
    if (e > s) {
      m_sync->addRange(s, e);
      // Editing in step happens in the main view.
      m_lower->SendScintilla(Sci::SCI_SETEMPTYSELECTION, view->SendScintilla(Sci::SCI_GETCURRENTPOS));
      m_lower->setFocus();
    } else {
      m_sync->removeAt(s);
    }
    refreshSyncMarkers();
    break;
  }
  case C::Indent: indentSelection(view, true); break;
  case C::Unindent: indentSelection(view, false); break;
  case C::CodeTemplates: showCodeTemplates(view); break;
  case C::Print: print(false); break;
  case C::Preview: print(true); break;
  case C::LexerProperties: showLexerProperties(); break;
  }
  emit commandStatesChanged();
}

// Only the two toggles have a checked state, and both read the lower view because runCommand sets
// both views alike.
bool TEditorFrame::isCommandChecked(EditorCommand command) const {
  switch (command) {
  case EditorCommand::ToggleWordWrap: return m_lower->wrapMode() != QsciScintilla::WrapNone;
  case EditorCommand::ToggleNonPrinted: return m_lower->eolVisibility();
  default: return false;
  }
}

// The cases mirror runCommand: commands that change text also need a writable document, and range
// commands use the caret line of the active view; the final return is reached only for a value
// outside the enumeration.
bool TEditorFrame::isCommandEnabled(EditorCommand command) const {
  QsciScintilla *view = activeView();
  const bool writable = !isReadOnly();
  const bool selection = view->hasSelectedText();
  int line = 0, col = 0;
  view->getCursorPosition(&line, &col);
  using C = EditorCommand;
  switch (command) {
  case C::Undo: return writable && view->isUndoAvailable();
  case C::Redo: return writable && view->isRedoAvailable();
  case C::Cut:
  case C::Clear: return writable && selection;
  case C::Copy:
  case C::CopyAsRtf: return selection;
  // SCI_CANPASTE is nonzero when the document can take a paste, which also rules out a read-only
  // view.
  case C::Paste: return writable && view->SendScintilla(Sci::SCI_CANPASTE);
  case C::Replace:
  case C::Indent:
  case C::Unindent:
  case C::CodeTemplates: return writable;
  case C::DeleteRange: return m_ranges->hasRangeAt(line);
  case C::MakeCollapsible:
  case C::RangeBottomLine:
  case C::RangeTopLine:
  case C::HighlightLines: return selection || m_ranges->hasRangeAt(line);
  // Enabled when there is a selection to add as a range, or when the caret lies in an existing
  // range that would be removed.
  case C::SyncEdit: return selection || m_sync->rangeAt(view->SendScintilla(Sci::SCI_GETCURRENTPOS));
  case C::LexerProperties: return m_lower->lexer() != nullptr;
  case C::SelectAll:
  case C::Find:
  case C::SearchAgain:
  case C::IncrementalSearch:
  case C::FindWordNext:
  case C::FindWordPrior:
  case C::ToggleNonPrinted:
  case C::ToggleWordWrap:
  case C::Print:
  case C::Preview: return true;
  }
  return false;
}

// Each view has its own incremental search, started with the direction and case setting of the
// shared search options.
void TEditorFrame::startIncrementalSearch(QsciScintilla *view) {
  const TSearchOptions o = tools()->searchOptions();
  (view == m_upper ? m_upperSearch : m_lowerSearch)->start(o.backward, o.caseSensitive);
  view->setFocus();
}

// ---- indentation

void TEditorFrame::indentSelection(QsciScintilla *view, bool indent) {
  if (isReadOnly())
    return;
  int l1, i1, l2, i2;
  if (view->hasSelectedText()) {
    view->getSelection(&l1, &i1, &l2, &i2);
    if (l2 > l1 && i2 == 0)
      --l2;
  } else {
    view->getCursorPosition(&l1, &i1);
    l2 = l1;
  }
  // An indentation width of 0 means the view follows its tab width.
  const int step = view->indentationWidth() > 0 ? view->indentationWidth() : view->tabWidth();
  // One undo action, so a single Undo restores every line of the block.
  view->beginUndoAction();
  for (int line = l1; line <= l2; ++line) {
    const int current = view->indentation(line);
    if (indent && view->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line) == view->SendScintilla(Sci::SCI_POSITIONFROMLINE, line))
      continue;  // empty lines stay empty
    // Unindenting clamps at column 0: indentation 2 with step 4 becomes 0. A line holding only
    // blanks is not empty and is indented like any other.
    view->setIndentation(line, indent ? current + step : std::max(0, current - step));
  }
  view->endUndoAction();
}

// ---- automatic replacement and code templates

void TEditorFrame::onCharAdded(QsciScintilla *view, int ch) {
  // Replacement is skipped while several selections are active.
  if (view->SendScintilla(Sci::SCI_GETSELECTIONS) > 1)
    return;
  const TAutoReplace &list = tools()->autoReplace();
  // Only separators that fit in one QChar can trigger a replacement; the character 0 and negative
  // codes are rejected before the conversion.
  if (!list.enabled || ch <= 0 || ch > 0xffff || !list.separators.contains(QChar(ch)))
    return;
  const long pos = view->SendScintilla(Sci::SCI_GETCURRENTPOS);
  // The word ends just before the separator that was typed. For "teh " the word is "teh", and only
  // it is replaced, so the space stays. A separator typed right after another gives wordStart >=
  // wordEnd, and nothing happens.
  const long wordEnd = view->SendScintilla(Sci::SCI_POSITIONBEFORE, pos);
  const long wordStart = view->SendScintilla(Sci::SCI_WORDSTARTPOSITION, wordEnd, 1L);
  if (wordStart >= wordEnd)
    return;
  const QString word = QString::fromUtf8(textBytes(view, wordStart, wordEnd));
  const auto replacement = list.replacementFor(word);
  if (!replacement)
    return;
  const QByteArray bytes = replacement->toUtf8();
  view->SendScintilla(Sci::SCI_SETTARGETSTART, wordStart);
  view->SendScintilla(Sci::SCI_SETTARGETEND, wordEnd);
  // The explicit length replaces exactly the UTF-8 bytes of the replacement text.
  view->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
}

// An exact, case-sensitive match of the word before the caret is inserted directly; otherwise
// every template appears in user list 1 as "name - description". With no templates nothing is
// shown.
void TEditorFrame::showCodeTemplates(QsciScintilla *view) {
  if (isReadOnly())
    return;
  const auto templates = tools()->codeTemplates();
  const long pos = view->SendScintilla(Sci::SCI_GETCURRENTPOS);
  const QString word = QString::fromUtf8(textBytes(view, view->SendScintilla(Sci::SCI_WORDSTARTPOSITION, pos, 1L), pos));
  // A template named exactly by the word before the caret is put in at once.
  for (int i = 0; i < templates.size(); ++i)
    if (!word.isEmpty() && templates[i].name == word) {
      insertTemplate(view, i);
      return;
    }
  QStringList items;
  for (const TCodeTemplate &t : templates)
    items.append(t.name + QStringLiteral(" - ") + t.description);
  if (!items.isEmpty())
    view->showUserList(1, items);
}

// The index is checked against a freshly read template list, and a read-only text takes no
// template.
void TEditorFrame::insertTemplate(QsciScintilla *view, int index) {
  const auto templates = tools()->codeTemplates();
  if (index < 0 || index >= templates.size() || isReadOnly())
    return;
  const TCodeTemplate &t = templates[index];
  const long pos = view->SendScintilla(Sci::SCI_GETCURRENTPOS);
  const long wordStart = view->SendScintilla(Sci::SCI_WORDSTARTPOSITION, pos, 1L);
  const QString word = QString::fromUtf8(textBytes(view, wordStart, pos));
  view->beginUndoAction();
  // The beginning of the template's name typed before the caret gives way to the template.
  if (!word.isEmpty() && t.name.startsWith(word, Qt::CaseInsensitive) && !view->hasSelectedText())
    view->SendScintilla(Sci::SCI_SETSEL, wordStart, pos);
  const QByteArray bytes = t.text.toUtf8();
  // SCI_REPLACESEL reads a zero-terminated string, which constData supplies.
  view->SendScintilla(Sci::SCI_REPLACESEL, bytes.constData());
  view->endUndoAction();
}

// ---- Copy As RTF and printing

void TEditorFrame::copyAsRtf() {
  QsciScintilla *view = activeView();
  const long start = view->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long end = view->SendScintilla(Sci::SCI_GETSELECTIONEND);
  // An empty selection leaves the clipboard untouched.
  if (end <= start)
    return;
  // The styles are read only after this call, on the same range.
  ensureStyledRange(view, start, end);
  // SCI_GETSTYLEDTEXT writes a text byte and a style byte for each position, then two zero bytes:
  // a 5-byte selection needs 12 bytes.
  QByteArray cells(2 * (end - start) + 2, '\0');
  view->SendScintilla(Sci::SCI_GETSTYLEDTEXT, start, end, cells.data());
  QByteArray text(end - start, '\0'), styles(end - start, '\0');
  // Even offsets hold the text bytes, odd offsets the style numbers.
  for (qsizetype i = 0; i < text.size(); ++i) {
    text[i] = cells[2 * i];
    styles[i] = cells[2 * i + 1];
  }
  // Builds the font and colours of one style number from the view's style settings, for the RTF
  // writer to call on each style it meets.
  const auto styleOf = [view](int style) {
    TRtfStyle look;
    // The font name is read into a 64-byte zero-filled buffer.
    QByteArray name(64, '\0');
    view->SendScintilla(Sci::SCI_STYLEGETFONT, static_cast<unsigned long>(style), name.data());
    look.font = QFont(QString::fromUtf8(name.constData()));
    look.font.setPointSize(static_cast<int>(view->SendScintilla(Sci::SCI_STYLEGETSIZE, static_cast<unsigned long>(style))));
    // QScintilla sets fonts by weight (negated, to mark it as its own), which the bold query misses.
    look.font.setBold(std::abs(view->SendScintilla(Sci::SCI_STYLEGETWEIGHT, static_cast<unsigned long>(style))) >=
                      Sci::SC_WEIGHT_SEMIBOLD);
    look.font.setItalic(view->SendScintilla(Sci::SCI_STYLEGETITALIC, static_cast<unsigned long>(style)) != 0);
    look.font.setUnderline(view->SendScintilla(Sci::SCI_STYLEGETUNDERLINE, static_cast<unsigned long>(style)) != 0);
    look.fore = sciColor(view->SendScintilla(Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(style)));
    look.back = sciColor(view->SendScintilla(Sci::SCI_STYLEGETBACK, static_cast<unsigned long>(style)));
    return look;
  };
  // The default style's background is passed as the colour of the page.
  const QColor paper = sciColor(view->SendScintilla(Sci::SCI_STYLEGETBACK, static_cast<unsigned long>(Sci::STYLE_DEFAULT)));
  const QByteArray rtf = rtfFromStyledText(text, styles, styleOf, paper);
  // The clipboard takes ownership of the QMimeData. The RTF goes under three MIME types so that
  // receivers looking for any one of them find it, alongside the plain text.
  auto *data = new QMimeData;
  data->setText(QString::fromUtf8(text));
  data->setData(QStringLiteral("text/rtf"), rtf);
  data->setData(QStringLiteral("application/rtf"), rtf);
  data->setData(QStringLiteral("text/richtext"), rtf);
  QApplication::clipboard()->setMimeData(data);
}

namespace {

// Lines [first, last] of the source-text entry holding `line` (an end line belongs to the entry it
// ends); the line alone when no entry is found around it.
std::pair<long, long> entryLinesAround(QsciScintilla *view, long line) {
  const long lines = view->SendScintilla(Sci::SCI_GETLINECOUNT);
  // When no entry is found from the line itself, the line above is tried once.
  long first = TSourceTextLexer::headwordLineOf(view, line);
  if (first < 0 && line > 0)
    first = TSourceTextLexer::headwordLineOf(view, line - 1);
  if (first < 0)
    return {line, line};
  // The search for the end line starts at the later of line and first, stops kLookBackLines lines
  // after first, and skips lines longer than 64 bytes without reading them.
  for (long l = std::max(line, first); l < lines && l - first <= TSourceTextLexer::kLookBackLines; ++l) {
    const long s = view->SendScintilla(Sci::SCI_POSITIONFROMLINE, l);
    const long e = view->SendScintilla(Sci::SCI_GETLINEENDPOSITION, l);
    if (e - s <= 64 && TSourceTextLexer::isEndLine(textBytes(view, s, e)))
      return {first, l};
  }
  // Without an end line the range is capped both at kLookBackLines lines after first and at the
  // last line of the text.
  return {first, std::min(lines - 1, first + TSourceTextLexer::kLookBackLines)};
}

// Unlike indentSelection, an end at column 0 keeps its line.
std::pair<long, long> selectedLines(QsciScintilla *view) {
  int l1 = 0, i1 = 0, l2 = 0, i2 = 0;
  view->getSelection(&l1, &i1, &l2, &i2);
  return {l1, l2};
}

}  // namespace

void TEditorFrame::print(bool preview) {
  QsciScintilla *view = activeView();
  TEditorPrinter &printer = tools()->printer();
  printer.setTitle(printTitle());
  const TMessageTexts &texts = TMessageTexts::of(this);
  // A text of very many pages is not laid out without asking: a preview holds every page in memory,
  // and a dictionary source text fills millions of them.
  std::pair<long, long> lines{-1, -1};
  // The page count is an estimate from the line count alone, using integer division.
  const long pages = view->lines() / TEditorPrinter::kLinesPerPage;
  if (pages > kPagesToAsk) {
    QMessageBox box(QMessageBox::Question, texts.printTitle(), texts.printLongText(pages), QMessageBox::NoButton, window());
    box.setObjectName(QStringLiteral("printLongText"));
    QAbstractButton *entry = box.addButton(texts.printCurrentEntry(), QMessageBox::AcceptRole);
    entry->setObjectName(QStringLiteral("printCurrentEntry"));
    QAbstractButton *selection = nullptr;
    if (view->hasSelectedText()) {
      selection = box.addButton(texts.printSelection(), QMessageBox::AcceptRole);
      selection->setObjectName(QStringLiteral("printSelection"));
    }
    QAbstractButton *whole = nullptr;
    // The whole text is offered only for printing; a preview is limited to the entry or the
    // selection.
    if (!preview) {
      whole = box.addButton(texts.printWholeText(), QMessageBox::AcceptRole);
      whole->setObjectName(QStringLiteral("printWholeText"));
    }
    box.addButton(QMessageBox::Cancel);
    // The current entry is the default choice.
    box.setDefaultButton(qobject_cast<QPushButton *>(entry));
    box.exec();
    QAbstractButton *chosen = box.clickedButton();
    // A closed box leaves chosen null, and Cancel matches none of the three buttons, so both end
    // at the return. The null check keeps a missing selection button from matching a null choice.
    if (chosen == entry) {
      int line = 0, index = 0;
      view->getCursorPosition(&line, &index);
      lines = entryLinesAround(view, line);
    } else if (chosen && chosen == selection) {
      lines = selectedLines(view);
    } else if (!chosen || chosen != whole) {
      return;
    }
  }
  if (preview) {
    QPrintPreviewDialog dialog(&printer, window());
    dialog.setObjectName(QStringLiteral("printPreview"));
    dialog.setWindowTitle(texts.previewTitle(printTitle()));
    // lines is captured by value and the printer by reference; the slot can run each time the
    // preview repaints, but only while exec runs.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [&printer, view, lines](QPrinter *) {
      printer.printRange(view, static_cast<int>(lines.first), static_cast<int>(lines.second));
    });
    dialog.exec();
    return;
  }
  QPrintDialog dialog(&printer, window());
  dialog.setObjectName(QStringLiteral("printDialog"));
  // The Selection option is offered only when there is a selection. Choosing it overrides any
  // range picked earlier.
  if (view->hasSelectedText())
    dialog.setOption(QAbstractPrintDialog::PrintSelection);
  if (dialog.exec() != QDialog::Accepted)
    return;
  if (printer.QPrinter::printRange() == QPrinter::Selection)
    lines = selectedLines(view);
  // A long text prints in steps with a bar and "&Cancel"; the window repaints meanwhile.
  QPainter painter;
  // If painting on the printer cannot begin, nothing is printed.
  if (!painter.begin(&printer))
    return;
  // The bar counts percent from 0 to 100, appears only after 500 ms, and neither closes nor resets
  // at 100, so wasCanceled stays readable to the end.
  QProgressDialog bar(texts.printing(printTitle()), texts.cancelButton(), 0, 100, window());
  bar.setObjectName(QStringLiteral("printProgress"));
  bar.setWindowTitle(texts.printTitle());
  bar.setWindowModality(Qt::WindowModal);
  bar.setMinimumDuration(500);
  bar.setAutoClose(false);
  bar.setAutoReset(false);
  bool cancelled = false;
  // The callback returns false to stop printing; processEvents lets the Cancel click and repaints
  // through between steps.
  printer.printInSteps(view, painter, lines.first, lines.second, [&bar, &cancelled](int percent) {
    bar.setValue(percent);
    QCoreApplication::processEvents();
    cancelled = bar.wasCanceled();
    return !cancelled;
  });
  // A cancelled job is aborted before the painter ends; in both cases the painter ends.
  if (cancelled)
    printer.abort();
  painter.end();
}

// The lexer of the lower view is edited. Nothing changes unless the dialog is accepted; then the
// styles are applied, stored under m_lexerName and announced.
void TEditorFrame::showLexerProperties() {
  QsciLexer *lexer = m_lower->lexer();
  if (!lexer)
    return;
  TLexerPropertiesDialog dialog(lexer, window());
  if (dialog.exec() != QDialog::Accepted)
    return;
  dialog.applyTo(lexer);
  // Every document with this lexer follows (the frame itself included).
  tools()->storeLexerStyles(m_lexerName, lexer);
  emit lexerPropertiesChanged();
}

}  // namespace lexiscribe::app
