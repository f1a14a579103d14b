#pragma once

#include <QStringList>
#include <QWidget>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QToolButton;

namespace lexiscribe::app {

// One captioned group of a ribbon tab: buttons in columns of up to three small buttons, or one large
// button filling a column.
class RibbonGroup : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ caption WRITE setCaption)
public:
  RibbonGroup(const QString &caption, QWidget *parent);
  QString caption() const;
  void setCaption(const QString &caption);
  // Adds a button bound to `action`, named `objectName`. `newColumn` starts a fresh column. The
  // button shows the action's caption as written, "..." included, "&" marking its access key.
  QToolButton *addButton(const QString &objectName, QAction *action, bool large = false, bool newColumn = false);

  // A collapsed group shows one button named after the group whose menu holds the group's
  // commands, so that a narrow window still reaches every group without scrolling.
  void setCollapsed(bool collapsed);
  bool isCollapsed() const;
  // Widths of the group laid out in full and collapsed.
  int expandedWidth() const;
  int collapsedWidth() const;

private:
  QWidget *m_body;
  QGridLayout *m_buttons;
  QToolButton *m_collapsedButton;
  QLabel *m_caption;
  QList<QAction *> m_actions;
  int m_column = 0;
  int m_row = 0;
};

// Our own small ribbon: the application button "File", the tabs, the quick-access toolbar on the
// same row, and below them the groups of the selected tab.
class Ribbon : public QWidget {
  Q_OBJECT
  // The captions of the tabs, in order (the interface-language files set them as one list).
  Q_PROPERTY(QStringList TabCaptions READ tabCaptions WRITE setTabCaptions)
public:
  explicit Ribbon(QWidget *parent = nullptr);

  // Adds a tab and returns the row its groups go into.
  QWidget *addTab(const QString &caption, const QString &objectName);
  RibbonGroup *addGroup(int tab, const QString &caption, const QString &objectName);
  QToolButton *addQuickAccess(const QString &objectName, QAction *action);

  QStringList tabCaptions() const;
  void setTabCaptions(const QStringList &captions);
  int currentIndex() const;
  void setCurrentIndex(int index);
  QToolButton *applicationButton() const { return m_appButton; }
  QTabBar *tabBar() const { return m_tabs; }

Q_SIGNALS:
  void currentChanged(int index);
  void applicationButtonClicked();

protected:
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  // Collapses groups from the right until every group of every tab fits the ribbon's width.
  void fitGroups();

  QToolButton *m_appButton;
  QTabBar *m_tabs;
  QToolBar *m_quickAccess;
  QStackedWidget *m_pages;
};

}  // namespace lexiscribe::app
