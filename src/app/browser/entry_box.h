#pragma once

#include <QLineEdit>

namespace lexiscribe::app {

// The entry box of a dictionary view: a one-line box whose selection stays, and stays visible, when
// the box loses the focus (a plain QLineEdit drops it), so the typed word stays marked while the
// user moves through the list.
class TEntryBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit TEntryBox(QWidget *parent = nullptr);

 protected:
  void focusOutEvent(QFocusEvent *event) override;
};

}  // namespace lexiscribe::app
