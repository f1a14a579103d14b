/*
 * Builds the "Export to file" dialog and reads its answer. The checkable "Reference list" group
 * holds the list's path, filled by typing or through the "..." picker, and an Include/Exclude
 * choice; ask shows the dialog modally and copies the controls into an Answer.
 */
#include "workspace/export_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/file_pickers.h"

namespace lexiscribe::app {

// The size is fixed at 378 by 174, so the layout cannot be stretched. The object names are how the
// controls are found, together with the accessors in the class.
TfrmExportEx::TfrmExportEx(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmExportEx"));
  setWindowTitle(QStringLiteral("Export to file"));
  setFixedSize(378, 174);
  auto *layout = new QVBoxLayout(this);
  m_group = new QGroupBox(QStringLiteral("Reference list"), this);
  m_group->setObjectName(QStringLiteral("cxgrpReferenceList"));
  m_group->setCheckable(true);
  // Unchecked at first: the first use exports every entry unless the user turns the list on.
  m_group->setChecked(false);
  auto *groupLayout = new QVBoxLayout(m_group);
  auto *pathRow = new QHBoxLayout;
  m_path = new QLineEdit(m_group);
  m_path->setObjectName(QStringLiteral("cxbtnedCompareList"));
  m_path->setPlaceholderText(QStringLiteral("A text file of headwords, one a line"));
  m_browse = new QToolButton(m_group);
  m_browse->setObjectName(QStringLiteral("cxbtnedCompareListButton"));
  m_browse->setText(QStringLiteral("..."));
  pathRow->addWidget(m_path, 1);
  pathRow->addWidget(m_browse);
  groupLayout->addLayout(pathRow);
  auto *modeRow = new QHBoxLayout;
  m_include = new QRadioButton(QStringLiteral("Include"), m_group);
  m_include->setObjectName(QStringLiteral("cxrbtnInclude"));
  // Include is the default mode; the two buttons share a parent, so they exclude each other.
  m_include->setChecked(true);
  m_exclude = new QRadioButton(QStringLiteral("Exclude"), m_group);
  m_exclude->setObjectName(QStringLiteral("cxrbtnExclude"));
  modeRow->addWidget(m_include);
  modeRow->addWidget(m_exclude);
  modeRow->addStretch(1);
  groupLayout->addLayout(modeRow);
  layout->addWidget(m_group);
  layout->addStretch(1);
  auto *buttons = new QDialogButtonBox(this);
  QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("cxbtnOK"));
  ok->setDefault(true);
  QPushButton *cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("cxbtnCancel"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The "..." button opens a text-file picker, and its result replaces the path field.
  connect(m_browse, &QToolButton::clicked, this, &TfrmExportEx::browse);
}

void TfrmExportEx::browse() {
  // A cancelled choice empties the field, as the field's button always did.
  m_path->setText(pickOpenFile(this, QStringLiteral("RefListDialog"), QStringLiteral("Text files (*.txt)")));
}

// Only OK accepts: the button box's accepted signal is connected to accept. Cancel and closing the
// window give confirmed=false.
TfrmExportEx::Answer TfrmExportEx::ask() {
  Answer answer;
  answer.confirmed = exec() == QDialog::Accepted;
  answer.useRefList = m_group->isChecked();
  answer.refListPath = m_path->text();
  answer.includeListed = m_include->isChecked();
  return answer;
}

}  // namespace lexiscribe::app
