/*
 * Builds the modal form that asks for a locked dictionary's user id and, unless it is already
 * known, its registration code. The constructor lays out the intro, the last error, fields
 * prefilled from the previous try, the remember box and the buttons. It wires both edits to
 * updateOk, so OK stays enabled only while the input has a valid form. After the dialog runs,
 * registration and rememberChecked read the widgets directly.
 */
#include "browser/registration_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "base/message_texts.h"

namespace lexiscribe::app {

namespace {

QString fromStd(const std::string &text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The code as typed, without the blanks people copy along with it.
QString codeOf(const QLineEdit &edit) {
  QString code = edit.text();
  // Every whitespace character is removed anywhere in the text, so "AB12 CD34\n" becomes
  // "AB12CD34".
  code.remove(QRegularExpression(QStringLiteral("\\s")));
  return code;
}

}  // namespace

RegistrationDialog::RegistrationDialog(const Request &request, QWidget *parent)
    : QDialog(parent), m_codeKnown(request.codeKnown) {
  setObjectName(QStringLiteral("RegistrationDialog"));
  setWindowTitle(QStringLiteral("Locked dictionary"));
  // Texts with the file's name in them come from the window's message texts (the language files
  // translate them); fixed captions are set by the language files through the objects' names.
  const TMessageTexts &texts = TMessageTexts::of(parent);
  const QString userWord = texts.userIdWord(request.deviceId);
  auto *layout = new QVBoxLayout(this);

  auto *intro = new QLabel(this);
  intro->setObjectName(QStringLiteral("lblIntro"));
  intro->setWordWrap(true);
  // Only the name part of the path is shown, HTML-escaped because the label may take its text as
  // rich text.
  const QString name = QFileInfo(request.fileName).fileName().toHtmlEscaped();
  intro->setText(request.codeKnown ? texts.lockedIntroCodeKnown(name, userWord) : texts.lockedIntro(name, userWord));
  layout->addWidget(intro);

  auto *error = new QLabel(request.error, this);
  error->setObjectName(QStringLiteral("lblError"));
  error->setWordWrap(true);
  error->setTextInteractionFlags(Qt::TextSelectableByMouse);
  error->setStyleSheet(QStringLiteral("color: #b00000;"));
  // The label always exists but is shown only on a retry that failed.
  error->setVisible(!request.error.isEmpty());
  layout->addWidget(error);

  auto *form = new QFormLayout;
  m_user = new QLineEdit(fromStd(request.previous.UserId), this);
  m_user->setObjectName(QStringLiteral("edUserId"));
  auto *userLabel = new QLabel(texts.userIdLabel(request.deviceId), this);
  userLabel->setObjectName(QStringLiteral("lblUserId"));
  userLabel->setBuddy(m_user);
  form->addRow(userLabel, m_user);
  m_code = new QLineEdit(fromStd(request.previous.Code), this);
  m_code->setObjectName(QStringLiteral("edRegCode"));
  m_code->setEchoMode(QLineEdit::Password);
  // A limit of 64 characters leaves room for blanks pasted inside a 32-digit code, which codeOf
  // strips before checking.
  m_code->setMaxLength(64);
  m_show = new QCheckBox(QStringLiteral("S&how code"), this);
  m_show->setObjectName(QStringLiteral("chkShowCode"));
  if (!request.codeKnown) {
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(m_code, 1);
    codeRow->addWidget(m_show);
    auto *codeLabel = new QLabel(QStringLiteral("&Registration code:"), this);
    codeLabel->setObjectName(QStringLiteral("lblRegCode"));
    codeLabel->setBuddy(m_code);
    form->addRow(codeLabel, codeRow);
  } else {
    // With a known code, these widgets still exist because updateOk and the toggle connection
    // refer to them. They are hidden and never placed in a layout.
    m_code->hide();
    m_show->hide();
  }
  layout->addLayout(form);

  m_remember = new QCheckBox(QStringLiteral("Re&member for this dictionary"), this);
  m_remember->setObjectName(QStringLiteral("chkRemember"));
  layout->addWidget(m_remember);
  if (!request.lastingStore) {
    auto *note = new QLabel(QStringLiteral("No desktop keyring is available: a remembered code is kept for this "
                                           "session only."),
                            this);
    note->setObjectName(QStringLiteral("lblKeyring"));
    note->setWordWrap(true);
    layout->addWidget(note);
  }

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  m_ok->setObjectName(QStringLiteral("btnOk"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_show, &QCheckBox::toggled, this,
          [this](bool shown) { m_code->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
  connect(m_user, &QLineEdit::textChanged, this, &RegistrationDialog::updateOk);
  connect(m_code, &QLineEdit::textChanged, this, &RegistrationDialog::updateOk);
  // Called once so that OK starts in the right state for the prefilled values, for example
  // disabled when the previous user id is empty.
  updateOk();
  // When the user id is already filled in and a code is asked for, typing starts in the code
  // field.
  if (!m_user->text().isEmpty() && !request.codeKnown) m_code->setFocus();
}

void RegistrationDialog::updateOk() {
  // The code must be exactly 32 hex digits once blanks are removed, so 31 or 33 digits keep OK
  // disabled. The user id only has to be non-blank after trimming.
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{32}$"));
  const bool codeOk = m_codeKnown || hex.match(codeOf(*m_code)).hasMatch();
  m_ok->setEnabled(!m_user->text().trimmed().isEmpty() && codeOk);
}

TRegistration RegistrationDialog::registration() const {
  TRegistration result;
  result.UserId = m_user->text().trimmed().toStdString();
  // When the code was not asked for, Code is left empty.
  if (!m_codeKnown) result.Code = codeOf(*m_code).toStdString();
  return result;
}

bool RegistrationDialog::rememberChecked() const { return m_remember->isChecked(); }

}  // namespace lexiscribe::app
