#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QMenu;

namespace lexiscribe::app {

// The page the application button "File" opens over the window: a column with "Back", "About",
// "Language" and "E&xit", and the "About" text beside it. Esc or "Back" returns to the ribbon.
class Backstage : public QWidget {
  Q_OBJECT
public:
  Backstage(QAction *exitAction, QWidget *parent = nullptr);

  // The "Language" menu: one radio item per interface-language file.
  QMenu *languageMenu() const { return m_languages; }

Q_SIGNALS:
  void backRequested();

protected:
  void keyPressEvent(QKeyEvent *event) override;
  // The About text is built when the page shows, in the window's language.
  void showEvent(QShowEvent *event) override;

private:
  QMenu *m_languages;
  QLabel *m_about;
};

}  // namespace lexiscribe::app
