#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "combining/unite_settings.h"
#include "jobs/job.h"
#include "readers/registration.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace lexiscribe {
class TCustomMDict;
class TPageResources;
}

namespace lexiscribe::app {

class TEntryView;
class TfrmProgress;

// The combine wizard "Combine": six pages whose tabs are hidden (Back and Next move between the pages
// that belong to the wizard), the choices kept in FSettings, and two previews below that show at once
// how an entry looks with and without a union. The file list follows the open dictionary tabs (the
// main window adds and removes names); the previews open readers of their own for one sample entry
// each (a tab's reader may be busy filtering), and a combine run hands file names to the engine,
// which opens readers of its own on a worker thread. Made once and kept, hidden between uses.
class TfrmUnite : public QWidget {
  Q_OBJECT
public:
  // What opens the file in the engine's own reader (a dictionary locked to its owner).
  using RegistrationLookup = std::function<TRegistration(const QString &fileName)>;
  // The shared progress window.
  using ProgressSource = std::function<TfrmProgress *()>;

  enum PageIndex { Files = 0, HowToCombine, BigHeadword, Jumpers, Subtitles, Other, PageCount };

  explicit TfrmUnite(ProgressSource progress = {}, QWidget *parent = nullptr);
  ~TfrmUnite() override;
  void setRegistrationLookup(RegistrationLookup registrations) { m_registrations = std::move(registrations); }
  // The opened resources of a listed dictionary (its tab's), which the previews serve its entries'
  // pictures and style sheets from; null when there are none.
  using ResourcesLookup = std::function<std::shared_ptr<TPageResources>(const QString &fileName)>;
  void setResourcesLookup(ResourcesLookup resources) { m_resources = std::move(resources); }

  // The file list: one unchecked item per .mdx or source text offered; when the list then holds more
  // than one item, page 1 joins the wizard and becomes active.
  void AddToCombineList(const QString &fileName);
  // Removes the first item equal to FileName without regard to letter case (its tab has closed).
  void RemoveFromCombineList(const QString &fileName);
  // The main window's refresh: with an item listed, the big head word group and Next are enabled and
  // the previews refreshed (while the wizard is visible); otherwise both are disabled and cleared.
  void UpdateCombineWizard();
  // Decides whether pages 1 and 2 belong to the wizard from the size of the file list, then shows it.
  void ShowWizard();

  // Next: true when the page changed or a combine was started. Next on the first page of the wizard
  // first checks the chosen files as the run would (readable, dictionaries, one encoding) and stays,
  // saying what is wrong, when they cannot be combined.
  bool NextPage();
  void RefreshPreview();
  void ClearPreview();
  // Asks for the output file and runs the combine in the progress window; false when nothing started.
  bool StartCombine();

  const TUniteSettings &settings() const { return FSettings; }
  TPatternMemos memos() const;
  bool pageBelongs(int page) const;
  int currentPage() const;
  // The dictionaries a preview or combine uses: the only item, or every checked item in list order.
  QStringList sampleFiles() const;
  QString checkedHost() const;
  TfrmProgress *ProgressWindow();
  TEntryView *wb() const { return m_wb; }
  TEntryView *wbsingle() const { return m_wbsingle; }

Q_SIGNALS:
  // A preview run has put new pages into both views (or cleared them).
  void previewRefreshed();
  // A combine run has ended: Done, Failed or Cancelled; its message has been shown.
  void combineFinished(lexiscribe::app::Job::Outcome outcome, const QString &error);

protected:
  void showEvent(QShowEvent *event) override;

private:
  void buildPages();
  QWidget *buildFilesPage();
  QWidget *buildHowPage();
  QWidget *buildHeadPage();
  QWidget *buildJumpersPage();
  QWidget *buildSubtitlesPage();
  QWidget *buildOtherPage();
  QWidget *buildPreviews();
  void connectHandlers();

  // Handlers, named after their controls.
  void cxclbFileNamesCheckStatesToEditValue();
  void cxclbHostClickCheck(QListWidgetItem *item);
  void cxbtnSelAllClick();
  void cxbtnSelNoneClick();
  void cxbtnNextClick();
  void cxbtnBackClick();
  void cxPageControlChange();
  void cxcbxPartsChange(bool checked);
  void cxcbxSubtitleChange(bool checked);
  void cxTextEdit1PropertiesChange(const QString &text);
  void cxcbAddLineChange(bool checked);
  void cxcbxSpaceBetweenChange(const QString &text);
  void cxbtnedCompareListPropertiesButtonClick();
  // Runs a handler's copy of a control's state into FSettings, then the preview.
  void changed(const std::function<void()> &copy, bool refresh);

  void goToPage(int from, int step);
  int checkedFileCount() const;
  void fillHosts();
  bool regexError(const QString &detail);
  // Runs a command through the command guard; a bad pattern gets its own box (regexError).
  bool guarded(const std::function<void()> &command);
  bool checkInputs();
  // The first entry of the file's table as one sample, from the preview's own reader of it.
  void sampleEntry(const QString &fileName, std::string &entry, std::string &encoding,
                   std::shared_ptr<TCustomMDict> &reader);

  std::map<QString, std::shared_ptr<TCustomMDict>> m_sampleReaders;  // the previews' own readers
  RegistrationLookup m_registrations;
  ResourcesLookup m_resources;
  ProgressSource m_progressSource;
  QPointer<TfrmProgress> m_ownProgress;
  bool FPreviewing = false;
  TUniteSettings FSettings;
  std::shared_ptr<TCustomMDict> m_previewReader;  // whose resources the previews' pages use

  QTabWidget *m_pages = nullptr;
  QPushButton *m_back = nullptr;
  QPushButton *m_next = nullptr;
  TEntryView *m_wb = nullptr;
  TEntryView *m_wbsingle = nullptr;
  // Page 1 and 2.
  QListWidget *m_files = nullptr;
  QListWidget *m_hosts = nullptr;
  QRadioButton *m_hostGuest = nullptr;
  QRadioButton *m_allTogether = nullptr;
  // Page 3.
  QGroupBox *m_headGroup = nullptr;
  QComboBox *m_headSize = nullptr;
  QComboBox *m_headColor = nullptr;
  QCheckBox *m_delOld = nullptr;
  QPlainTextEdit *m_delPatterns = nullptr;
  QPlainTextEdit *m_replace = nullptr;
  // Page 4.
  QGroupBox *m_jumpersGroup = nullptr;
  QCheckBox *m_parts = nullptr;
  QCheckBox *m_subtitle = nullptr;
  QPlainTextEdit *m_partPatterns = nullptr;
  QCheckBox *m_onlyUnion = nullptr;
  QLineEdit *m_within = nullptr;
  QCheckBox *m_addLine = nullptr;
  // Page 5.
  QGroupBox *m_subGroup = nullptr;
  QComboBox *m_subSize = nullptr;
  QComboBox *m_subColor = nullptr;
  QComboBox *m_supSize = nullptr;
  QComboBox *m_supColor = nullptr;
  QRadioButton *m_showHeadword = nullptr;
  QRadioButton *m_showNumber = nullptr;
  QComboBox *m_spaceBetween = nullptr;
  // Page 6.
  QGroupBox *m_compareGroup = nullptr;
  QLineEdit *m_compareList = nullptr;
  QToolButton *m_compareButton = nullptr;
  QRadioButton *m_include = nullptr;
  QRadioButton *m_exclude = nullptr;
  QCheckBox *m_caseSensitive = nullptr;
  QCheckBox *m_removeNum = nullptr;
  QCheckBox *m_filesOnly = nullptr;
  bool m_fillingHosts = false;
};

}  // namespace lexiscribe::app
