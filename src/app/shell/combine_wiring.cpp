/*
 * Builds the combine wizard and links it to the dictionary workspace in both directions. The
 * wizard asks the workspace for a file's registration and resources, and the workspace calls three
 * hooks to add a file, remove a file and refresh the wizard. Each side holds the other only
 * through a QPointer, so each callback checks that its target still exists. Tabs whose
 * dictionaries have already opened are offered straight away.
 */
#include "shell/combine_wiring.h"

#include <QPointer>

#include "browser/dict.h"
#include "workspace/dictionary_workspace.h"

namespace lexiscribe::app {

TfrmUnite *createCombineWizard(DictionaryWorkspace &workspace, TfrmUnite::ProgressSource progress, QWidget *parent) {
  // The wizard may outlive the workspace. Once the workspace is gone, the lookups answer with an
  // empty TRegistration and a null resources pointer instead of touching a deleted object.
  QPointer<DictionaryWorkspace> tabs(&workspace);
  auto *wizard = new TfrmUnite(std::move(progress), parent);
  wizard->setRegistrationLookup([tabs](const QString &fileName) {
    return tabs ? tabs->registrationFor(fileName) : TRegistration{};
  });
  wizard->setResourcesLookup([tabs](const QString &fileName) {
    return tabs ? tabs->resourcesFor(fileName) : nullptr;
  });
  // The same guard works the other way: the workspace keeps these hooks, and they do nothing once
  // the wizard has been deleted.
  QPointer<TfrmUnite> unite(wizard);
  workspace.setCombineHooks({[unite](const QString &fileName) {
                               if (unite) unite->AddToCombineList(fileName);
                             },
                             [unite](const QString &fileName) {
                               if (unite) unite->RemoveFromCombineList(fileName);
                             },
                             [unite] {
                               if (unite) unite->UpdateCombineWizard();
                             }});
  // Every tab whose dictionary has opened, busy or not (a tab being filtered is one).
  for (TDict *dict : workspace.dicts())
    if (workspace.hasOpened(dict)) workspace.AddToCombineList(*dict);
  // Tabs that open later come in through the add hook; the caller is left to show or place the
  // wizard.
  return wizard;
}

}  // namespace lexiscribe::app
