#pragma once
// Market-depth texts of the price stream (what follows "MD_"): "code;bid levels;offer levels",
// levels separated by "|", each level "price,quantity[,...]" kept as its text. A text replaces
// both sides of its instrument's book.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

class MarketDepthDecoder {
public:
    using DepthMap = QMap<QString, QStringList>;

    struct Depth {
        QString code;
        QStringList buy;
        QStringList sell;
    };

    // None for a text without its three fields or without a code (logged): it cannot say
    // which book to replace, and must not clear another one.
    static std::optional<Depth> decode(QStringView text);
    // Decodes and stores both sides under the code; false when the text was dropped.
    static bool MarketDepthDecode(QStringView text, DepthMap &buyDepth, DepthMap &sellDepth);
};
