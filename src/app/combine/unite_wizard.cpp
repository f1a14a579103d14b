#include "combine/unite_wizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <limits>

#include "base/command_guard.h"
#include "base/file_pickers.h"
#include "base/message_texts.h"
#include "base/paths.h"
#include "browser/entry_view.h"
#include "combining/combine_context.h"
#include "combining/combine_inputs.h"
#include "combining/preview.h"
#include "common/error.h"
#include "common/regex.h"
#include "common/text.h"
#include "jobs/progress_window.h"
#include "pages/page_resources.h"
#include "readers/custom_mdict.h"

namespace lexiscribe::app {

namespace {

std::vector<std::string> memoLines(const QPlainTextEdit *memo) {
  std::vector<std::string> lines;
  const QString text = memo->toPlainText();
  if (text.isEmpty()) return lines;
  for (const QString &line : text.split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
  return lines;
}

// A check group whose inner controls stay usable whatever its check says.
void keepChildrenEnabled(QGroupBox *box) {
  for (QWidget *child : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) child->setEnabled(true);
}

}  // namespace

TfrmUnite::TfrmUnite(ProgressSource progress, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_progressSource(std::move(progress)) {
  setObjectName(QStringLiteral("frmUnite"));
  setWindowTitle(QStringLiteral("Combine"));
  resize(779, 600);
  buildPages();
  keepChildrenEnabled(m_jumpersGroup);
  connectHandlers();
  ClearPreview();
  // Pages 1 and 2 join the wizard only when there is more than one file to choose from.
  m_pages->setTabVisible(Files, false);
  m_pages->setTabVisible(HowToCombine, false);
  m_pages->setCurrentIndex(BigHeadword);
  cxPageControlChange();
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TfrmUnite::~TfrmUnite() = default;

void TfrmUnite::connectHandlers() {
  auto onCheck = [this](QAbstractButton *button, bool refresh, bool TUniteSettings::*field) {
    connect(button, &QAbstractButton::toggled, this,
            [this, refresh, field](bool on) { changed([this, field, on] { FSettings.*field = on; }, refresh); });
  };
  auto onGroup = [this](QGroupBox *box, bool refresh, bool TUniteSettings::*field) {
    connect(box, &QGroupBox::toggled, this,
            [this, refresh, field](bool on) { changed([this, field, on] { FSettings.*field = on; }, refresh); });
  };
  auto onText = [this](QComboBox *combo, std::string TUniteSettings::*field) {
    connect(combo, &QComboBox::currentTextChanged, this, [this, field](const QString &text) {
      changed([this, field, text] { FSettings.*field = text.toStdString(); }, true);
    });
  };
  onGroup(m_headGroup, true, &TUniteSettings::BigHeadword);  // dxgrpHeadwordPropertiesChange
  onText(m_headSize, &TUniteSettings::HeadSize);
  onText(m_headColor, &TUniteSettings::HeadColor);
  onCheck(m_delOld, true, &TUniteSettings::DeleteOldHeadword);
  // mmDelOldPropertiesChange: edited patterns wait until the user checks the box again.
  for (QPlainTextEdit *edit : {m_delPatterns, m_replace})
    connect(edit, &QPlainTextEdit::textChanged, this, [this] { m_delOld->setChecked(false); });
  connect(m_jumpersGroup, &QGroupBox::toggled, this, [this](bool on) {  // dxgrpJumpersAHeadPropertiesChange
    keepChildrenEnabled(m_jumpersGroup);
    changed([this, on] { FSettings.Jumpers = on; }, true);
  });
  connect(m_partPatterns, &QPlainTextEdit::textChanged, this, [this] { m_jumpersGroup->setChecked(false); });
  connect(m_parts, &QCheckBox::toggled, this, &TfrmUnite::cxcbxPartsChange);
  connect(m_subtitle, &QCheckBox::toggled, this, &TfrmUnite::cxcbxSubtitleChange);
  onCheck(m_onlyUnion, true, &TUniteSettings::OnlyUnion);
  connect(m_within, &QLineEdit::textChanged, this, &TfrmUnite::cxTextEdit1PropertiesChange);
  connect(m_addLine, &QCheckBox::toggled, this, &TfrmUnite::cxcbAddLineChange);
  onGroup(m_subGroup, true, &TUniteSettings::Subtitles);
  onText(m_subSize, &TUniteSettings::SubSize);
  onText(m_subColor, &TUniteSettings::SubColor);
  onText(m_supSize, &TUniteSettings::SupSize);
  onText(m_supColor, &TUniteSettings::SupColor);
  connect(m_showNumber, &QRadioButton::toggled, this,
          [this](bool on) { changed([this, on] { FSettings.SubtitleNumber = on; }, true); });
  connect(m_spaceBetween, &QComboBox::currentTextChanged, this, &TfrmUnite::cxcbxSpaceBetweenChange);
  // cxrbAllTogetherClick and cxrbtnIncludeClick.
  connect(m_allTogether, &QRadioButton::toggled, this,
          [this](bool on) { changed([this, on] { FSettings.AllTogether = on; }, false); });
  connect(m_include, &QRadioButton::toggled, this,
          [this](bool on) { changed([this, on] { FSettings.IncludeListed = on; }, false); });
  onGroup(m_compareGroup, false, &TUniteSettings::UseReferenceList);
  connect(m_compareButton, &QToolButton::clicked, this, &TfrmUnite::cxbtnedCompareListPropertiesButtonClick);
  onCheck(m_caseSensitive, false, &TUniteSettings::CaseSensitive);
  onCheck(m_removeNum, false, &TUniteSettings::RemoveNumber);
  onCheck(m_filesOnly, false, &TUniteSettings::FilesOnly);

  connect(m_files, &QListWidget::itemChanged, this, [this] { cxclbFileNamesCheckStatesToEditValue(); });
  connect(m_hosts, &QListWidget::itemChanged, this, &TfrmUnite::cxclbHostClickCheck);
  connect(m_next, &QPushButton::clicked, this, &TfrmUnite::cxbtnNextClick);
  connect(m_back, &QPushButton::clicked, this, &TfrmUnite::cxbtnBackClick);
  connect(m_pages, &QTabWidget::currentChanged, this, &TfrmUnite::cxPageControlChange);
}

void TfrmUnite::changed(const std::function<void()> &copy, bool refresh) {
  copy();
  if (refresh) RefreshPreview();
}

void TfrmUnite::cxcbxPartsChange(bool checked) {
  changed(
      [this, checked] {
        FSettings.JumperParts = checked;
        {
          const QSignalBlocker detached(m_subtitle);
          m_subtitle->setChecked(!checked);
        }
        FSettings.JumperSubtitles = m_subtitle->isChecked();
      },
      true);
}

void TfrmUnite::cxcbxSubtitleChange(bool checked) {
  changed(
      [this, checked] {
        FSettings.JumperSubtitles = checked;
        {
          const QSignalBlocker detached(m_parts);
          m_parts->setChecked(!checked);
        }
        FSettings.JumperParts = m_parts->isChecked();
      },
      true);
}

void TfrmUnite::cxTextEdit1PropertiesChange(const QString &text) {
  // A whole number, as typed; anything else (or a number out of range) means the default limit.
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  FSettings.Within = ok ? value : 120;
}

void TfrmUnite::cxcbAddLineChange(bool checked) {
  changed(
      [this, checked] {
        FSettings.AddLine = checked;
        FSettings.LineMarkup = checked ? std::string(kDashedLine) : std::string();
      },
      true);
}

void TfrmUnite::cxcbxSpaceBetweenChange(const QString &text) {
  changed(
      [this, text] {
        FSettings.SpaceBetween.clear();
        RepeatText("<br>", text.toInt(), FSettings.SpaceBetween);
      },
      true);
}

void TfrmUnite::cxbtnedCompareListPropertiesButtonClick() {
  // A cancelled dialog empties the choice: the list is what the dialog last said.
  const QString path = pickOpenFile(this, QStringLiteral("CompareListDialog"), QStringLiteral("Text files (*.txt)"));
  FSettings.ReferenceListFile = path.toStdString();
  m_compareList->setText(path);
}

TPatternMemos TfrmUnite::memos() const {
  TPatternMemos memos;
  memos.DeleteOld = memoLines(m_delPatterns);
  memos.Replace = memoLines(m_replace);
  memos.Parts = memoLines(m_partPatterns);
  return memos;
}

// File and host lists.

void TfrmUnite::AddToCombineList(const QString &fileName) {
  auto *item = new QListWidgetItem(fileName);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
  {
    const QSignalBlocker quiet(m_files);
    item->setCheckState(Qt::Unchecked);
    m_files->addItem(item);
  }
  if (m_files->count() > 1) {
    m_pages->setTabVisible(Files, true);
    m_pages->setCurrentIndex(Files);
  }
}

void TfrmUnite::RemoveFromCombineList(const QString &fileName) {
  for (int i = 0; i < m_files->count(); ++i) {
    if (m_files->item(i)->text().compare(fileName, Qt::CaseInsensitive) != 0) continue;
    const bool wasChecked = m_files->item(i)->checkState() == Qt::Checked;
    m_sampleReaders.erase(m_files->item(i)->text());
    delete m_files->takeItem(i);
    // The host list holds the checked files only.
    if (wasChecked) fillHosts();
    return;
  }
}

int TfrmUnite::checkedFileCount() const {
  int count = 0;
  for (int i = 0; i < m_files->count(); ++i)
    if (m_files->item(i)->checkState() == Qt::Checked) ++count;
  return count;
}

QStringList TfrmUnite::sampleFiles() const {
  QStringList files;
  if (m_files->count() == 1) return {m_files->item(0)->text()};
  for (int i = 0; i < m_files->count(); ++i)
    if (m_files->item(i)->checkState() == Qt::Checked) files.append(m_files->item(i)->text());
  return files;
}

QString TfrmUnite::checkedHost() const {
  for (int i = 0; i < m_hosts->count(); ++i)
    if (m_hosts->item(i)->checkState() == Qt::Checked) return m_hosts->item(i)->text();
  return {};
}

void TfrmUnite::fillHosts() {
  const QString host = checkedHost();
  m_fillingHosts = true;
  m_hosts->clear();
  for (int i = 0; i < m_files->count(); ++i) {
    if (m_files->item(i)->checkState() != Qt::Checked) continue;
    auto *item = new QListWidgetItem(m_files->item(i)->text());
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(!host.isEmpty() && item->text() == host ? Qt::Checked : Qt::Unchecked);
    m_hosts->addItem(item);
  }
  m_fillingHosts = false;
}

void TfrmUnite::cxclbFileNamesCheckStatesToEditValue() {
  fillHosts();
  if (checkedFileCount() > 0)
    RefreshPreview();
  else
    ClearPreview();
}

void TfrmUnite::cxclbHostClickCheck(QListWidgetItem *item) {
  if (m_fillingHosts) return;
  // One host at most: the clicked item, checked, and no other.
  const QSignalBlocker quiet(m_hosts);
  for (int i = 0; i < m_hosts->count(); ++i) m_hosts->item(i)->setCheckState(Qt::Unchecked);
  item->setCheckState(Qt::Checked);
}

void TfrmUnite::cxbtnSelAllClick() {
  {
    const QSignalBlocker quiet(m_files);
    for (int i = 0; i < m_files->count(); ++i) m_files->item(i)->setCheckState(Qt::Checked);
  }
  cxclbFileNamesCheckStatesToEditValue();
}

void TfrmUnite::cxbtnSelNoneClick() {
  {
    const QSignalBlocker quiet(m_files);
    for (int i = 0; i < m_files->count(); ++i) m_files->item(i)->setCheckState(Qt::Unchecked);
  }
  fillHosts();
  ClearPreview();
}

// Navigation.

bool TfrmUnite::pageBelongs(int page) const { return m_pages->isTabVisible(page); }
int TfrmUnite::currentPage() const { return m_pages->currentIndex(); }

void TfrmUnite::goToPage(int from, int step) {
  for (int page = from + step; page >= 0 && page < PageCount; page += step) {
    if (pageBelongs(page)) {
      m_pages->setCurrentIndex(page);
      return;
    }
  }
}

bool TfrmUnite::checkInputs() {
  std::vector<TCombineSource> sources;
  for (const QString &file : sampleFiles())
    sources.push_back(TCombineSource{toPath(file), m_registrations ? m_registrations(file) : TRegistration{}});
  // Only the headers and the first entries are read: this is quick.
  return runGuarded(this, [&sources] { CheckCombineInputs(sources); });
}

bool TfrmUnite::NextPage() {
  if (m_files->count() == 0) {
    QMessageBox::information(this, QApplication::applicationDisplayName(),
                             QStringLiteral("No dictionary file is found open."));
    return false;
  }
  const int page = currentPage();
  if (page == Files) {
    if (m_hosts->count() == 0) {
      QMessageBox::information(this, QApplication::applicationDisplayName(),
                               QStringLiteral("No file is selected. You need to select at least one file."));
      return false;
    }
  }
  int first = 0;
  while (first < PageCount && !pageBelongs(first)) ++first;
  // Files of different encodings (or a file gone since its tab opened) are said now, not after the
  // six pages and the save question.
  if (page == first && !checkInputs()) return false;
  if (page == Files) m_pages->setTabVisible(HowToCombine, checkedFileCount() > 1);
  if (page < PageCount - 1)
    goToPage(page, 1);
  else
    StartCombine();
  return true;
}

void TfrmUnite::cxbtnNextClick() {
  if (NextPage() && !m_back->isEnabled()) m_back->setEnabled(true);
}

void TfrmUnite::cxbtnBackClick() { goToPage(currentPage(), -1); }

void TfrmUnite::cxPageControlChange() {
  // Back leads somewhere exactly when a page of the wizard lies before this one (also after page 1
  // joined and was selected because another dictionary was opened).
  int first = 0;
  while (first < PageCount && !pageBelongs(first)) ++first;
  m_back->setEnabled(currentPage() != first);
  m_filesOnly->setEnabled(checkedFileCount() > 1);
  const TMessageTexts &texts = TMessageTexts::of(this);
  m_next->setText(currentPage() == PageCount - 1 ? texts.combineButton() : texts.nextButton());
  setWindowTitle(texts.combineTitle());
}

// The main window's operations.

void TfrmUnite::ShowWizard() {
  if (m_files->count() > 1) {
    if (!pageBelongs(Files)) {
      m_pages->setTabVisible(Files, true);
      m_pages->setCurrentIndex(Files);
    }
  } else {
    m_pages->setTabVisible(Files, false);
    m_pages->setTabVisible(HowToCombine, false);
    if (currentPage() < BigHeadword) m_pages->setCurrentIndex(BigHeadword);
  }
  show();
  raise();
  activateWindow();
}

void TfrmUnite::UpdateCombineWizard() {
  const bool any = m_files->count() > 0;
  m_headGroup->setEnabled(any);
  m_next->setEnabled(any);
  if (!any)
    ClearPreview();
  else if (isVisible())
    RefreshPreview();
}

void TfrmUnite::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The captions built here follow the interface language chosen since the last showing.
  cxPageControlChange();
  UpdateCombineWizard();
}

// Previews.

void TfrmUnite::sampleEntry(const QString &fileName, std::string &entry, std::string &encoding,
                            std::shared_ptr<TCustomMDict> &reader) {
  std::shared_ptr<TCustomMDict> &own = m_sampleReaders[fileName];
  if (!own) {
    // A reader of the previews' own, as the combine run has: the tab's reader may be filtering,
    // which needs it to itself. The tab has built the index cache, so this open reads little.
    const std::filesystem::path path = toPath(fileName);
    std::shared_ptr<TCustomMDict> opened(CreateReader(path));
    opened->Registration = m_registrations ? m_registrations(fileName) : TRegistration{};
    try {
      opened->Open(path);
    } catch (...) {
      m_sampleReaders.erase(fileName);
      throw;
    }
    own = std::move(opened);
  }
  reader = own;
  encoding = reader->GetEncoding();
  // The first headword of the dictionary; an empty table gives an empty sample.
  entry.clear();
  if (reader->Count() > 0) reader->GetEntryByIndex(0, entry);
}

void TfrmUnite::ClearPreview() {
  m_wb->clear();
  m_wbsingle->clear();
  // A blank page needs no dictionary: let a closed tab's reader go.
  if (m_previewReader) {
    m_previewReader.reset();
    m_wb->setDictionary(nullptr);
    m_wbsingle->setDictionary(nullptr);
  }
  Q_EMIT previewRefreshed();
}

bool TfrmUnite::regexError(const QString &detail) {
  const QString sentence = QString::fromUtf8(kRegexErrorText.data(), static_cast<qsizetype>(kRegexErrorText.size()));
  QMessageBox box(QMessageBox::Critical, TMessageTexts::of(this).regexErrorTitle(), sentence, QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("RegexErrorBox"));
  // The error's text begins with the box's own sentence: the details say the rest.
  QString rest = detail;
  if (rest.startsWith(sentence)) rest = rest.mid(sentence.size()).trimmed();
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(rest);
  // The details quote the pattern (<p class="Header">, say): shown as typed, never as markup.
  if (auto *details = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
    details->setTextFormat(Qt::PlainText);
  box.exec();
  return false;
}

bool TfrmUnite::guarded(const std::function<void()> &command) {
  return runGuarded(this, command, [this](const Error &error) {
    if (error.Kind() != ErrorKind::Regex) return false;
    regexError(QString::fromUtf8(error.what()));
    return true;
  });
}

void TfrmUnite::RefreshPreview() {
  if (FPreviewing) return;
  FPreviewing = true;
  bool cleared = false;
  QString patternError;
  const bool shown = guarded([&] {
    std::vector<std::string> samples;
    std::string encoding;
    std::shared_ptr<TCustomMDict> last;
    std::shared_ptr<TPageResources> lastResources;
    std::vector<std::shared_ptr<TPageResources>> resources;
    for (const QString &file : sampleFiles()) {
      std::string entry;
      // A file that cannot be read now (gone since its tab opened) gives no sample; the run and the
      // first page say what is wrong with it.
      try {
        sampleEntry(file, entry, encoding, last);
      } catch (const std::exception &) {
        continue;
      }
      samples.push_back(std::move(entry));
      lastResources = m_resources ? m_resources(file) : nullptr;
      if (lastResources) resources.push_back(lastResources);
    }
    TCombineContext context;
    context.Settings = FSettings;
    context.Memos = memos();
    const std::optional<TPreviewTexts> texts = BuildPreview(context, samples);
    if (!texts) {
      cleared = true;
      return;
    }
    // The pages find their resources (pictures, style sheets) in each sample dictionary's own, as
    // that dictionary's tab does: the last one's first, then the others in list order.
    if (last != m_previewReader) {
      m_previewReader = last;
      m_wbsingle->setDictionary(last, lastResources);
      m_wb->setDictionary(last, lastResources);
    }
    m_wbsingle->setMoreResources(resources);
    m_wb->setMoreResources(resources);
    const QString name = QString::fromStdString(encoding);
    // After a pattern error the pages show what the uniting pass wrote before it, and the error is
    // said once for both.
    m_wbsingle->showHtml(QByteArray::fromStdString(texts->Single), name);
    m_wb->showHtml(QByteArray::fromStdString(texts->Combination), name);
    patternError = QString::fromStdString(texts->PatternError);
  });
  FPreviewing = false;
  if (!shown) return;
  if (cleared) {
    ClearPreview();
    return;
  }
  Q_EMIT previewRefreshed();
  if (!patternError.isEmpty()) regexError(patternError);
}

TfrmProgress *TfrmUnite::ProgressWindow() {
  if (m_progressSource) return m_progressSource();
  if (!m_ownProgress) m_ownProgress = new TfrmProgress(this);
  return m_ownProgress;
}

}  // namespace lexiscribe::app
