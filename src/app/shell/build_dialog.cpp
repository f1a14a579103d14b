/*
 * A dialog that edits the settings for building an .mdx from a text file. The constructor fills
 * each field from the given TBuildSettings and gives three fields a "..." button that opens a file
 * or folder picker. Build and Save both go through finish with different results, while Cancel
 * rejects without any check. settings reads the fields back, trimming the paths and resolving a
 * relative output against the text's folder. fault checks that result. finish either shows the
 * first problem and keeps the dialog open, or closes it with the chosen result.
 */
#include "shell/build_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/file_pickers.h"
#include "base/message_texts.h"

namespace lexiscribe::app {

namespace {

// A field with a "..." button beside it.
QWidget *withButton(QLineEdit *field, QToolButton *button, QWidget *parent) {
  // The layout reparents the field into this row, and stretch 1 lets the field take the width the
  // button leaves.
  auto *row = new QWidget(parent);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(field, 1);
  button->setText(QStringLiteral("..."));
  layout->addWidget(button);
  return row;
}

// The buddy makes the &-letter of the label move focus to its field.
QLabel *label(const QString &name, const QString &text, QWidget *buddy, QWidget *parent) {
  auto *l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setBuddy(buddy);
  return l;
}

}  // namespace

TfrmBuild::TfrmBuild(const QString &textPath, const TBuildSettings &settings, QWidget *parent)
    : QDialog(parent), m_textPath(textPath) {
  setObjectName(QStringLiteral("frmBuild"));
  setWindowTitle(QStringLiteral("Build"));
  setMinimumWidth(520);
  auto *layout = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  layout->addLayout(form);

  m_output = new QLineEdit(settings.output, this);
  m_output->setObjectName(QStringLiteral("edOutput"));
  auto *outputButton = new QToolButton(this);
  outputButton->setObjectName(QStringLiteral("btnOutput"));
  form->addRow(label(QStringLiteral("lblOutput"), QStringLiteral("&Output:"), m_output, this),
               withButton(m_output, outputButton, this));
  m_title = new QLineEdit(settings.title, this);
  m_title->setObjectName(QStringLiteral("edTitle"));
  form->addRow(label(QStringLiteral("lblTitle"), QStringLiteral("&Title:"), m_title, this), m_title);
  m_description = new QLineEdit(settings.description, this);
  m_description->setObjectName(QStringLiteral("edDescription"));
  form->addRow(label(QStringLiteral("lblDescription"), QStringLiteral("&Description:"), m_description, this),
               m_description);
  m_encoding = new QComboBox(this);
  m_encoding->setObjectName(QStringLiteral("cbEncoding"));
  // The encodings an .mdx is written in; the 8-bit ones take a text saved in that encoding.
  m_encoding->addItems({QStringLiteral("UTF-8"), QStringLiteral("UTF-16"), QStringLiteral("GBK"),
                        QStringLiteral("GB18030"), QStringLiteral("Big5"), QStringLiteral("ISO8859-1")});
  // The combo is not editable, so only an existing item can be selected. An encoding not in the
  // list leaves the first item, UTF-8, current.
  m_encoding->setCurrentText(settings.encoding);
  form->addRow(label(QStringLiteral("lblEncoding"), QStringLiteral("&Encoding:"), m_encoding, this), m_encoding);
  m_styleSheet = new QLineEdit(settings.styleSheet, this);
  m_styleSheet->setObjectName(QStringLiteral("edStyleSheet"));
  auto *styleButton = new QToolButton(this);
  styleButton->setObjectName(QStringLiteral("btnStyleSheet"));
  form->addRow(label(QStringLiteral("lblStyleSheet"), QStringLiteral("&Style sheet:"), m_styleSheet, this),
               withButton(m_styleSheet, styleButton, this));
  m_resources = new QLineEdit(settings.resourceFolder, this);
  m_resources->setObjectName(QStringLiteral("edResources"));
  auto *resourcesButton = new QToolButton(this);
  resourcesButton->setObjectName(QStringLiteral("btnResources"));
  form->addRow(label(QStringLiteral("lblResources"), QStringLiteral("&Resource folder:"), m_resources, this),
               withButton(m_resources, resourcesButton, this));
  m_compress = new QCheckBox(QStringLiteral("Co&mpress the blocks (zlib)"), this);
  m_compress->setObjectName(QStringLiteral("chkCompress"));
  m_compress->setChecked(settings.compress);
  // An empty label puts the check box in the field column, under the other fields.
  form->addRow(QString(), m_compress);
  m_encrypt = new QCheckBox(QStringLiteral("Scramble the &key-block info"), this);
  m_encrypt->setObjectName(QStringLiteral("chkEncryptKeyInfo"));
  m_encrypt->setChecked(settings.encryptKeyInfo);
  form->addRow(QString(), m_encrypt);

  auto *buttons = new QDialogButtonBox(this);
  // The button box's own accepted and rejected signals are not connected, so the roles only place
  // the buttons. Clicks reach only the handlers connected below.
  QPushButton *build = buttons->addButton(QStringLiteral("&Build"), QDialogButtonBox::AcceptRole);
  build->setObjectName(QStringLiteral("btnBuild"));
  build->setDefault(true);
  QPushButton *save = buttons->addButton(QStringLiteral("&Save"), QDialogButtonBox::ApplyRole);
  save->setObjectName(QStringLiteral("btnSave"));
  QPushButton *cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(buttons);
  connect(build, &QPushButton::clicked, this, [this] { finish(Build); });
  connect(save, &QPushButton::clicked, this, [this] { finish(Save); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  connect(outputButton, &QToolButton::clicked, this, [this] {
    // The current output is passed to the picker. An empty result, as when the picker is
    // cancelled, leaves the field unchanged.
    const QString path = pickSaveFile(this, QStringLiteral("BuildOutputDialog"), QStringLiteral("MDict files (*.mdx)"),
                                      QStringLiteral("mdx"), m_output->text());
    if (!path.isEmpty()) m_output->setText(path);
  });
  connect(styleButton, &QToolButton::clicked, this, [this] {
    const QString path = pickOpenFile(this, QStringLiteral("BuildStyleSheetDialog"),
                                      QStringLiteral("Style sheets (*.txt *.css);;All files (*)"));
    if (!path.isEmpty()) m_styleSheet->setText(path);
  });
  connect(resourcesButton, &QToolButton::clicked, this, [this] {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("BuildResourcesDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // With no folder entered yet, the picker opens in the folder that holds the text file.
    dialog.setDirectory(m_resources->text().isEmpty() ? QFileInfo(m_textPath).absolutePath() : m_resources->text());
    // The folder is taken only when the picker was accepted and returned a path.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      m_resources->setText(dialog.selectedFiles().first());
  });
}

TBuildSettings TfrmBuild::settings() const {
  TBuildSettings s;
  // Trimmed before the relative check. For example, with the text at /data/dict.txt, " out.mdx "
  // becomes /data/out.mdx.
  s.output = m_output->text().trimmed();
  // A relative name is taken beside the text.
  if (!s.output.isEmpty() && QDir::isRelativePath(s.output))
    s.output = QFileInfo(m_textPath).absoluteDir().absoluteFilePath(s.output);
  // Title and description keep their spaces, unlike the paths.
  s.title = m_title->text();
  s.description = m_description->text();
  s.encoding = m_encoding->currentText();
  s.styleSheet = m_styleSheet->text().trimmed();
  s.resourceFolder = m_resources->text().trimmed();
  s.compress = m_compress->isChecked();
  s.encryptKeyInfo = m_encrypt->isChecked();
  return s;
}

// Returns the message of the first failed check, or an empty string when all pass. It works on
// settings(), so the output is already absolute.
QString TfrmBuild::fault() const {
  const TMessageTexts &texts = TMessageTexts::of(this);
  const TBuildSettings s = settings();
  // An empty output also fails here, since it cannot end in ".mdx".
  if (!s.output.endsWith(QLatin1String(".mdx"), Qt::CaseInsensitive)) return texts.buildOutputNotMdx(s.output);
  // Writing over the text itself gets the same message. This can only happen when the text's own
  // name ends in ".mdx".
  if (QFileInfo(s.output) == QFileInfo(m_textPath)) return texts.buildOutputNotMdx(s.output);
  // An empty style sheet or resource folder means none and passes. A filled one must exist as a
  // file or a folder, respectively.
  if (!s.styleSheet.isEmpty() && !QFileInfo(s.styleSheet).isFile()) return texts.buildNoSuchFile(s.styleSheet);
  if (!s.resourceFolder.isEmpty() && !QFileInfo(s.resourceFolder).isDir()) return texts.buildNoSuchFolder(s.resourceFolder);
  return {};
}

void TfrmBuild::finish(Result result) {
  // On a fault the dialog stays open, so the user can correct the field.
  if (const QString why = fault(); !why.isEmpty()) {
    QMessageBox box(QMessageBox::Warning, TMessageTexts::of(this).errorTitle(), why, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("buildSettingsFault"));
    // Plain text keeps a path that contains < or & from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return;
  }
  // exec() returns this result, which tells Build and Save apart.
  done(result);
}

}  // namespace lexiscribe::app
