#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lexiscribe::app {

// A text file of sections and keys in the INI convention: "[Section]" lines open a section, "key=value"
// lines follow. Section names and keys are compared without regard to letter case; values are kept
// exactly as written (no quoting, escapes or lists, unlike QSettings, which turns "a, b" into a list).
// Lines that fit neither form are kept as they are and otherwise ignored, so a damaged file still
// yields every entry that can be read, and writing one value back keeps the rest of the file.
class TIniFile {
public:
  TIniFile() = default;
  // Parses text (UTF-8; invalid bytes become U+FFFD and never stop the parse).
  static TIniFile fromText(const QByteArray &text);
  // Reads path; a file that is missing or cannot be read reads as empty.
  static TIniFile read(const QString &path);

  // The value of key in section; nothing when the key is missing. The first occurrence wins.
  std::optional<QString> value(const QString &section, const QString &key) const;
  bool hasSection(const QString &section) const;

  // A key line of a section as the file holds it; `line` counts from 1.
  struct Entry {
    QString key;
    QString value;
    int line = 0;
  };
  // The key lines of section, in file order (a repeated key appears each time).
  std::vector<Entry> entries(const QString &section) const;
  // Sets key in section, adding the section at the end and the key at the end of its section
  // when they are missing.
  void setValue(const QString &section, const QString &key, const QString &value);

  QByteArray toText() const;
  // Writes the file atomically (a temporary file renamed into place); throws lexiscribe::Error
  // naming the file when that fails. The folder is created when it is missing.
  void save(const QString &path) const;

private:
  struct Line {
    QString text;     // the line as read (or as built by setValue)
    QString section;  // the section it belongs to (for a header: its own name)
    QString key;      // for a key line: the key; empty otherwise
    QString value;
    bool header = false;
  };
  std::vector<Line> m_lines;
};

}  // namespace lexiscribe::app
