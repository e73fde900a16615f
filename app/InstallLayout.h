#pragma once

#include <QString>

// Where the program's own files are: beside the program in a build or an unpacked copy, or in
// share/fapiao beside bin/ when installed from the package.
namespace InstallLayout {

// True when the program runs from an installed bin/ folder with its share/fapiao.
bool isInstalled(const QString& programFolder);
// The help document, or an empty text when there is none.
QString helpDocument(const QString& programFolder);

} // namespace InstallLayout
