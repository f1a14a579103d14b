#pragma once

#include <QList>
#include <QSet>
#include <QStringList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "readers/registration.h"

class QKeyEvent;
class QLabel;
class QSplitter;
class QTabWidget;

namespace lexiscribe {
class TPageResources;
}

namespace lexiscribe::app {

class TDict;
class EntryFindPanel;
class RegistrationStore;

// The combine wizard's side of the dictionary tabs. The wizard sets them once it exists; until
// then they are empty and nothing is offered. The wizard gets file names, never a tab's reader.
struct CombineHooks {
  std::function<void(const QString &fileName)> add;     // AddToCombineList: an .mdx or source text opened
  std::function<void(const QString &fileName)> remove;  // its tab closed: remove the first entry equal
                                                        // to it without regard to letter case
  std::function<void()> update;                         // UpdateCombineWizard
};

// The MDict page: one tab of `cxPCMDict` per open dictionary, each holding a TDict named "FDict"
// plus a number that is never reused in a run. The tabs are the list of open dictionaries.
class DictionaryWorkspace : public QWidget {
  Q_OBJECT
public:
  explicit DictionaryWorkspace(QWidget *parent = nullptr);
  ~DictionaryWorkspace() override;

  // Opens Path in a new tab, or activates the tab that already shows it (the path compared exactly)
  // and returns false. The file loads on a worker thread after this returns; a failure is shown in a
  // message box when ReportErrors is set (dropped files are skipped silently), and the tab stays so
  // the user sees what was tried. When the dictionary has opened, the style sheets of its companion
  // resource file are written into the page folder and the combine wizard is told.
  bool OpenDictionaryTab(const QString &path, bool reportErrors = true);
  // The "Open" command: asks for a file and opens it.
  void openCommand();
  // Closes the tab at Index (its view, its reader and its running job go with it).
  void closeTab(int index);

  TDict *currentDict() const;
  QList<TDict *> dicts() const;
  // Whether the tab's dictionary has opened (it may be busy with a filter or an export now).
  bool hasOpened(const TDict *dict) const { return m_opened.contains(dict); }
  // The files of the tabs whose dictionaries have opened, in tab order (what a session keeps).
  QStringList openedFiles() const;

  // The width of the headword list: every tab's list takes it when made; the last width the user gave
  // a list (by its splitter) is what listWidth returns.
  int listWidth() const { return m_listWidth; }
  void setListWidth(int width);
  QTabWidget *tabs() const { return m_tabs; }
  // The "Find in entries" results under the tabs (hidden until a search).
  EntryFindPanel *findPanel() const { return m_find; }

  void setCombineHooks(CombineHooks hooks);
  // Offers a view's dictionary to the combine wizard: .mdx and source texts only.
  void AddToCombineList(const TDict &dict);
  void UpdateCombineWizard();

  // Where registrations of locked dictionaries are remembered; the desktop keyring unless set.
  void setRegistrationStore(std::shared_ptr<RegistrationStore> store);
  RegistrationStore &registrationStore();
  // What opens a second reader of File (compared by absolute path): the registration of its open
  // tab, else a remembered one, else none.
  TRegistration registrationFor(const QString &file);
  // The opened page resources of the tab showing this file (null when no opened tab does).
  std::shared_ptr<TPageResources> resourcesFor(const QString &file) const;

Q_SIGNALS:
  // A dictionary tab has finished opening (ok) or failed; error is what went wrong, if anything.
  void dictionaryOpened(TDict *dict, bool ok, const QString &error);
  // The active tab changed, a tab came or went, or a tab's job started or ended.
  void stateChanged();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  bool event(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void updateHint();
  void updateCaptions();
  struct UnlockState;
  // A tab's open failed for want of the owner's registration: a remembered one is tried first, then
  // the user is asked until the dictionary opens or the user cancels (which closes the tab).
  void unlock(TDict *dict, const std::shared_ptr<UnlockState> &state, const QString &error, bool reportErrors);

  void watchListWidth(TDict *dict);

  QTabWidget *m_tabs;
  QSplitter *m_split;
  EntryFindPanel *m_find;
  QSet<const TDict *> m_opened;
  int m_listWidth = 0;  // 0: the view's own default
  QLabel *m_hint;
  int m_viewCounter = 0;  // "FDict" numbers: one counter for the run
  CombineHooks m_combine;
  std::shared_ptr<RegistrationStore> m_registrations;
};

}  // namespace lexiscribe::app
