/*
 * Builds a ribbon: a top toolbar holding a File button, a tab bar and quick-access actions, above
 * a stack of pages in which each tab's page is a sideways-scrolling row of RibbonGroup widgets
 * with a line between neighbours. Each group places its buttons on a grid three rows high, and a
 * large button spans a whole column. addTab must create a tab's page before addGroup uses that
 * index, because addGroup casts the page to a scroll area. On show the pages are fixed to the
 * tallest row's height, and on every resize fitGroups collapses groups from the right into a
 * single menu button until the row fits the width.
 */
#include "shell/ribbon.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace lexiscribe::app {

namespace {
// Small buttons stack this many to a column; a large button spans all the rows of its column.
constexpr int kRowsPerColumn = 3;
}

// The body grid and the collapsed button share the same stretching slot with only one of them
// visible; the caption label stays below either.
RibbonGroup::RibbonGroup(const QString &caption, QWidget *parent) : QWidget(parent) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 0);
  layout->setSpacing(0);
  m_body = new QWidget(this);
  m_buttons = new QGridLayout(m_body);
  m_buttons->setContentsMargins(0, 0, 0, 0);
  m_buttons->setSpacing(0);
  m_buttons->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(m_body, 1);
  m_collapsedButton = new QToolButton(this);
  m_collapsedButton->setObjectName(QStringLiteral("CollapsedGroupButton"));
  m_collapsedButton->setText(caption);
  m_collapsedButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  m_collapsedButton->setIconSize(QSize(32, 32));
  m_collapsedButton->setAutoRaise(true);
  m_collapsedButton->setPopupMode(QToolButton::InstantPopup);
  m_collapsedButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  auto *menu = new QMenu(m_collapsedButton);
  menu->setObjectName(QStringLiteral("CollapsedGroupMenu"));
  m_collapsedButton->setMenu(menu);
  // Hidden until setCollapsed(true); the menu already holds every action added to the group.
  m_collapsedButton->hide();
  layout->addWidget(m_collapsedButton, 1);
  m_caption = new QLabel(caption, this);
  m_caption->setObjectName(QStringLiteral("GroupCaption"));
  m_caption->setAlignment(Qt::AlignCenter);
  m_caption->setEnabled(false);  // drawn in the muted text colour
  layout->addWidget(m_caption);
}

// An unchanged state returns early and leaves both widgets as they are.
void RibbonGroup::setCollapsed(bool collapsed) {
  if (collapsed == isCollapsed())
    return;
  m_body->setVisible(!collapsed);
  m_collapsedButton->setVisible(collapsed);
}

// Read from the collapsed button's visibility relative to the group, so the answer holds even
// while the ribbon itself is hidden.
bool RibbonGroup::isCollapsed() const { return m_collapsedButton->isVisibleTo(this); }

// The wider of body and caption plus the outer layout's side margins (4 + 4); fitGroups adds these
// up to decide what fits.
int RibbonGroup::expandedWidth() const {
  const QMargins m = layout()->contentsMargins();
  return std::max(m_body->sizeHint().width(), m_caption->sizeHint().width()) + m.left() + m.right();
}

// Same measure with the collapsed button in place of the body, so a group never collapses to less
// than its caption's width.
int RibbonGroup::collapsedWidth() const {
  const QMargins m = layout()->contentsMargins();
  return std::max(m_collapsedButton->sizeHint().width(), m_caption->sizeHint().width()) + m.left() + m.right();
}

QString RibbonGroup::caption() const { return m_caption->text(); }
void RibbonGroup::setCaption(const QString &caption) {
  // The button a narrow window shows for the group bears its caption too.
  m_caption->setText(caption);
  m_collapsedButton->setText(caption);
}

QStringList Ribbon::tabCaptions() const {
  QStringList captions;
  for (int i = 0; i < m_tabs->count(); ++i) captions.append(m_tabs->tabText(i));
  return captions;
}

void Ribbon::setTabCaptions(const QStringList &captions) {
  // Captions beyond the tab count are ignored, and tabs past the end of the list keep their text.
  for (int i = 0; i < m_tabs->count() && i < captions.size(); ++i) m_tabs->setTabText(i, captions.at(i));
}

// Each action also goes into the collapsed button's menu, and the first action that has an icon
// gives that button its icon.
QToolButton *RibbonGroup::addButton(const QString &objectName, QAction *action, bool large, bool newColumn) {
  auto *button = new QToolButton(m_body);
  button->setObjectName(objectName);
  button->setDefaultAction(action);
  button->setAutoRaise(true);
  // A tool button shows an action's icon text, which drops "..." and the access key: the caption
  // is shown as written, and again whenever the action changes (the button takes the icon text
  // first, then this).
  button->setText(action->text());
  connect(action, &QAction::changed, button, [button, action] { button->setText(action->text()); });
  m_actions.append(action);
  m_collapsedButton->menu()->addAction(action);
  if (m_collapsedButton->icon().isNull())
    m_collapsedButton->setIcon(action->icon());
  // A large button or an explicit new column never shares a column that already holds small
  // buttons: after small buttons at rows 0 and 1 of column 0, a large one goes to column 1.
  if ((newColumn || large) && m_row > 0) {
    ++m_column;
    m_row = 0;
  }
  if (large) {
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Spans all kRowsPerColumn rows; m_row stays 0, so the next button starts the following
    // column.
    m_buttons->addWidget(button, 0, m_column, kRowsPerColumn, 1);
    ++m_column;
    return button;
  }
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setIconSize(QSize(16, 16));
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_buttons->addWidget(button, m_row, m_column);
  // Three small buttons fill rows 0 to 2 of a column, and the fourth starts row 0 of the next one.
  if (++m_row == kRowsPerColumn) {
    m_row = 0;
    ++m_column;
  }
  return button;
}

Ribbon::Ribbon(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Ribbon"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // The top row is one toolbar: the application button, the tabs, then the quick-access commands
  // at the right end.
  m_quickAccess = new QToolBar(this);
  m_quickAccess->setObjectName(QStringLiteral("QuickAccessToolbar"));
  m_quickAccess->setIconSize(QSize(16, 16));
  m_quickAccess->setToolButtonStyle(Qt::ToolButtonIconOnly);
  m_quickAccess->setMovable(false);

  m_appButton = new QToolButton(m_quickAccess);
  m_appButton->setObjectName(QStringLiteral("ApplicationButton"));
  m_appButton->setText(QStringLiteral("File"));
  m_appButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  m_appButton->setStyleSheet(QStringLiteral(
      "QToolButton { background: #2b579a; color: white; padding: 3px 14px; border: none; }"
      "QToolButton:hover { background: #3c6bb0; }"));
  connect(m_appButton, &QToolButton::clicked, this, &Ribbon::applicationButtonClicked);
  m_quickAccess->addWidget(m_appButton);

  m_tabs = new QTabBar(m_quickAccess);
  m_tabs->setObjectName(QStringLiteral("RibbonTabs"));
  // Tabs keep their natural width inside the toolbar instead of stretching.
  m_tabs->setDrawBase(false);
  m_tabs->setExpanding(false);
  m_quickAccess->addWidget(m_tabs);
  // Expanding spacer: actions that addQuickAccess appends later land after it, at the right end.
  auto *spacer = new QWidget(m_quickAccess);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  m_quickAccess->addWidget(spacer);
  layout->addWidget(m_quickAccess);

  m_pages = new QStackedWidget(this);
  m_pages->setObjectName(QStringLiteral("RibbonPages"));
  layout->addWidget(m_pages);

  auto *line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);

  // Pages are appended together with their tabs, so a tab's index is also its page's index.
  connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
    m_pages->setCurrentIndex(index);
    Q_EMIT currentChanged(index);
  });
}

// Returns the row widget, whose layout holds only a closing stretch until groups are added.
QWidget *Ribbon::addTab(const QString &caption, const QString &objectName) {
  // A window narrower than the groups scrolls them sideways instead of squeezing the captions.
  auto *scroll = new QScrollArea(m_pages);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *row = new QWidget(scroll);
  row->setObjectName(objectName);
  auto *rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->setSpacing(0);
  rowLayout->addStretch(1);
  scroll->setWidget(row);
  m_pages->addWidget(scroll);
  const bool first = m_tabs->count() == 0;
  m_tabs->addTab(caption);
  if (first) m_pages->setCurrentIndex(0);
  return row;
}

// tab must index a page made by addTab; any other widget breaks the casts to scroll area and box
// layout.
RibbonGroup *Ribbon::addGroup(int tab, const QString &caption, const QString &objectName) {
  auto *scroll = static_cast<QScrollArea *>(m_pages->widget(tab));
  QWidget *row = scroll->widget();
  auto *rowLayout = static_cast<QHBoxLayout *>(row->layout());
  auto *group = new RibbonGroup(caption, row);
  group->setObjectName(objectName);
  // Groups go before the closing stretch, each followed by a thin separator.
  const int at = rowLayout->count() - 1;
  rowLayout->insertWidget(at, group);
  auto *separator = new QFrame(row);
  separator->setFrameShape(QFrame::VLine);
  separator->setFrameShadow(QFrame::Sunken);
  rowLayout->insertWidget(at + 1, separator);
  return group;
}

// Returns null when the toolbar holds no tool button for the action.
QToolButton *Ribbon::addQuickAccess(const QString &objectName, QAction *action) {
  m_quickAccess->addAction(action);
  auto *button = qobject_cast<QToolButton *>(m_quickAccess->widgetForAction(action));
  if (button) button->setObjectName(objectName);
  return button;
}

void Ribbon::showEvent(QShowEvent *event) {
  // The group row keeps its full height (three buttons and the captions, plus room for the
  // sideways scroll bar); the pages below take what is left of the window.
  int height = 0;
  for (int i = 0; i < m_pages->count(); ++i) {
    auto *scroll = static_cast<QScrollArea *>(m_pages->widget(i));
    // Sizes are final only once the style has polished the buttons.
    scroll->widget()->ensurePolished();
    scroll->widget()->layout()->invalidate();
    // With a row hinting 90 px and a 12 px scroll bar this gives 102; fixing that on the stack
    // keeps the ribbon's height the same for every tab.
    height = std::max(height, scroll->widget()->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
  }
  m_pages->setFixedHeight(height);
  QWidget::showEvent(event);
}

// The base handler runs first so that width() already holds the new width when the groups are
// fitted.
void Ribbon::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  fitGroups();
}

// Fits every page, not just the current one, so a tab switched to later is already fitted to the
// width.
void Ribbon::fitGroups() {
  const int available = width();
  for (int i = 0; i < m_pages->count(); ++i) {
    auto *scroll = static_cast<QScrollArea *>(m_pages->widget(i));
    QWidget *row = scroll->widget();
    const QList<RibbonGroup *> groups = row->findChildren<RibbonGroup *>(QString(), Qt::FindDirectChildrenOnly);
    int separators = 0;
    // Direct children only: the groups' own labels, which are QFrames too, are not counted.
    for (const QFrame *separator : row->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly))
      separators += separator->sizeHint().width();
    int total = separators;
    for (const RibbonGroup *group : groups)
      total += group->expandedWidth();
    // From the right: the first groups keep their buttons longest.
    qsizetype collapsed = groups.size();
    // Available 600, groups of 300, 250 and 200 plus 6 of separators: total 756; collapsing the
    // last to 60 gives 616, still too wide, and then the middle to 60 gives 426, so groups 1 and 2
    // collapse.
    while (total > available && collapsed > 0) {
      --collapsed;
      total += groups[collapsed]->collapsedWidth() - groups[collapsed]->expandedWidth();
    }
    // Every group is set each time, so widening the window expands groups again.
    for (qsizetype g = 0; g < groups.size(); ++g)
      groups[g]->setCollapsed(g >= collapsed);
  }
}

int Ribbon::currentIndex() const { return m_tabs->currentIndex(); }
// Goes through the tab bar so that its currentChanged connection switches the page and emits the
// ribbon's signal.
void Ribbon::setCurrentIndex(int index) { m_tabs->setCurrentIndex(index); }

}  // namespace lexiscribe::app
