// The wizard's controls: six pages, the navigation buttons and the two previews.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <string_view>

#include "browser/entry_view.h"
#include "combine/colour_combo.h"
#include "combine/unite_wizard.h"

namespace lexiscribe::app {

namespace {

// Choices for the big head word, subtitle and space-between size combos; each combo's default is
// passed separately to makeFixedCombo.
const QStringList kFontSizes = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                QStringLiteral("4")};
// Choices for the number size combo, which its tooltip gives in em.
const QStringList kSupSizes = {QStringLiteral("0.7"), QStringLiteral("0.8"), QStringLiteral("0.9"), QStringLiteral("1"),
                               QStringLiteral("1.1")};

// Returns the same pointer with its own type, so a widget can be built, named and stored in one
// expression; the object names are the control names that the handlers are named after.
template <typename T>
T *named(T *widget, const char *objectName) {
  widget->setObjectName(QString::fromLatin1(objectName));
  return widget;
}

// A check group whose inner controls stay usable whatever its check says. A plain QGroupBox disables
// them when they are polished (first shown) and at every toggle; the owner re-enables them after a
// toggle, and this skips the polish step.
class FreeCheckGroup : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void childEvent(QChildEvent *event) override { QWidget::childEvent(event); }
};

// Builds a captioned box; with freeChildren it is a FreeCheckGroup, so unchecking it leaves its
// controls enabled. The check state is set only for a checkable box, and only the jumpers page
// asks for free children.
QGroupBox *group(QWidget *parent, const char *objectName, const QString &caption, bool checkable, bool checked,
                 bool freeChildren = false) {
  QGroupBox *box = freeChildren ? new FreeCheckGroup(caption, parent) : new QGroupBox(caption, parent);
  named(box, objectName);
  box->setCheckable(checkable);
  if (checkable) box->setChecked(checked);
  return box;
}

// Text areas for pattern and replacement lists; with wrapping off, a long line scrolls sideways
// instead of looking like two lines.
QPlainTextEdit *memo(QWidget *parent, const char *objectName) {
  auto *edit = named(new QPlainTextEdit(parent), objectName);
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  return edit;
}

// Wraps a page's content in a fresh sheet; adding the content to the sheet's layout reparents it
// to the sheet, which is why the page builders may create their root boxes without a parent.
QWidget *page(QWidget *content) {
  auto *sheet = new QWidget;
  auto *layout = new QVBoxLayout(sheet);
  layout->addWidget(content);
  return sheet;
}

}  // namespace

// Builds the page stack, the Back and Next row and the previews, stacked top to bottom; with the
// tab bar hidden, pages change only through the buttons.
void TfrmUnite::buildPages() {
  m_pages = named(new QTabWidget(this), "cxPageControl");
  m_pages->tabBar()->hide();
  // This order fixes each page's tab index and must match PageIndex (Files is 0, Other is 5); a
  // braced list runs the builders left to right, so every page's fields are set once it is built.
  const std::pair<QWidget *, const char *> sheets[] = {
      {buildFilesPage(), "TabSheet1"},   {buildHowPage(), "TabSheet2"},       {buildHeadPage(), "TabSheet3"},
      {buildJumpersPage(), "TabSheet4"}, {buildSubtitlesPage(), "TabSheet5"}, {buildOtherPage(), "TabSheet6"}};
  for (const auto &[sheet, name] : sheets) {
    QWidget *tab = page(sheet);
    tab->setObjectName(QString::fromLatin1(name));
    m_pages->addTab(tab, QString::fromLatin1(name));
  }

  auto *pnlNext = named(new QWidget(this), "pnlNext");
  auto *buttons = new QHBoxLayout(pnlNext);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addStretch(1);
  m_back = named(new QPushButton(QStringLiteral("&Back"), pnlNext), "cxbtnBack");
  m_back->setEnabled(false);
  m_next = named(new QPushButton(QStringLiteral("&Next"), pnlNext), "cxbtnNext");
  m_next->setDefault(true);
  buttons->addWidget(m_back);
  buttons->addWidget(m_next);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_pages);
  layout->addWidget(pnlNext);
  // The previews take the stretch, so extra height goes to them rather than to the pages.
  layout->addWidget(buildPreviews(), 1);
}

// The list of files to combine, with buttons that check all items or none; the two buttons are
// locals, so their clicks are connected here.
QWidget *TfrmUnite::buildFilesPage() {
  auto *box = group(nullptr, "grpFiles", QStringLiteral("Choose the files to combine"), false, false);
  auto *layout = new QHBoxLayout(box);
  m_files = named(new QListWidget(box), "cxclbFileNames");
  auto *side = new QVBoxLayout;
  auto *note = named(new QLabel(
      QStringLiteral("There are more than one file open. Choose the one or ones you want to combine."), box), "lblFilesNote");
  note->setWordWrap(true);
  auto *all = named(new QPushButton(QStringLiteral("Select &All"), box), "cxbtnSelAll");
  auto *none = named(new QPushButton(QStringLiteral("Select &None"), box), "cxbtnSelNone");
  connect(all, &QPushButton::clicked, this, &TfrmUnite::cxbtnSelAllClick);
  connect(none, &QPushButton::clicked, this, &TfrmUnite::cxbtnSelNoneClick);
  side->addWidget(note);
  side->addWidget(all);
  side->addWidget(none);
  side->addStretch(1);
  layout->addWidget(m_files, 1);
  layout->addLayout(side);
  return box;
}

// The two radios share the box as parent, so checking one unchecks the other; All together starts
// checked.
QWidget *TfrmUnite::buildHowPage() {
  auto *box = group(nullptr, "grpHow", QStringLiteral("Choose the way you want to combine the files"), false, false);
  auto *layout = new QHBoxLayout(box);
  auto *radios = new QVBoxLayout;
  m_hostGuest = named(new QRadioButton(QStringLiteral("Host-supplement.  Choose a host on the right"), box),
                      "cxrbHostguest");
  m_allTogether = named(new QRadioButton(QStringLiteral("All together"), box), "cxrbAllTogether");
  m_allTogether->setChecked(true);
  radios->addWidget(m_hostGuest);
  radios->addWidget(m_allTogether);
  radios->addStretch(1);
  m_hosts = named(new QListWidget(box), "cxclbHost");
  layout->addLayout(radios);
  layout->addWidget(m_hosts, 1);
  return box;
}

// The big head word group starts unchecked; the delete check and the two text areas sit on the
// sheet outside it, so they are not disabled with it.
QWidget *TfrmUnite::buildHeadPage() {
  auto *sheet = new QWidget;
  auto *layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  m_headGroup = group(sheet, "dxgrpHead", QStringLiteral("Add a big head word before the content"), true, false);
  auto *head = new QHBoxLayout(m_headGroup);
  m_headSize = makeFixedCombo(m_headGroup, QStringLiteral("cxcbxHeadFontsize"), kFontSizes, QStringLiteral("2"));
  m_headColor = makeColourCombo(m_headGroup, QStringLiteral("cxcbxHeadFontcolor"), QStringLiteral("Navy"));
  head->addWidget(m_headSize);
  head->addWidget(m_headColor);
  head->addWidget(named(new QLabel(QStringLiteral("Font size and color"), m_headGroup), "lblHeadFont"));
  head->addStretch(1);

  m_delOld = named(new QCheckBox(QStringLiteral("Delete the existing head word."), sheet), "cxcbDelOldHeadword");
  m_delPatterns = memo(sheet, "mmDelOld");
  m_replace = memo(sheet, "mmReplace");
  // The delete patterns go below an empty cell in column 0 and the replacements below the Replace
  // with label in column 1, so both areas line up on row 1.
  auto *memos = new QGridLayout;
  memos->addWidget(m_delPatterns, 1, 0);
  memos->addWidget(named(new QLabel(QStringLiteral("Replace with:"), sheet), "lblReplaceWith"), 0, 1);
  memos->addWidget(m_replace, 1, 1);
  layout->addWidget(m_headGroup);
  layout->addWidget(m_delOld);
  layout->addLayout(memos, 1);
  return sheet;
}

QWidget *TfrmUnite::buildJumpersPage() {
  // The page's root is the group itself, built with free children so its checks and text area stay
  // usable while it is unchecked.
  m_jumpersGroup = group(nullptr, "dxgrpJumperAHead", QStringLiteral("Put jumpers at the beginning"), true, false, true);
  auto *layout = new QGridLayout(m_jumpersGroup);
  // Subtitles, Only where there is combination and Add a line start checked; Parts of speech does
  // not.
  m_parts = named(new QCheckBox(QStringLiteral("Parts of speech"), m_jumpersGroup), "cxcbxParts");
  m_subtitle = named(new QCheckBox(QStringLiteral("Subtitles"), m_jumpersGroup), "cxcbxSubtitle");
  m_subtitle->setChecked(true);
  m_partPatterns = memo(m_jumpersGroup, "mmParts");
  m_onlyUnion = named(new QCheckBox(QStringLiteral("Only where there is combination"), m_jumpersGroup), "cxcbxOnlyUnion");
  m_onlyUnion->setChecked(true);
  m_within = named(new QLineEdit(QStringLiteral("120"), m_jumpersGroup), "cxedWithin");
  m_within->setMaximumWidth(80);
  m_addLine = named(new QCheckBox(QStringLiteral("Add a line"), m_jumpersGroup), "cxcbAddLine");
  m_addLine->setChecked(true);
  auto *within = new QHBoxLayout;
  within->addWidget(named(new QLabel(QStringLiteral("Charactors within:"), m_jumpersGroup), "lblWithin"));
  within->addWidget(m_within);
  within->addStretch(1);
  // Left column: the two jumper kinds at the top and the union settings at the bottom, with the
  // stretch between; the patterns area takes column 1, which gets all the extra width.
  auto *checks = new QVBoxLayout;
  checks->addWidget(m_parts);
  checks->addWidget(m_subtitle);
  checks->addStretch(1);
  checks->addWidget(m_onlyUnion);
  checks->addLayout(within);
  checks->addWidget(m_addLine);
  layout->addLayout(checks, 0, 0);
  layout->addWidget(m_partPatterns, 0, 1);
  layout->setColumnStretch(1, 1);
  return m_jumpersGroup;
}

QWidget *TfrmUnite::buildSubtitlesPage() {
  auto *sheet = new QWidget;
  auto *layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  m_subGroup = group(sheet, "dxgrpSubHead", QStringLiteral("Add subtitles"), true, false);
  auto *inner = new QHBoxLayout(m_subGroup);
  auto *fields = new QFormLayout;
  m_subSize = makeFixedCombo(m_subGroup, QStringLiteral("cxcbxSubFontsize"), kFontSizes, QStringLiteral("1"));
  m_subColor = makeColourCombo(m_subGroup, QStringLiteral("cxcbxSubFontcolor"), QStringLiteral("Red"));
  m_supSize = makeFixedCombo(m_subGroup, QStringLiteral("cxcbxSupsize"), kSupSizes, QStringLiteral("1"));
  m_supColor = makeColourCombo(m_subGroup, QStringLiteral("cxcbxSupcolor"), QStringLiteral("Lime"));
  m_subSize->setToolTip(QStringLiteral("Relative font size of subtitles"));
  m_supSize->setToolTip(QStringLiteral("Size in em of the number after a head word subtitle"));
  m_supColor->setToolTip(QStringLiteral("Background colour of number subtitles"));
  fields->addRow(named(new QLabel(QStringLiteral("Font size"), m_subGroup), "lblSubFontsize"), m_subSize);
  fields->addRow(named(new QLabel(QStringLiteral("Font colour"), m_subGroup), "lblSubFontcolor"), m_subColor);
  // The subtitles group starts unchecked; the number size and colour rows have no label, and their
  // tooltips say what they set.
  fields->addRow(QString(), m_supSize);
  fields->addRow(QString(), m_supColor);
  // A plain group box used only as a frame, so its two radios are exclusive with each other;
  // Number starts checked.
  auto *show = named(new QGroupBox(QStringLiteral("Subtitle to show"), m_subGroup), "cxrgSubtitleToShow");
  auto *showLayout = new QVBoxLayout(show);
  m_showHeadword = named(new QRadioButton(QStringLiteral("Head word"), show), "cxrgSubtitleToShowHeadword");
  m_showNumber = named(new QRadioButton(QStringLiteral("Number"), show), "cxrgSubtitleToShowNumber");
  m_showNumber->setChecked(true);
  showLayout->addWidget(m_showHeadword);
  showLayout->addWidget(m_showNumber);
  inner->addLayout(fields);
  inner->addWidget(show);
  inner->addStretch(1);

  // The space between combo belongs to the sheet, not the subtitles group, so unchecking the group
  // does not disable it.
  m_spaceBetween = makeFixedCombo(sheet, QStringLiteral("cxcbxSpaceBetween"), kFontSizes, QStringLiteral("1"));
  auto *space = new QHBoxLayout;
  space->addWidget(named(new QLabel(QStringLiteral("Space between"), sheet), "lblSpaceBetween"));
  space->addWidget(m_spaceBetween);
  space->addStretch(1);
  layout->addWidget(m_subGroup);
  layout->addLayout(space);
  layout->addStretch(1);
  return sheet;
}

QWidget *TfrmUnite::buildOtherPage() {
  auto *box = group(nullptr, "grpOther", QStringLiteral("Other settings"), false, false);
  auto *layout = new QVBoxLayout(box);
  // The reference list group starts unchecked and holds the file edit, its chooser button and the
  // Include or Exclude choice, whose radios are exclusive as siblings in this group.
  m_compareGroup = group(box, "dxgrpCompare", QStringLiteral("Reference list"), true, false);
  auto *compare = new QHBoxLayout(m_compareGroup);
  // The list file is chosen with the button; the edit shows the choice.
  m_compareList = named(new QLineEdit(m_compareGroup), "cxbtnedCompareList");
  m_compareList->setReadOnly(true);
  m_compareButton = named(new QToolButton(m_compareGroup), "cxbtnedCompareListButton");
  m_compareButton->setText(QStringLiteral("..."));
  m_compareButton->setToolTip(QStringLiteral("Choose the reference list"));
  m_include = named(new QRadioButton(QStringLiteral("Include"), m_compareGroup), "cxrbtnInclude");
  m_include->setChecked(true);
  m_exclude = named(new QRadioButton(QStringLiteral("Exclude"), m_compareGroup), "cxrbtnExclude");
  compare->addWidget(m_compareList, 1);
  compare->addWidget(m_compareButton);
  compare->addWidget(m_include);
  compare->addWidget(m_exclude);

  // These three checks sit on the outer box, outside the reference list group, so its check never
  // disables them; only case sensitivity starts checked.
  m_caseSensitive = named(new QCheckBox(QStringLiteral("Case sensitive when combining"), box), "cxcbxCaseSensitive");
  m_caseSensitive->setChecked(true);
  m_caseSensitive->setToolTip(QStringLiteral("Whether to match case when combining the entries"));
  m_removeNum = named(new QCheckBox(QStringLiteral("Remove number trail in headword"), box), "cxcbxRemoveNum");
  m_removeNum->setToolTip(
      QStringLiteral("Remove the numbers trailing the entries like go 1, go 2 with space as the delimiter. Note there "
                     "is risk. Some entries have numbers in themselves."));
  m_filesOnly = named(new QCheckBox(QStringLiteral("Combine files only"), box), "cxcbxFilesOnly");
  layout->addWidget(m_compareGroup);
  layout->addWidget(m_caseSensitive);
  layout->addWidget(m_removeNum);
  layout->addWidget(m_filesOnly);
  layout->addStretch(1);
  return box;
}

QWidget *TfrmUnite::buildPreviews() {
  // The left and right halves hold the union and the no-union previews; each is a caption over a
  // TEntryView.
  auto *splitter = named(new QSplitter(Qt::Horizontal, this), "splPreview");
  struct Side {
    const char *caption, *name, *label;
  };
  const Side sides[] = {{"Look where there is union", "wb", "lblWb"},
                        {"Look where there is no union", "wbsingle", "lblWbsingle"}};
  // Each pass stores the view in m_wb or m_wbsingle by its object name, so both are set before the
  // tags are given below.
  for (const auto &[caption, name, label] : sides) {
    auto *side = new QWidget(splitter);
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(named(new QLabel(QString::fromLatin1(caption), side), label));
    auto *view = named(new TEntryView(side), name);
    // A preview is replaced at every change; going back to an older one would only mislead.
    for (const char *button : {"entryBack", "entryForward"})
      if (auto *navigation = view->findChild<QWidget *>(QString::fromLatin1(button))) navigation->hide();
    // The view takes all the height below its caption.
    layout->addWidget(view, 1);
    (std::string_view(name) == "wb" ? m_wb : m_wbsingle) = view;
  }
  // The page file names come from the tags: 1 for the union, 0 for the single entries.
  m_wb->setTag(1);
  m_wbsingle->setTag(0);
  return splitter;
}

}  // namespace lexiscribe::app
