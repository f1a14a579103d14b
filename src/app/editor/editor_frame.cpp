#include "editor/editor_frame.h"

#include <QEvent>
#include <QSplitter>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace lexiscribe::app {

TEditorFrame::TEditorFrame(QWidget *parent) : QWidget(parent) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setChildrenCollapsible(false);
  layout->addWidget(splitter_);

  upper_ = new QsciScintilla(splitter_);
  upper_->setObjectName(QStringLiteral("UpperEditor"));
  lower_ = new QsciScintilla(splitter_);
  lower_->setObjectName(QStringLiteral("LowerEditor"));
  splitter_->addWidget(upper_);
  splitter_->addWidget(lower_);
  // Both views show one document, so an edit in one shows in the other at once.
  upper_->setDocument(lower_->document());
  upper_->hide();
  active_ = lower_;
  setUpView(lower_);
  setUpView(upper_);
  setFocusProxy(lower_);

  connect(lower_, &QsciScintilla::modificationChanged, this, &TEditorFrame::modificationChanged);
}

TEditorFrame::~TEditorFrame() = default;

void TEditorFrame::setUpView(QsciScintilla *view) {
  view->setUtf8(true);
  view->setMarginLineNumbers(0, true);
  view->setMarginWidth(0, QStringLiteral("00000"));
  view->installEventFilter(this);
  connect(view, &QsciScintilla::cursorPositionChanged, this, [this, view](int line, int index) {
    if (view == active_) Q_EMIT caretMoved(line + 1, index + 1);
  });
}

bool TEditorFrame::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::FocusIn && (watched == lower_ || watched == upper_)) {
    active_ = static_cast<QsciScintilla *>(watched);
    int line = 0;
    int index = 0;
    active_->getCursorPosition(&line, &index);
    Q_EMIT viewActivated(active_);
    Q_EMIT caretMoved(line + 1, index + 1);
  }
  return QWidget::eventFilter(watched, event);
}

QsciScintilla *TEditorFrame::lowerView() const { return lower_; }
QsciScintilla *TEditorFrame::upperView() const { return upper_; }
QsciScintilla *TEditorFrame::activeView() const { return active_; }

QByteArray TEditorFrame::text() const {
  // Read the raw bytes so that text which is not valid UTF-8 comes back unchanged.
  const long length = lower_->SendScintilla(QsciScintilla::SCI_GETTEXTLENGTH);
  QByteArray bytes(static_cast<qsizetype>(length) + 1, '\0');
  lower_->SendScintilla(QsciScintilla::SCI_GETTEXT, static_cast<unsigned long>(length + 1), bytes.data());
  bytes.chop(1);
  return bytes;
}

void TEditorFrame::setText(const QByteArray &utf8) {
  const bool readOnly = isReadOnly();
  lower_->setReadOnly(false);
  lower_->SendScintilla(QsciScintilla::SCI_CLEARALL);
  lower_->SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.constData());
  lower_->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
  lower_->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
  lower_->setReadOnly(readOnly);
  lower_->setModified(false);
}

bool TEditorFrame::isModified() const { return lower_->isModified(); }
void TEditorFrame::setModified(bool modified) {
  // Scintilla can only clear the flag; setting it means touching the save point.
  if (!modified) {
    lower_->setModified(false);
  } else if (!lower_->isModified()) {
    // No text change can mark the document, so report the state directly.
    Q_EMIT modificationChanged(true);
  }
}

void TEditorFrame::setReadOnly(bool readOnly) {
  lower_->setReadOnly(readOnly);
  upper_->setReadOnly(readOnly);
}
bool TEditorFrame::isReadOnly() const { return lower_->isReadOnly(); }

void TEditorFrame::setFilePath(const QString &path) { filePath_ = path; }
QString TEditorFrame::filePath() const { return filePath_; }

void TEditorFrame::setHyperlinkHighlight(bool on) { hyperlinkHighlight_ = on; }

void TEditorFrame::setSplit(bool split) {
  upper_->setVisible(split);
  if (!split && active_ == upper_) {
    active_ = lower_;
    Q_EMIT viewActivated(lower_);
  }
}
bool TEditorFrame::isSplit() const { return !upper_->isHidden(); }

void TEditorFrame::runCommand(EditorCommand command) {
  QsciScintilla *view = active_;
  switch (command) {
    case EditorCommand::Undo: view->undo(); break;
    case EditorCommand::Redo: view->redo(); break;
    case EditorCommand::Cut: view->cut(); break;
    case EditorCommand::Copy: view->copy(); break;
    case EditorCommand::Paste: view->paste(); break;
    case EditorCommand::Clear: view->removeSelectedText(); break;
    case EditorCommand::SelectAll: view->selectAll(true); break;
    case EditorCommand::Indent: view->SendScintilla(QsciScintilla::SCI_TAB); break;
    case EditorCommand::Unindent: view->SendScintilla(QsciScintilla::SCI_BACKTAB); break;
    case EditorCommand::ToggleWordWrap: {
      const auto mode = lower_->wrapMode() == QsciScintilla::WrapNone ? QsciScintilla::WrapWord
                                                                      : QsciScintilla::WrapNone;
      lower_->setWrapMode(mode);
      upper_->setWrapMode(mode);
      break;
    }
    case EditorCommand::ToggleNonPrinted: {
      const bool show = !lower_->eolVisibility();
      for (QsciScintilla *v : {lower_, upper_}) {
        v->setEolVisibility(show);
        v->setWhitespaceVisibility(show ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
      }
      break;
    }
    default: break;  // not available in this frame yet
  }
}

bool TEditorFrame::isCommandChecked(EditorCommand command) const {
  switch (command) {
    case EditorCommand::ToggleWordWrap: return lower_->wrapMode() != QsciScintilla::WrapNone;
    case EditorCommand::ToggleNonPrinted: return lower_->eolVisibility();
    default: return false;
  }
}

bool TEditorFrame::isCommandEnabled(EditorCommand command) const {
  const bool writable = !isReadOnly();
  switch (command) {
    case EditorCommand::Undo: return writable && active_->isUndoAvailable();
    case EditorCommand::Redo: return writable && active_->isRedoAvailable();
    case EditorCommand::Cut:
    case EditorCommand::Clear: return writable && active_->hasSelectedText();
    case EditorCommand::Copy: return active_->hasSelectedText();
    case EditorCommand::Paste:
    case EditorCommand::Indent:
    case EditorCommand::Unindent: return writable;
    case EditorCommand::SelectAll:
    case EditorCommand::ToggleWordWrap:
    case EditorCommand::ToggleNonPrinted: return true;
    default: return false;
  }
}

}  // namespace lexiscribe::app
