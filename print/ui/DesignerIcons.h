#pragma once

#include <QIcon>
#include <QString>

// Tool bar icons of the print windows: the desktop's icon theme (Adwaita from Debian when no
// theme is set) for the common actions, small drawn pictures for the designer's own tools.
namespace DesignerIcons {

// A theme icon such as "edit-undo".
QIcon themed(const QString& name);

enum class Tool {
    Line,
    Rectangle,
    AlignLeft,
    AlignRight,
    AlignTop,
    AlignBottom,
    SameWidth,
    SameHeight,
    Grid
};
QIcon tool(Tool tool);

} // namespace DesignerIcons
