#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace lexiscribe::app {

// The one question before a resource export replaces files: "Count files ... already exist in
// Folder" with Yes (replace them), No (keep them, write only the missing ones) and Cancel (export
// nothing). Returns whether to keep the existing files, or nullopt when cancelled.
std::optional<bool> askReplaceExisting(QWidget *parent, const QString &folder, std::int64_t count);

}  // namespace lexiscribe::app
