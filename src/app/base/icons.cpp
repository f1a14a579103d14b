#include "base/icons.h"

#include <QFile>

static void initResources() { Q_INIT_RESOURCE(lexiscribe); }

namespace lexiscribe::app {

namespace {
// The resources live in a static library, so they are registered explicitly, once.
void ensureResources() {
  static const bool done = (initResources(), true);
  (void)done;
}
}  // namespace

QIcon themedIcon(const QString &name) {
  ensureResources();
  QIcon fallback;
  const QString bundled = QStringLiteral(":/icons/%1.png").arg(name);
  if (QFile::exists(bundled)) fallback.addFile(bundled);
  const QString large = QStringLiteral(":/icons/%1-48.png").arg(name);
  if (QFile::exists(large)) fallback.addFile(large);
  return QIcon::fromTheme(name, fallback);
}

QIcon applicationIcon() {
  ensureResources();
  return QIcon::fromTheme(QStringLiteral("lexiscribe"), QIcon(QStringLiteral(":/lexiscribe.png")));
}

}  // namespace lexiscribe::app
