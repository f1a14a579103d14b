#pragma once

#include <QPixmap>
#include <QString>

class QsciScintilla;

namespace lexiscribe::app::gutter {

// Margins of a view: line numbers, symbols (bookmarks, sync ranges, user ranges), fold buttons.
inline constexpr int kNumberMargin = 0;
inline constexpr int kSymbolMargin = 1;
inline constexpr int kFoldMargin = 2;

// Marker numbers. Markers belong to the shared text, so each view shows only its own through the
// margin masks: bookmarks 0-9 of the lower view are markers 0-9, every bookmark of the upper view is
// marker kUpperBookmark.
inline constexpr int kUpperBookmark = 10;
inline constexpr int kCreateSyncRange = 11;
inline constexpr int kRemoveSyncRange = 12;
inline constexpr int kRangeAnchor = 13;      // invisible: tracks the first and last line of a user range
inline constexpr int kRangeExpanded = 14;
inline constexpr int kRangeCollapsed = 15;
inline constexpr int kRangeHighlight = 16;   // line background
inline constexpr int kRangeLine = 17;        // a line under a text line
// A line with a problem the source check found: markers 18-20, a note's lowest, so that an error's
// image is drawn over the others of its line (problemMarker).
inline constexpr int kProblemMarker = 18;
// The marker of a severity (0 error, 1 warning, 2 note).
inline constexpr int problemMarker(int severity) { return kProblemMarker + 2 - severity; }

// Indicators (container range 8 and up); these too belong to the shared text.
inline constexpr int kSpellIndicator = 8;
inline constexpr int kLinkIndicator = 9;
inline constexpr int kLinkTextIndicator = 10;
inline constexpr int kSyncRangeIndicator = 11;  // value = the range's id
inline constexpr int kSyncWordIndicator = 12;
inline constexpr int kSkippedIndicator = 13;    // hidden: text a jump left unstyled (TSourceTextLexer)
// The spot of a problem the source check found: error, warning, note (kProblemIndicator + severity);
// value = the problem's number + 1.
inline constexpr int kProblemIndicator = 14;

// Image of bookmark n (0-9): a small flag with its number.
QPixmap bookmarkPixmap(int n);
// Images of the sync-range gutter objects.
QPixmap createSyncRangePixmap();
QPixmap removeSyncRangePixmap();
// Image of a problem's severity (0 error, 1 warning, 2 note), for the margin and the problem list.
QPixmap problemPixmap(int severity);

// Text of the lower view's line-number margin for the 0-based line: the number on every tenth line,
// on a line where a folded block begins and on the caret's line; "-" on every fifth; "." otherwise.
QString lineNumberString(int line, bool caretLine, bool foldedHeader);

// Defines the markers, margins and indicators of a view. lower: the main view, with the sparse line
// numbers, bookmark images and sync ranges; otherwise plain line numbers and one bookmark image.
void setUpMargins(QsciScintilla *view, bool lower);

}  // namespace lexiscribe::app::gutter
