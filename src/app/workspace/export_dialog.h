#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace lexiscribe::app {

// The custom-export dialog "Export to file": an optional reference list (a text file of headwords)
// and whether its words are the ones exported ("Include") or the ones left out ("Exclude"). Made on
// first use and kept, so it shows the values of its last use.
class TfrmExportEx : public QDialog {
  Q_OBJECT
public:
  explicit TfrmExportEx(QWidget *parent = nullptr);

  struct Answer {
    bool confirmed = false;
    bool useRefList = false;
    QString refListPath;
    bool includeListed = true;
  };
  // Shows the dialog modally; the last three are read from the controls whatever the answer.
  Answer ask();

  QGroupBox *cxgrpReferenceList() const { return m_group; }
  QLineEdit *cxbtnedCompareList() const { return m_path; }
  QRadioButton *cxrbtnInclude() const { return m_include; }
  QRadioButton *cxrbtnExclude() const { return m_exclude; }

private:
  void browse();

  QGroupBox *m_group;
  QLineEdit *m_path;
  QToolButton *m_browse;
  QRadioButton *m_include;
  QRadioButton *m_exclude;
};

}  // namespace lexiscribe::app
