#pragma once

#include <QIcon>
#include <QString>

namespace lexiscribe::app {

// The icon of a freedesktop name from the desktop's theme, else the copy bundled with the program,
// so a bare machine without an icon theme still shows every icon.
QIcon themedIcon(const QString &name);

// The program's own icon (window icon, .desktop file).
QIcon applicationIcon();

}  // namespace lexiscribe::app
