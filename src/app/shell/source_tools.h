#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

#include "checking/source_check.h"
#include "shell/build_dialog.h"

class QWidget;

namespace lexiscribe::app {

class EditorPage;
class MainActions;
class SessionState;
class TEditorFrame;
class TProblemsPanel;

// Making a dictionary from the Editor page: "Check" (F7) runs the source checker over the current
// document into the Problems panel, F8 / Shift+F8 go through its problems, "Build" saves the text,
// checks it (errors stop the build, warnings are asked about once) and packs it into an .mdx (and
// its resource folder into NAME.mdd) on the panel's worker, then offers the result on the MDict tab.
// The build settings are kept per text (its absolute path) in the session state file.
class TSourceTools : public QObject {
  Q_OBJECT
public:
  // openInMDict shows a built dictionary on the MDict tab (reopening a tab that shows it).
  TSourceTools(EditorPage &page, TProblemsPanel &panel, MainActions &actions, QWidget *window,
               std::function<void(const QString &)> openInMDict);

  // Where the settings are kept from now on (null: for this run only).
  void setStore(SessionState *store) { m_store = store; }

  void checkCurrent();
  // Builds the current text; with askSettings (or when the text has no settings yet) the dialog
  // comes first.
  void build(bool askSettings);

  // The settings kept for a text (absolute path), or none.
  bool settingsFor(const QString &textPath, TBuildSettings &settings) const;
  void rememberSettings(const QString &textPath, const TBuildSettings &settings);
  // The first settings of a text: NAME.mdx beside it, the title and description of NAME_header.ini and
  // the style sheet NAME_style.txt when an export left them there.
  static TBuildSettings defaultSettings(const QString &textPath, const QString &documentEncoding);
  // What a check of the text is given: the .mdd with its base name beside it, the resource folder of
  // its build settings, its own folder.
  TCheckOptions checkOptions(const QString &textPath) const;

private:
  void pack(const QString &textPath, const TBuildSettings &settings, std::uint64_t entries);

  EditorPage &m_page;
  TProblemsPanel &m_panel;
  QWidget *m_window;
  std::function<void(const QString &)> m_openInMDict;
  SessionState *m_store = nullptr;
  QHash<QString, TBuildSettings> m_settings;  // of this run, when there is no store
};

}  // namespace lexiscribe::app
