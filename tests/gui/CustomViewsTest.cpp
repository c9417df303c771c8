// The drop pane, the overlay that lets clicks through and the dark button's pressed face.
#include "model/ItemDetails.h"
#include "BusinessBaseTestAccess.h"
#include "TestSession.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "support/NotificationCenter.h"
#include "widgets/CustomDragView.h"
#include "widgets/DarkButtonCell.h"
#include "widgets/DisableMouseEventsView.h"
#include "widgets/MiddleAlignedTextFieldCell.h"

#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
// A session that knows the one instrument XAUUSD, for the panes that take only instrument codes.
struct SessionWithGold {
    // Tests four widgets: a drop pane that accepts only an exact instrument code of the session
    // and posts it with its own object name, an overlay that lets clicks through to widgets under
    // it, a dark button's bezel whose pressed face darkens only inside its inset, and a text
    // cell's vertical centring. The drop tests keep a SessionWithGold alive while they run. Its
    // constructor puts XAUUSD in the instrument store before installing the session, and its
    // destructor clears the business base from the app delegate, so later tests start without this
    // session.
    SessionWithGold()
    {
        auto gold = std::make_shared<ItemDetails>();
        gold->Code = QStringLiteral("XAUUSD");
        tt::test::inside(*session).instrumentStore().insert(gold->Code, gold);
        session.install();
    }
    ~SessionWithGold() { AppDelegate::shared().setBusinessbase(nullptr); }

    tt::test::TestSession session{std::make_shared<LoginInputdata>(), tt::test::TestSession::Sender::Connection};
};
} // namespace

TEST(CustomDragView, DroppedTextIsAnnouncedWithThePaneIdentifier)
{
    SessionWithGold gold;
    QObject observer;
    QList<QStringList> posted;
    // Each post under this name is recorded as its object, a list of the dropped code and the
    // pane's name; refused drops must post nothing, which the final count of one checks.
    NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("ChartSymbolDragNotification"),
                                                    [&](const Notification &n) { posted << n.objectAs<QStringList>(); });
    CustomDragView pane;
    pane.setObjectName(QStringLiteral("Chart2"));

    QMimeData text;
    text.setText(QStringLiteral("XAUUSD"));
    EXPECT_TRUE(pane.performDrop(&text));

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    // A drop that carries only a file URL and no text is refused.
    EXPECT_FALSE(pane.performDrop(&files));
    // Any text but exactly an instrument code of the session is refused.
    for (const char *other : {"XAUUSD ", "xauusd", "XAUUSD\nEURUSD", "/tmp/a.txt", ""}) {
        QMimeData text;
        text.setText(QString::fromLatin1(other));
        EXPECT_FALSE(pane.performDrop(&text)) << other;
    }

    // Of all the drops above, only the exact text XAUUSD was accepted, so exactly one post is
    // expected.
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first(), (QStringList{QStringLiteral("XAUUSD"), QStringLiteral("Chart2")}));
}

TEST(CustomDragView, DragThatCannotCopyOrNamesNoInstrumentIsRefused)
{
    SessionWithGold gold;
    CustomDragView pane;
    QMimeData text, other;
    text.setText(QStringLiteral("XAUUSD"));
    other.setText(QStringLiteral("hello"));
    struct Case {
        Qt::DropActions actions;
        QMimeData *mime;
        bool accepted;
    };
    // A move-only drag is refused even with a known code, copy-or-move with the code is accepted,
    // and copy with the unknown text "hello" is refused.
    for (const Case &c : {Case{Qt::MoveAction, &text, false}, Case{Qt::CopyAction | Qt::MoveAction, &text, true},
                          Case{Qt::CopyAction, &other, false}}) {
        QDragEnterEvent enter(QPoint(5, 5), c.actions, c.mime, Qt::LeftButton, Qt::NoModifier);
        // Starting unaccepted means a true result can come only from the pane's own handling of
        // the event.
        enter.setAccepted(false);
        QCoreApplication::sendEvent(&pane, &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.mime->text().toStdString();
    }
}

TEST(DisableMouseEventsView, ClicksReachTheButtonBehind)
{
    QWidget window;
    window.resize(200, 100);
    auto *button = new QPushButton(QStringLiteral("Behind"), &window);
    button->setGeometry(10, 10, 120, 40);
    auto *overlay = new DisableMouseEventsView(&window);
    overlay->setGeometry(0, 0, 200, 100);
    // Raised above the button, the overlay covers the click point (40, 30), which lies inside the
    // button's 10..130 by 10..50 area, so one clicked signal shows the press went through.
    overlay->raise();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(DarkButtonCell, PressedFaceDarkensOnlyInsideTheInnerOutline)
{
    auto render = [](bool pressed) {
        QImage image(60, 24, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        DarkButtonCell::drawBezel(&painter, QRectF(0, 0, 60, 24), pressed);
        return image;
    };
    const QImage up = render(false);
    const QImage down = render(true);
    // The centre pixel lies inside the inner outline and must darken; pixels on the left and top
    // edges lie on the rim and must match.
    EXPECT_LT(qGray(down.pixel(30, 12)), qGray(up.pixel(30, 12)));
    EXPECT_EQ(down.pixel(0, 12), up.pixel(0, 12)); // the rim outside the inset keeps its colour
    EXPECT_EQ(down.pixel(30, 0), up.pixel(30, 0));
}

TEST(MiddleAlignedTextFieldCell, TextIsCentredVertically)
{
    // Both expectations fit top + (height − text height) / 2 − 0.5: 0 + 3 − 0.5 = 2.5 and 10 + 10
    // − 0.5 = 19.5.
    EXPECT_DOUBLE_EQ(MiddleAlignedTextFieldCell::middleAlignedY(QRectF(0, 0, 100, 20), 14), 2.5);
    EXPECT_DOUBLE_EQ(MiddleAlignedTextFieldCell::middleAlignedY(QRectF(0, 10, 100, 30), 10), 19.5);
}
