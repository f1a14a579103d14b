/*
 * Builds the find dialog, or with withReplace the replace dialog, and passes its state in and out.
 * setHistories and setOptions fill the text combos and check boxes before the dialog is shown, and
 * findText, replaceText and options read them back. Each action button hides the dialog before it
 * emits its signal, so a handler reading the fields finds them as they were when the button was
 * clicked. The replace combo and the prompt check box exist only in the replace dialog and are
 * null otherwise. Every accessor that touches them checks for null, so the same methods serve both
 * forms.
 */
#include "editor/search_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QVBoxLayout>

namespace lexiscribe::app {
namespace {

// Creates a check box owned by parent and gives it an object name.
QCheckBox *option(const QString &caption, const char *name, QWidget *parent) {
  auto *box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

// The editable combo used for both the find text and the replace text.
QComboBox *textCombo(const char *name, QWidget *parent) {
  auto *c = new QComboBox(parent);
  c->setObjectName(QLatin1String(name));
  c->setEditable(true);
  // A pattern is what was typed: the history stays in the drop-down and never completes the text
  // (a completion turned "^a$" into an older "^a$b"), and a history item differing only in letter
  // case never takes the typed text's place.
  c->setCompleter(nullptr);
  c->setInsertPolicy(QComboBox::NoInsert);
  // Wide enough for about 30 characters, however short or long the history items are.
  c->setMinimumContentsLength(30);
  return c;
}

// Replaces the drop-down items but keeps the text being edited. clear() and addItems() change the
// current item and with it the edit text, so the text is saved first and set back. An empty
// history, or one whose first item differs, therefore leaves what was typed untouched.
void fill(QComboBox *c, const QStringList &items) {
  const QString current = c->currentText();
  c->clear();
  c->addItems(items);
  c->setEditText(current);
}

}  // namespace

// Builds the text combos in a form, the options in a grid and the buttons below them. The
// replace-only widgets are created only when withReplace is set.
TSearchDialog::TSearchDialog(bool withReplace, QWidget *parent) : QDialog(parent) {
  setObjectName(withReplace ? QStringLiteral("SyntReplaceDialog1") : QStringLiteral("SyntFindDialog1"));
  setWindowTitle(withReplace ? tr("Replace") : tr("Find"));

  auto *form = new QFormLayout;
  // Each label's buddy is its combo, so the & mnemonic in the label's text moves the focus to that
  // combo.
  auto label = [this](const QString &text, const char *name, QWidget *buddy) {
    auto *l = new QLabel(text, this);
    l->setObjectName(QLatin1String(name));
    l->setBuddy(buddy);
    return l;
  };
  m_find = textCombo("cbFindText", this);
  form->addRow(label(tr("Text to &find:"), "lblFindText", m_find), m_find);
  if (withReplace) {
    m_replace = textCombo("cbReplaceText", this);
    form->addRow(label(tr("Replace &with:"), "lblReplaceText", m_replace), m_replace);
  }

  auto *grid = new QGridLayout;
  // Matching options go in the left column and direction and scope in the right, three rows each.
  // The prompt box takes a fourth row on the left in the replace dialog.
  m_case = option(tr("&Case sensitive"), "cbCaseSensitive", this);
  m_words = option(tr("&Whole words only"), "cbWholeWords", this);
  m_regex = option(tr("Regular e&xpressions"), "cbRegularExpression", this);
  m_backward = option(tr("Search &backward"), "cbBackward", this);
  m_entire = option(tr("&Entire scope"), "cbEntireScope", this);
  m_selected = option(tr("&Selected text only"), "cbSelectedOnly", this);
  grid->addWidget(m_case, 0, 0);
  grid->addWidget(m_words, 1, 0);
  grid->addWidget(m_regex, 2, 0);
  grid->addWidget(m_backward, 0, 1);
  grid->addWidget(m_entire, 1, 1);
  grid->addWidget(m_selected, 2, 1);
  if (withReplace) {
    m_prompt = option(tr("&Prompt on replace"), "cbPromptOnReplace", this);
    grid->addWidget(m_prompt, 3, 0);
  }

  auto *buttons = new QDialogButtonBox(this);
  if (withReplace) {
    auto *replace = buttons->addButton(tr("&Replace"), QDialogButtonBox::AcceptRole);
    replace->setObjectName(QStringLiteral("btnReplace"));
    // As the default button, Replace is pressed when Enter is hit in a combo.
    replace->setDefault(true);
    auto *all = buttons->addButton(tr("Replace &All"), QDialogButtonBox::ActionRole);
    all->setObjectName(QStringLiteral("btnReplaceAll"));
    // Only the buttons' clicked signals are connected, not the box's accepted or rejected signals.
    // hide() rather than accept() closes the dialog, so its result code is not set by these
    // actions.
    connect(replace, &QPushButton::clicked, this, [this] {
      hide();
      emit replaceRequested();
    });
    connect(all, &QPushButton::clicked, this, [this] {
      hide();
      emit replaceAllRequested();
    });
  } else {
    auto *find = buttons->addButton(tr("&Find"), QDialogButtonBox::AcceptRole);
    find->setObjectName(QStringLiteral("btnFind"));
    // Find is the default button, so Enter in the combo starts the search.
    find->setDefault(true);
    connect(find, &QPushButton::clicked, this, [this] {
      hide();
      emit findRequested();
    });
  }
  // Cancel goes to reject(), which closes the dialog without emitting any request signal.
  auto *cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(grid);
  layout->addWidget(buttons);
}

// In the find dialog the replace history is ignored.
void TSearchDialog::setHistories(const QStringList &findHistory, const QStringList &replaceHistory) {
  fill(m_find, findHistory);
  if (m_replace)
    fill(m_replace, replaceHistory);
}

// promptOnReplace is ignored when there is no prompt box, as in the find dialog.
void TSearchDialog::setOptions(const TSearchOptions &o) {
  m_case->setChecked(o.caseSensitive);
  m_words->setChecked(o.wholeWords);
  m_regex->setChecked(o.regularExpression);
  m_backward->setChecked(o.backward);
  m_entire->setChecked(o.entireScope);
  m_selected->setChecked(o.selectedOnly);
  if (m_prompt)
    m_prompt->setChecked(o.promptOnReplace);
}

TSearchOptions TSearchDialog::options() const {
  TSearchOptions o;
  o.caseSensitive = m_case->isChecked();
  o.wholeWords = m_words->isChecked();
  o.regularExpression = m_regex->isChecked();
  o.backward = m_backward->isChecked();
  o.entireScope = m_entire->isChecked();
  o.selectedOnly = m_selected->isChecked();
  // Always false in the find dialog.
  o.promptOnReplace = m_prompt && m_prompt->isChecked();
  return o;
}

QString TSearchDialog::findText() const { return m_find->currentText(); }
// A null QString in the find dialog.
QString TSearchDialog::replaceText() const { return m_replace ? m_replace->currentText() : QString(); }

// Selecting the whole text lets the next keystroke replace it at once.
void TSearchDialog::setFindText(const QString &text) {
  m_find->setEditText(text);
  m_find->lineEdit()->selectAll();
}

}  // namespace lexiscribe::app
