#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "editor/editor_options.h"

namespace lexiscribe::app {

class TEditorFrame;
class TSettingsTable;

// The hidden template editor of the main window: the editor options that every editor view copies.
// The settings file's section "TemplateEditor" reaches them through settingsTable(); registered
// frames take the options when they register and again whenever apply() runs.
class TTemplateEditor : public QObject {
  Q_OBJECT
public:
  // The value names the settings file uses.
  enum ReplaceMode { rmInsert, rmOverwrite };
  Q_ENUM(ReplaceMode)
  enum TabMode { tmTabChar, tmSpaces };
  Q_ENUM(TabMode)
  // The options that have a counterpart in our editor; the others are accepted and change nothing.
  enum EditorOption {
    soAutoIndentMode = 0x1,
    soBackUnindent = 0x2,
    soDrawCurLineFocus = 0x4,
    soOverwriteBlocks = 0x8,
    soEnableBlockSel = 0x10,
    soHideSelection = 0x20,
    soHideDynamic = 0x40,
    soGroupUndo = 0x80,
    soDragText = 0x100,
    soCallapseEmptyLines = 0x200,
  };
  Q_DECLARE_FLAGS(EditorOptions, EditorOption)
  Q_FLAG(EditorOptions)
  // A font's "Style" and "Pitch".
  enum FontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
  Q_DECLARE_FLAGS(FontStyles, FontStyle)
  Q_FLAG(FontStyles)
  enum FontPitch { fpDefault, fpFixed, fpVariable };
  Q_ENUM(FontPitch)

  static QString sectionName() { return QStringLiteral("TemplateEditor"); }

  explicit TTemplateEditor(QObject *parent = nullptr);

  const TEditorOptions &options() const { return m_options; }
  // The section's keys, in the order they are read, each setting these options.
  TSettingsTable settingsTable();
  // Registers a frame: it takes the options now and at every apply(). Frames unregister by dying.
  void registerFrame(TEditorFrame *frame);
  // Copies the options into every registered frame.
  void apply();

  EditorOptions editorFlags() const;
  void setEditorFlags(EditorOptions flags);

private:
  TEditorOptions m_options;
  EditorOptions m_otherFlags;  // accepted options without a counterpart, kept so they read back
  QList<QPointer<TEditorFrame>> m_frames;
};

}  // namespace lexiscribe::app

Q_DECLARE_OPERATORS_FOR_FLAGS(lexiscribe::app::TTemplateEditor::EditorOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(lexiscribe::app::TTemplateEditor::FontStyles)
