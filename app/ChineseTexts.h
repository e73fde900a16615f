#pragma once

class QCoreApplication;

// The Chinese of everything that is not drawn: the zh_CN locale for dates and numbers and Qt's
// own Chinese texts. A text command needs only this; the windows add their fonts on top
// (ChineseInterface).
namespace ChineseTexts {

// Call first in main, before the application object exists: Qt's own parts that format by the
// machine's locale (the file dialog's dates) use Chinese on a machine in the C locale too.
void useChineseSystemLocale();
// Call once, right after the application object exists. Returns false when Qt's Chinese
// translation is not installed (English stays then).
bool install(QCoreApplication& app);

} // namespace ChineseTexts
