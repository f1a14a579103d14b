#pragma once

#include "combine/unite_wizard.h"

namespace lexiscribe::app {

class DictionaryWorkspace;

// Makes the combine wizard for the main window and ties it to the dictionary tabs: every tab already
// open is offered to its file list, later tabs are offered when they have opened and removed when they
// close.
TfrmUnite *createCombineWizard(DictionaryWorkspace &workspace, TfrmUnite::ProgressSource progress, QWidget *parent);

}  // namespace lexiscribe::app
