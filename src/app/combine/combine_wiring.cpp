/*
 * Builds the combine wizard and ties it to the workspace in both directions. The wizard looks up
 * readers and registrations by file name, while the workspace reports added, removed and updated
 * files through hooks. Both sides hold QPointers, so a callback that runs after the other side is
 * deleted does nothing.
 */
#include "combine/combine_wiring.h"

#include <QPointer>

#include "browser/dict.h"
#include "workspace/dictionary_workspace.h"

namespace lexiscribe::app {

TfrmUnite *createCombineWizard(DictionaryWorkspace &workspace, TfrmUnite::ProgressSource progress, QWidget *parent) {
  QPointer<DictionaryWorkspace> tabs(&workspace);
  auto readers = [tabs](const QString &fileName) -> std::shared_ptr<TCustomMDict> {
    if (!tabs) return nullptr;
    for (TDict *dict : tabs->dicts())
      if (dict->fileName() == fileName) return dict->isReady() && !dict->isBusy() ? dict->Reader() : nullptr;
    return nullptr;
  };
  auto *wizard = new TfrmUnite(std::move(readers), std::move(progress), parent);
  wizard->setRegistrationLookup([tabs](const QString &fileName) {
    return tabs ? tabs->registrationFor(fileName) : TRegistration{};
  });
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
  // Dictionaries that are already open and ready are listed now; later ones arrive through the
  // hooks.
  for (TDict *dict : workspace.dicts())
    if (dict->isReady()) workspace.AddToCombineList(*dict);
  return wizard;
}

}  // namespace lexiscribe::app
