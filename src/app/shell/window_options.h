#pragma once

#include <QString>

namespace lexiscribe::app {

class TEditorTools;
class TfrmMain;
class TSettingsTable;

// The settings file's section "SyntAutoReplace1": the main window's own options ("Owner.Language",
// "Owner.MDIView", "Owner.HyperlinkHlt"), the key mapping and the find and replace histories shared by
// all editor views, and the options of the auto-replace list.
QString windowOptionsSection();
TSettingsTable windowOptionsTable(TfrmMain &window, TEditorTools &tools);

}  // namespace lexiscribe::app
