#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace lexiscribe::app {

// The page the application button "File" opens over the window: a column with "Back", "About",
// "Language" and "E&xit", and the "About" text beside it. Esc or "Back" returns to the ribbon.
class Backstage : public QWidget {
  Q_OBJECT
public:
  Backstage(QAction *exitAction, QWidget *parent = nullptr);

  // The "Language" menu: one radio item per interface-language file.
  QMenu *languageMenu() const { return m_languages; }
  // The "Recent" button; its menu is the window's recent files.
  QToolButton *recentButton() const { return m_recent; }

Q_SIGNALS:
  void backRequested();

protected:
  void keyPressEvent(QKeyEvent *event) override;
  // The About text is built when the page shows, in the window's language.
  void showEvent(QShowEvent *event) override;

private:
  QMenu *m_languages;
  QToolButton *m_recent;
  QLabel *m_about;
};

}  // namespace lexiscribe::app
