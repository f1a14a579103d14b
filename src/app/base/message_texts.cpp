#include "base/message_texts.h"

#include <QWidget>

namespace lexiscribe::app {

TMessageTexts::TMessageTexts(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("MessageTexts")); }

const TMessageTexts &TMessageTexts::of(const QWidget *widget) {
  // Up through every parent, not only to the widget's window: dialogs and document windows are
  // windows of their own below the main window.
  for (const QWidget *w = widget; w; w = w->parentWidget())
    if (const auto *texts = w->findChild<TMessageTexts *>(QString(), Qt::FindDirectChildrenOnly)) return *texts;
  // Never changed: no language file reaches an object outside every window.
  static const TMessageTexts builtIn;
  return builtIn;
}

}  // namespace lexiscribe::app
