#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace lexiscribe::app {

// One line of a language file that sets something: "Class.path=value" on line `number` (from 1).
struct TLanguageLine {
  int number = 0;
  QString className;
  QString path;
  QString value;
};

// An interface-language file (*.lng). Its first line may be a decimal number, the character set of
// the fonts in other programs' files; Qt draws every script from Unicode, so it is read and not used.
// Every other line that begins with a letter or "_" and has the form "Class.path=value" sets that
// property (see resolvePropertyPath; the first name below the object selects a child by objectName)
// of every object of that class (the name without namespace, letter case ignored); a value for a
// list property is split at "|". Lines that cannot be applied are skipped.
class TLanguageFile {
public:
  // Reads path (UTF-8). Throws lexiscribe::Error naming the file when it cannot be read.
  static TLanguageFile read(const QString &path);
  static TLanguageFile fromText(const QByteArray &text);

  // The language's name as the menu shows it: the file name up to its first dot (the whole name when
  // the dot comes first).
  static QString nameOf(const QString &path);

  int charset() const { return m_charset; }
  // The lines that set something, in file order.
  const QList<TLanguageLine> &lines() const { return m_lines; }
  bool namesClass(const QObject *object) const;
  // Applies line to object when object is of the line's class; false when it reaches nothing there.
  static bool applyLine(QObject *object, const TLanguageLine &line);
  // Applies the lines of object's class to object; returns how many took effect.
  int applyToObject(QObject *object) const;
  // Applies to root and every object below it whose class the file names. A line of root's own
  // class that reaches nothing in it (an object renamed, or misspelt in the file) is logged.
  int applyTo(QObject *root) const;

private:
  QString m_path;  // empty when read from text
  int m_charset = -1;
  QList<TLanguageLine> m_lines;
  QHash<QString, QList<qsizetype>> m_byClass;  // class (case-folded) -> indexes into m_lines
};

// Keeps one language applied: to the window now, and to every widget of a named class when it is
// made later (dialogs, editor frames), by watching the application's polish events. A menu made
// later has its owner's lines applied again, so commands made with it are translated too.
class TLocalizer : public QObject {
  Q_OBJECT
public:
  explicit TLocalizer(QObject *parent = nullptr);
  ~TLocalizer() override;

  // Applies file to root now and to named widgets made from now on.
  void setLanguage(TLanguageFile file, QObject *root);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  TLanguageFile m_file;
  bool m_active = false;
};

}  // namespace lexiscribe::app
