// The Editor page's part in keeping work safe: texts read with their byte-order mark kept aside,
// files reloaded when another program changed them, recovery copies and their offer at start-up.

#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <Qsci/qsciscintilla.h>
#include <string>

#include "base/command_guard.h"
#include "base/message_texts.h"
#include "base/paths.h"
#include "base/save_question.h"
#include "common/files.h"
#include "editor/editor_frame.h"
#include "shell/editor_page.h"
#include "shell/file_watch.h"
#include "shell/recovery_copies.h"

namespace lexiscribe::app {

namespace {
using Sci = QsciScintillaBase;
// The mark is compared as exactly three bytes; the literal's terminating zero is not part of it.
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
}  // namespace

void EditorPage::loadText(TEditorFrame *doc, QByteArrayView bytes) {
  // Typing at the very start would otherwise go before the mark, and the first headword would
  // begin with U+FEFF.
  const bool bom = bytes.startsWith(QByteArrayView(kUtf8Bom, 3));
  // The flag is set on every load, so a file read without the mark clears a flag left by an
  // earlier text.
  doc->setProperty("utf8Bom", bom);
  if (bom) bytes = bytes.sliced(3);
  // A file made of the three mark bytes followed by ab becomes the text ab, with the flag true.
  doc->setText(QByteArray::fromRawData(bytes.data(), bytes.size()));
}

void EditorPage::reloadDocument(TEditorFrame *doc) {
  // A failing read throws before loadText, so the document keeps its text and the error is
  // reported against the window.
  runGuarded(window(), [this, doc] {
    const std::string bytes = ReadFileBytes(toPath(doc->filePath()));
    QsciScintilla *view = doc->lowerView();
    // The caret's line and the top visible line are taken before loadText replaces the text,
    // because positions in the old text mean nothing afterwards.
    const long line = view->SendScintilla(Sci::SCI_LINEFROMPOSITION, view->SendScintilla(Sci::SCI_GETCURRENTPOS));
    const long top = view->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    loadText(doc, QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // The order matters: going to the line may scroll, and setting the saved top line afterwards
    // puts the scroll back.
    view->SendScintilla(Sci::SCI_GOTOLINE, line);
    view->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, top);
    // Tracking again records the new stamp, so the file just read is not reported as changed.
    m_watch->track(doc);
    refreshCaption(doc);
  });
}

void EditorPage::setRecoveryFolder(const QString &folder) {
  // Replacing the folder deletes the previous TRecoveryCopies object, and the new one is given
  // every document already open.
  delete m_recovery;
  m_recovery = new TRecoveryCopies(folder, this);
  for (TEditorFrame *doc : documents()) m_recovery->watch(doc);
  // The warning is non-modal and deletes itself when closed, so a failed write does not block
  // editing; each failure opens its own box.
  connect(m_recovery, &TRecoveryCopies::writeFailed, this, [this](const QString &reason) {
    auto *box = new QMessageBox(QMessageBox::Warning, TMessageTexts::of(this).warningTitle(),
                                TMessageTexts::of(this).recoveryNotWritten(reason), QMessageBox::Ok, window());
    box->setObjectName(QStringLiteral("RecoveryWarning"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
  });
}

bool EditorPage::offerRecovery() {
  // Returns false without asking when no folder is set or no copies are pending.
  if (!m_recovery) return false;
  const QList<TRecoveryCopies::Copy> copies = m_recovery->pending();
  if (copies.isEmpty()) return false;
  const TMessageTexts &texts = TMessageTexts::of(this);
  QStringList names;
  // Each copy is listed by its path, or the untitled caption, followed by the time it was written
  // in the locale's short format.
  for (const TRecoveryCopies::Copy &copy : copies)
    names.append(QStringLiteral("%1 (%2)").arg(copy.path.isEmpty() ? texts.untitled() : copy.path,
                                              QLocale().toString(copy.written, QLocale::ShortFormat)));
  QMessageBox box(QMessageBox::Question, texts.confirmTitle(), texts.recoverQuestion(static_cast<int>(copies.size())),
                  QMessageBox::NoButton, window());
  box.setObjectName(QStringLiteral("RecoverQuestion"));
  box.setInformativeText(texts.recoverDetails() + QStringLiteral("\n\n") + names.join(QLatin1Char('\n')));
  const SaveAnswer answer = askYesNoCancel(box, false, SaveAnswer::Yes);
  // Cancel leaves every copy for the next start.
  if (answer == SaveAnswer::Cancel) return false;
  if (answer == SaveAnswer::No) {
    // Declining deletes every listed copy, including any that could not be read.
    for (const TRecoveryCopies::Copy &copy : copies) m_recovery->remove(copy.file);
    return false;
  }
  bool recovered = false;
  for (const TRecoveryCopies::Copy &copy : copies) {
    bool ok = false;
    // A copy that cannot be read is skipped, and the remaining copies are still recovered.
    const QByteArray text = TRecoveryCopies::readText(copy.file, &ok);
    if (!ok) continue;  // left where it is: nothing is deleted that was not recovered
    TEditorFrame *doc = nullptr;
    // A copy with a path goes into the document that already holds that file, or into the file
    // opened afresh; a failed open is shown and leaves doc null.
    if (!copy.path.isEmpty()) {
      // When several documents match, the last one in container order is used.
      for (TEditorFrame *open : documents())
        if (IsFile(open, copy.path)) doc = open;
      if (!doc && QFileInfo(copy.path).isFile()) runGuarded(window(), [this, &doc, &copy] { doc = OpenDocument(copy.path); });
    }
    if (!doc) {
      const QList<TEditorFrame *> docs = documents();
      // A single blank untitled document is reused instead of leaving it beside the recovered
      // text.
      if (docs.size() == 1 && docs.first()->filePath().isEmpty() && !docs.first()->isModified() &&
          docs.first()->textView().isEmpty())
        doc = docs.first();
      else
        doc = NewDocument();
      // A file that is gone is written again by the next save.
      if (!copy.path.isEmpty()) doc->setFilePath(copy.path);
    }
    // The copy's text replaces what was read from the file. It is marked modified so that closing
    // asks before the recovered text is lost, and the mark flag follows the copy.
    doc->setText(text);
    doc->setProperty("utf8Bom", copy.byteOrderMark);
    doc->setModified(true);
    m_recovery->adopt(doc, copy.file);
    refreshCaption(doc);
    // Each recovered document is made current in turn, so the last one ends in front.
    makeCurrent(doc);
    recovered = true;
  }
  // True when at least one copy went into a document.
  return recovered;
}

}  // namespace lexiscribe::app
