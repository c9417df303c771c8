#include "QStringPrinting.h"
#include "support/SharedTextBlock.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// The texts of one block: "alpha", "", a null text and "bc", with room for exactly the two
// texts that go into the block.
struct ThreeTexts {
    QString alpha;
    QString empty;
    QString null;
    QString bc;

    ThreeTexts()
    {
        SharedTextBlock block(6 + 3);
        alpha = block.add(u"alpha");
        empty = block.add(QStringView(u"", 0));
        null = block.add(QStringView());
        bc = block.add(u"bc");
    }
};

bool terminated(const QString &s)
{
    return s.constData()[s.size()] == QChar(u'\0');
}

TEST(SharedTextBlock, TextsShareOneTerminatedBlockAndKeepNullAndEmpty)
{
    const ThreeTexts t;
    EXPECT_EQ(t.alpha, "alpha");
    EXPECT_EQ(t.bc, "bc");
    EXPECT_TRUE(terminated(t.alpha));
    EXPECT_TRUE(terminated(t.bc));
    EXPECT_EQ(t.alpha.constData() + 6, t.bc.constData());
    EXPECT_FALSE(t.alpha.isDetached());
    EXPECT_TRUE(t.empty.isEmpty());
    EXPECT_FALSE(t.empty.isNull());
    EXPECT_TRUE(t.null.isNull());
    // What else a QString is asked: hashing, comparing, conversion, searching.
    EXPECT_EQ(qHash(t.alpha), qHash(QStringLiteral("alpha")));
    EXPECT_EQ(t.alpha.toUtf8(), "alpha");
    EXPECT_EQ(t.bc.indexOf(u'c'), 1);
}

TEST(SharedTextBlock, ATextBeyondTheRoomLeftGetsAStringOfItsOwn)
{
    SharedTextBlock block(4);
    const QString first = block.add(u"abc");
    const QString second = block.add(u"de");
    EXPECT_EQ(first, "abc");
    EXPECT_EQ(second, "de");
    EXPECT_TRUE(second.isDetached());
    EXPECT_EQ(block.commit(1), QString()); // no room left at all

    SharedTextBlock none(0);
    EXPECT_EQ(none.room(), 0);
    const QString own = none.add(u"xyz");
    EXPECT_EQ(own, "xyz");
    EXPECT_TRUE(terminated(own));
}

TEST(SharedTextBlock, ChangingATextLeavesTheOthersAsTheyWere)
{
    ThreeTexts t;
    // Shared: the change copies the text out first.
    t.alpha.append(u"beta");
    EXPECT_EQ(t.alpha, "alphabeta");
    EXPECT_TRUE(terminated(t.alpha));
    EXPECT_EQ(t.bc, "bc");
    EXPECT_TRUE(terminated(t.bc));

    // The last owner of the block grows over the texts nobody reads any more: first within the
    // block, then beyond it.
    ThreeTexts u;
    QString last = std::move(u.alpha);
    u.bc = QString();
    EXPECT_TRUE(last.isDetached());
    last.append(u"-xy");
    EXPECT_EQ(last, "alpha-xy");
    EXPECT_TRUE(terminated(last));
    last.append(u"-and-a-longer-tail");
    EXPECT_EQ(last, "alpha-xy-and-a-longer-tail");
    EXPECT_TRUE(terminated(last));
    last[0] = u'A';
    last.prepend(u">");
    EXPECT_EQ(last, ">Alpha-xy-and-a-longer-tail");

    ThreeTexts v;
    v.bc = QStringLiteral("assigned");
    v.alpha.chop(2);
    v.alpha.squeeze();
    EXPECT_EQ(v.bc, "assigned");
    EXPECT_EQ(v.alpha, "alp");
    EXPECT_TRUE(terminated(v.alpha));
}

} // namespace
