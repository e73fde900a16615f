#include "ChineseInterface.h"

#include "ChineseTexts.h"
#include "FontSubstitutions.h"

#include <QFont>
#include <QGuiApplication>

namespace ChineseInterface {

bool install(QCoreApplication& app) {
    if (qobject_cast<QGuiApplication*>(&app)) { // a text-only command has no fonts
        installFontSubstitutions();
        // Dialogs, previews and menus are windows of their own and take no font from the main
        // window: 宋体 for all of them, at the desktop's size.
        QFont songti = QGuiApplication::font();
        songti.setFamilies({QStringLiteral("宋体")});
        QGuiApplication::setFont(songti);
    }
    return ChineseTexts::install(app);
}

} // namespace ChineseInterface
