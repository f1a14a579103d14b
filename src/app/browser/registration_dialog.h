#pragma once

#include <QDialog>

#include "readers/registration.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lexiscribe::app {

// Asks for what opens a dictionary locked to its owner: the owner's user id (an e-mail address or a
// device id, as the dictionary's header says) and the registration code (32 hexadecimal digits,
// masked unless "Show code" is ticked). When the code is already known (a .key file beside the
// dictionary, or the header's RegCode) only the user id is asked.
class RegistrationDialog : public QDialog {
  Q_OBJECT
public:
  struct Request {
    QString fileName;        // shown in the text
    bool deviceId = false;   // the dictionary is registered by device id, not by e-mail address
    bool codeKnown = false;  // only the user id is asked
    bool lastingStore = true;  // "Remember" keeps the code beyond this session
    QString error;           // why the last try failed (empty on the first)
    TRegistration previous;  // the last try's values, shown again
  };

  explicit RegistrationDialog(const Request &request, QWidget *parent = nullptr);

  TRegistration registration() const;
  bool rememberChecked() const;

private:
  void updateOk();

  bool m_codeKnown;
  QLineEdit *m_user;
  QLineEdit *m_code;
  QCheckBox *m_show;
  QCheckBox *m_remember;
  QPushButton *m_ok;
};

}  // namespace lexiscribe::app
