#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace lexiscribe::app {

// How a source text is built into a dictionary: the options of the command line's pack, kept for
// each text.
struct TBuildSettings {
  QString output;          // the .mdx file
  QString title;
  QString description;
  QString encoding = QStringLiteral("UTF-8");
  QString styleSheet;      // a file whose text becomes the style sheet (empty: none)
  QString resourceFolder;  // packed into NAME.mdd beside the output (empty: none)
  bool compress = true;
  bool encryptKeyInfo = false;
  bool operator==(const TBuildSettings &) const = default;
};

// The "Build" dialog: the build settings of one source text. "&Build" accepts them to build now,
// "&Save" only keeps them, "&Cancel" leaves everything as it was. A setting that cannot work (an
// output that is no .mdx file, the text itself, a style sheet or folder that is not there) is said
// at once and the dialog stays open.
class TfrmBuild : public QDialog {
  Q_OBJECT
public:
  enum Result { Cancelled = 0, Build = 1, Save = 2 };

  TfrmBuild(const QString &textPath, const TBuildSettings &settings, QWidget *parent = nullptr);
  TBuildSettings settings() const;
  // Why the settings cannot be used, or "" when they can.
  QString fault() const;

  QLineEdit *output() const { return m_output; }
  QLineEdit *title() const { return m_title; }
  QComboBox *encoding() const { return m_encoding; }
  QLineEdit *resourceFolder() const { return m_resources; }

private:
  void finish(Result result);

  QString m_textPath;
  QLineEdit *m_output;
  QLineEdit *m_title;
  QLineEdit *m_description;
  QComboBox *m_encoding;
  QLineEdit *m_styleSheet;
  QCheckBox *m_compress;
  QCheckBox *m_encrypt;
  QLineEdit *m_resources;
};

}  // namespace lexiscribe::app
