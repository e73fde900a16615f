#pragma once

#include <QString>
#include <QStringList>

// The texts an import tells the user, the same in the windows and on the command line.
namespace ImportMessages {

inline QString successCaption() {
    return QStringLiteral("操作提示");
}
inline QString success() {
    return QStringLiteral("导入操作成功！");
}
inline QString failureCaption() {
    return QStringLiteral("错误提示");
}
inline QStringList failureLines() {
    return {QStringLiteral("无效的数据文件,"), QStringLiteral("请检查EXCEL数据格式是否正确"),
            QStringLiteral("是否跟要求一致")};
}
// What a run that went through did.
inline QString counts(int added, int skipped) {
    return QStringLiteral("新增 %1 条，跳过 %2 条（已有）").arg(added).arg(skipped);
}
// The message box joins the lines with carriage returns.
inline QString failure() {
    return failureLines().join(QChar(13));
}

} // namespace ImportMessages
