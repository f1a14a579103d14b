#pragma once

#include <QObject>
#include <QStringList>

namespace lexiscribe::app {

class TEditorTools;

// The automatic replacement list as the settings file reaches it: the object "SyntAutoReplace1" whose
// owner is the main window. Its section "SyntAutoReplace1" also holds the window's own options,
// reached through "Owner.", and the find and replace histories, reached by the dialogs' names.
class TAutoReplaceSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool Enabled READ enabled WRITE setEnabled)
  Q_PROPERTY(QString Separator READ separator WRITE setSeparator)
  Q_PROPERTY(bool IgnoreCase READ ignoreCase WRITE setIgnoreCase)
  Q_PROPERTY(bool MaintainCase READ maintainCase WRITE setMaintainCase)
public:
  // The section of the settings file and its keys, in the order they are read.
  static QString sectionName() { return QStringLiteral("SyntAutoReplace1"); }
  static const QStringList &keys();

  TAutoReplaceSettings(TEditorTools &tools, QObject *owner);

  bool enabled() const;
  void setEnabled(bool on);
  QString separator() const;
  void setSeparator(const QString &text);
  bool ignoreCase() const;
  void setIgnoreCase(bool on);
  bool maintainCase() const;
  void setMaintainCase(bool on);

private:
  TEditorTools &m_tools;
};

// The key mapping of all editor views in its text form ("SyntKeyMapping1.AsString", see TKeyMapping).
class TKeyMappingSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString AsString READ asString WRITE setAsString)
public:
  TKeyMappingSettings(TEditorTools &tools, QObject *owner);
  QString asString() const;
  // A text of which no entry can be read changes nothing.
  void setAsString(const QString &text);

private:
  TEditorTools &m_tools;
};

// The find or the replace dialog's history as a list property ("SyntFindDialog1.History",
// "SyntReplaceDialog1.History").
class THistorySettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList History READ history WRITE setHistory)
public:
  enum class Which { Find, Replace };
  THistorySettings(TEditorTools &tools, Which which, QObject *owner);

  QStringList history() const;
  void setHistory(const QStringList &items);

private:
  TEditorTools &m_tools;
  Which m_which;
};

}  // namespace lexiscribe::app
