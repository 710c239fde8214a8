#pragma once
#include <QIcon>

// The File toolbar's button images, drawn here so that they are the
// program's own.
enum class FileIcon { New, Open, Save, SaveAs, Close };

QIcon DrawFileIcon(FileIcon kind);
