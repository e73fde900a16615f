/*
 * Builds the print popup menu, one QAction per entry, each given an object name so it can be found
 * by that name. Layout entries call the print commands, sample entries open a modal window each
 * time they are triggered, and report entries call the functions the caller passes in. Dividers
 * are ordinary entries with no connection. The menu is parented to the given widget, and entries
 * appear in the order build adds them.
 */
#include "PrintMenu.h"

#include "InvoicePrintCommands.h"
#include "Tqd1Form.h"
#include "Tqd2Form.h"
#include "Tqd3Form.h"
#include "Tqd4form.h"

#include <QMenu>

namespace {

QAction* addEntry(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// The divider has no connection, so choosing it runs nothing.
void addDivider(QMenu* menu, const char* name) {
    addEntry(menu, name, PrintMenu::dividerCaption());
}

// Every layout gets a print entry and an adjust entry. The lambdas hold `commands` by reference;
// with `commands` as the context object, the connections are dropped when it is destroyed.
void addLayout(QMenu* menu, InvoicePrintCommands& commands, PrintLayout::Id layout,
               const char* printName, const QString& printCaption, const char* adjustName,
               const QString& adjustCaption) {
    QObject::connect(addEntry(menu, printName, printCaption), &QAction::triggered, &commands,
                     [&commands, layout] { commands.print(layout); });
    QObject::connect(addEntry(menu, adjustName, adjustCaption), &QAction::triggered, &commands,
                     [&commands, layout] { commands.adjust(layout); });
}

// An entry that opens a window of another part of the program, when it is given one.
void addOpener(QMenu* menu, const char* name, const QString& caption, std::function<void()> open) {
    // The function is moved into the lambda, and an empty one is skipped, so a report not supplied
    // still shows an entry that does nothing.
    QObject::connect(addEntry(menu, name, caption), &QAction::triggered, menu,
                     [open = std::move(open)] {
                         if (open)
                             open();
                     });
}

// Each trigger makes a new window on the stack, runs it modally with exec, and destroys it when it
// closes.
template <class Window>
void addSample(QMenu* menu, QWidget* parent, const char* name, const QString& caption) {
    QObject::connect(addEntry(menu, name, caption), &QAction::triggered, menu, [parent] {
        Window window(parent);
        window.exec();
    });
}

} // namespace

// Entries are added top to bottom in the order of the calls below, so moving a call moves its
// entry.
QMenu* PrintMenu::build(QWidget* parent, InvoicePrintCommands& commands,
                        std::function<void()> openCollectionReport,
                        std::function<void()> openAgeingReport,
                        std::function<void()> openYearChart) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PopupMenu2"));
    addLayout(menu, commands, PrintLayout::Overlay108, "N9", QStringLiteral("1. 发票套打 (108)"),
              "N8", QStringLiteral("2. 发票套打 (108) 位置、字体、大小调整"));
    addDivider(menu, "N19");
    addLayout(menu, commands, PrintLayout::A4_108, "A41", QStringLiteral("3. A4打印 (108)"), "A42",
              QStringLiteral("4. A4打印 (108) 位置、字体、大小调整"));
    addDivider(menu, "N17");
    addLayout(menu, commands, PrintLayout::Overlay84, "N5108S1", QStringLiteral("5. 发票套打 (84)"),
              "N2108T1", QStringLiteral("6. 发票套打 (84) 位置、字体、大小调整 "));
    addDivider(menu, "N20");
    addLayout(menu, commands, PrintLayout::A4_84, "N7A4108U1", QStringLiteral("7. A4打印 (84)"),
              "N8A4108A4V1", QStringLiteral("8. A4打印 (84) 位置、字体、大小调整 "));
    addDivider(menu, "N18");
    addSample<Tqd1Form>(menu, parent, "N16",
                        QStringLiteral("9.   销售货物或者提供应税劳务清单(24cmX28cm 有孔)"));
    addSample<Tqd2Form>(menu, parent, "A43",
                        QStringLiteral("10. 销售货物或者提供应税劳务清单(A4)"));
    addSample<Tqd3Form>(menu, parent, "N10",
                        QStringLiteral("11. 增值税应税货物或劳务销货清单打印(A4)"));
    addSample<Tqd4form>(menu, parent, "N11",
                        QStringLiteral("12. 增值税专用发票销货清单打印(套打)"));
    // The two sales-list entries carry no number in their captions and call commands directly
    // rather than through addLayout.
    QObject::connect(
        addEntry(menu, "salesListAction",
                 QStringLiteral("销售货物或者提供应税劳务清单打印（本张发票全部货物）")),
        &QAction::triggered, &commands, [&commands] { commands.printSalesList(); });
    QObject::connect(addEntry(menu, "salesListAdjustAction",
                              QStringLiteral("销售货物或者提供应税劳务清单 位置、字体、大小调整")),
                     &QAction::triggered, &commands, [&commands] { commands.adjustSalesList(); });
    // These moved functions may be empty, since the header defaults the last two to {}.
    addOpener(menu, "N4", QStringLiteral("13.  收款情况打印"), std::move(openCollectionReport));
    addOpener(menu, "ageingAction", QStringLiteral("应收账款账龄表"), std::move(openAgeingReport));
    addOpener(menu, "yearChartAction", QStringLiteral("开票与收款图"), std::move(openYearChart));
    addDivider(menu, "batchDivider");
    QObject::connect(
        addEntry(menu, "batchPrintAction", QStringLiteral("批量打印（当前列表或日期范围）...")),
        &QAction::triggered, &commands, [&commands] { commands.printBatch(); });
    return menu;
}
