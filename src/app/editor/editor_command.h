#pragma once

namespace lexiscribe::app {

// Commands of the text editor that the main window forwards to the current frame.
enum class EditorCommand {
  Undo, Redo, Cut, Copy, Paste, Clear, DeleteRange, SelectAll, CopyAsRtf,
  Find, SearchAgain, Replace, IncrementalSearch, FindWordNext, FindWordPrior, GotoLine, GotoHeadword,
  ToggleNonPrinted, ToggleWordWrap,
  MakeCollapsible, RangeBottomLine, RangeTopLine, HighlightLines, SyncEdit, Unindent, Indent,
  CodeTemplates, Print, Preview, LexerProperties };

}  // namespace lexiscribe::app
