#pragma once

class QCoreApplication;

// The interface speaks Chinese whatever the machine's locale: Qt's own Chinese texts for the
// standard buttons and dialogs, the zh_CN locale for dates and numbers, and the Song-style
// font for 宋体 and the other Windows families that windows and layouts name. The locale comes
// first, in main: ChineseTexts::useChineseSystemLocale().
namespace ChineseInterface {

// Call once, right after the application object exists and before any window or page is
// made. Returns false when Qt's Chinese translation is not installed (English stays then).
bool install(QCoreApplication& app);

} // namespace ChineseInterface
