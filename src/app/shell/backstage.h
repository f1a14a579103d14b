#pragma once

#include <QWidget>

class QAction;

namespace lexiscribe::app {

// The page the application button "File" opens over the window: a column with "Back", "About" and
// "E&xit", and the "About" text beside it. Esc or "Back" returns to the ribbon.
class Backstage : public QWidget {
  Q_OBJECT
public:
  Backstage(QAction *exitAction, QWidget *parent = nullptr);

Q_SIGNALS:
  void backRequested();

protected:
  void keyPressEvent(QKeyEvent *event) override;
};

}  // namespace lexiscribe::app
