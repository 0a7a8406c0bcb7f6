// The common save dialog of Save As Metafile.
#pragma once
#include <optional>
#include <string>

#include "workbench/metafile_export.h"

class QWidget;

// Shows the save dialog that d describes; the chosen path, or nothing on
// cancel.
std::optional<std::string> AskMetafilePath(QWidget* parent, const MetafileSaveDialog& d);
