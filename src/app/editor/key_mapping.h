#pragma once

#include <QHash>
#include <QString>
#include <optional>

class QsciScintilla;

namespace lexiscribe::app {

// The key mapping that all editor views share: editor commands by name with the keys bound to them.
// A command's name is its description in camel case ("Delete current line" is "DeleteCurrentLine").
// Text form: entries "Name=Keys" separated by "|", Keys a key sequence in Qt's portable text
// ("Ctrl+Shift+L"), a second key after "," ("Ctrl+Y,Ctrl+Shift+K"), nothing for no key.
struct TKeyMapping {
  struct Keys {
    int key = 0;
    int alternate = 0;
  };
  QHash<QString, Keys> commands;  // case-folded name -> keys

  // Parses the text form; entries of the wrong form are skipped. Nothing when no entry can be read.
  static std::optional<TKeyMapping> fromString(const QString &text);
  QString toString() const;
  bool isEmpty() const { return commands.isEmpty(); }
  // Binds the keys in view; commands the view does not have and keys it cannot take are skipped.
  void applyTo(QsciScintilla *view) const;
  // The name of a command with this description.
  static QString nameOf(const QString &description);
};

}  // namespace lexiscribe::app
