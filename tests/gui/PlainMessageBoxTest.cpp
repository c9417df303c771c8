// An alert's width once it has settled on screen: wide enough for its window title beside a
// title bar's icon and buttons, in every language, however short its own texts.
#include "widgets/PlainMessageBox.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>
#include <utility>

TEST(PlainMessageBox, AShortAlertKeepsRoomForItsWholeWindowTitleOnceSettled)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics titleBar(bold);
    // The lost connection's alert in Chinese and Arabic, and a title with no message.
    for (const auto &[title, message] : {std::pair{"连接中断", "与服务器的连接已中断。"},
                                         {"انقطع الاتصال", "انقطع الاتصال بالخادم."}, {"Connection Lost", ""}}) {
        PlainMessageBox box(QMessageBox::Critical, QString::fromUtf8(title), QString::fromUtf8(message));
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        ASSERT_FALSE(box.windowTitle().isEmpty());
        box.show();
        // The box sizes itself again after showing; what counts is the width it keeps.
        QTest::qWait(200);
        EXPECT_GE(box.width(), titleBar.horizontalAdvance(box.windowTitle()) + 4 * (titleBar.height() + 8)) << title;
        box.hide();
    }
}
