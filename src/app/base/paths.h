#pragma once

#include <QFile>
#include <QString>
#include <filesystem>

namespace lexiscribe::app {

// The one bridge between Qt's file names and the core's paths. File names are bytes on Linux: Qt
// holds them as text decoded with the locale's codec (UTF-8), so the bytes go through QFile's
// encodeName/decodeName both ways.
inline std::filesystem::path toPath(const QString &path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

inline QString toQString(const std::filesystem::path &path) { return QFile::decodeName(path.native().c_str()); }

}  // namespace lexiscribe::app
