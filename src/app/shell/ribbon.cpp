#include "shell/ribbon.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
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
constexpr int kRowsPerColumn = 3;
}

RibbonGroup::RibbonGroup(const QString &caption, QWidget *parent) : QWidget(parent) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 0);
  layout->setSpacing(0);
  m_buttons = new QGridLayout;
  m_buttons->setSpacing(0);
  m_buttons->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addLayout(m_buttons, 1);
  m_caption = new QLabel(caption, this);
  m_caption->setObjectName(QStringLiteral("GroupCaption"));
  m_caption->setAlignment(Qt::AlignCenter);
  m_caption->setEnabled(false);  // drawn in the muted text colour
  layout->addWidget(m_caption);
}

QString RibbonGroup::caption() const { return m_caption->text(); }
void RibbonGroup::setCaption(const QString &caption) { m_caption->setText(caption); }

QStringList Ribbon::tabCaptions() const {
  QStringList captions;
  for (int i = 0; i < m_tabs->count(); ++i) captions.append(m_tabs->tabText(i));
  return captions;
}

void Ribbon::setTabCaptions(const QStringList &captions) {
  for (int i = 0; i < m_tabs->count() && i < captions.size(); ++i) m_tabs->setTabText(i, captions.at(i));
}

QToolButton *RibbonGroup::addButton(const QString &objectName, QAction *action, bool large, bool newColumn) {
  auto *button = new QToolButton(this);
  button->setObjectName(objectName);
  button->setDefaultAction(action);
  button->setAutoRaise(true);
  if ((newColumn || large) && m_row > 0) {
    ++m_column;
    m_row = 0;
  }
  if (large) {
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_buttons->addWidget(button, 0, m_column, kRowsPerColumn, 1);
    ++m_column;
    return button;
  }
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setIconSize(QSize(16, 16));
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_buttons->addWidget(button, m_row, m_column);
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
  m_tabs->setDrawBase(false);
  m_tabs->setExpanding(false);
  m_quickAccess->addWidget(m_tabs);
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

  connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
    m_pages->setCurrentIndex(index);
    Q_EMIT currentChanged(index);
  });
}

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
    height = std::max(height, scroll->widget()->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
  }
  m_pages->setFixedHeight(height);
  QWidget::showEvent(event);
}

int Ribbon::currentIndex() const { return m_tabs->currentIndex(); }
void Ribbon::setCurrentIndex(int index) { m_tabs->setCurrentIndex(index); }

}  // namespace lexiscribe::app
