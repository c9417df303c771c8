// The chat's inbound work at the sizes the issue names: the rich-text reader over 10,000 typical
// message texts (as terminals write them, a third of them in Cyrillic, Arabic or Chinese) and over
// one document of 1 MB, and the contact-list answer with 5,000 users, 50 groups and 20 queues.
#include "BenchSession.h"
#include "session/BusinessBase.h"
#include "chat/ChatSession.h"
#include "support/RKReader.h"
#include "support/RKWriter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>
#include <memory>

namespace {

// The six texts are used in turn, and each gets its index appended, so no two messages are equal.
// For example, i=7 gives texts[1] followed by "7". Every text is converted to RTF here, outside
// the timed loop.
QStringList typicalMessages(int count)
{
    const QString texts[] = {
        QStringLiteral("Good morning, can you quote gold for 10 lots please?"),
        QStringLiteral("Filled at 1,942.30 - thanks {desk}"),
        QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442, \u043a\u0430\u043a\u0430\u044f \u0446\u0435\u043d\u0430?"),
        QStringLiteral("\u0645\u0631\u062d\u0628\u0627\u060c \u0645\u0627 \u0647\u0648 \u0627\u0644\u0633\u0639\u0631\u061f"),
        QStringLiteral("\u4f60\u597d\uff0c\u9ec4\u91d1\u7684\u62a5\u4ef7\u662f\u591a\u5c11\uff1f"),
        QStringLiteral("Margin call on account 120034 at 14:05, please top up"),
    };
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << RKWriter::ConvertStringtoRTF(texts[i % int(std::size(texts))] + QString::number(i));
    return out;
}

void BM_RtfReaderMessages(benchmark::State &state)
{
    // Building the messages before the loop keeps the writer's cost out of the timing.
    const QStringList messages = typicalMessages(int(state.range(0)));
    for (auto _ : state) {
        qsizetype characters = 0;
        for (const QString &rtf : messages)
            characters += RKReader::ConvertRTFtoString(rtf).size();
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RtfReaderLarge(benchmark::State &state)
{
    QByteArray document = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Sans;}}\\viewkind4\\uc1\\pard\\f0\\fs17 ";
    const QByteArray paragraph = "Prices for {\\b gold} and \\i silver\\i0  moved \\'e9 \\u1076? today \\'80\\par\n";
    // The document grows by whole paragraphs until it reaches at least the requested size, so it
    // may overshoot by up to one paragraph. For that reason the byte rate uses document.size().
    while (document.size() < state.range(0))
        document += paragraph;
    // This brace closes the group that the header's opening brace starts.
    document += "}";
    for (auto _ : state) {
        // The failure code is passed for the reader to fill, but it is not checked.
        int failure = 0;
        benchmark::DoNotOptimize(RKReader::ConvertRTFtoString(document, &failure));
    }
    state.SetBytesProcessed(state.iterations() * document.size());
}

// A 1 MB document of the given body, repeated inside the header a terminal writes.
QByteArray documentOf(const QByteArray &header, const QByteArray &paragraph, int64_t bytes)
{
    // The same growth rule applies here: whole paragraphs until at least `bytes`, then the closing
    // brace.
    QByteArray document = header;
    while (document.size() < bytes)
        document += paragraph;
    return document + "}";
}

// This is the timing loop shared by the document benchmarks. It rereads the same bytes each
// iteration and reports the rate over the document's real size.
void readDocument(benchmark::State &state, const QByteArray &document)
{
    for (auto _ : state) {
        int failure = 0;
        benchmark::DoNotOptimize(RKReader::ConvertRTFtoString(document, &failure));
    }
    state.SetBytesProcessed(state.iterations() * document.size());
}

// Russian as a writer on a Cyrillic code page saves it: every letter a \'hh escape.
void BM_RtfReaderCyrillicHex(benchmark::State &state)
{
    // The header selects code page 1251, the page the paragraph's \'hh escapes are written
    // against.
    const QByteArray header = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}"
                              "\\viewkind4\\uc1\\pard\\lang1049\\f0\\fs17 ";
    // "Цена золота выросла на 1,5%, маржа в норме."
    const QByteArray paragraph = "\\'d6\\'e5\\'ed\\'e0 \\'e7\\'ee\\'eb\\'ee\\'f2\\'e0 \\'e2\\'fb\\'f0\\'ee\\'f1\\'eb\\'e0 "
                                 "\\'ed\\'e0 1,5%, \\'ec\\'e0\\'f0\\'e6\\'e0 \\'e2 \\'ed\\'ee\\'f0\\'ec\\'e5.\\par\n";
    readDocument(state, documentOf(header, paragraph, state.range(0)));
}

// Formatting changed every word or two: short runs between control words.
void BM_RtfReaderControlWords(benchmark::State &state)
{
    const QByteArray header = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Sans;}{\\f1\\fnil Mono;}}"
                              "\\viewkind4\\uc1\\pard\\f0\\fs17 ";
    // Almost every word here is a control word or group, so the reader keeps switching between
    // short text runs and control parsing.
    const QByteArray paragraph = "\\pard\\li360\\ri0\\fi-360\\ql\\b Gold\\b0\\tab\\f1\\fs20 1942.30\\f0\\fs17  "
                                 "\\i bid\\i0\\emdash\\qr\\ldblquote ask\\rdblquote\\~{\\b\\i 5}\\line\\endash\\par\n";
    readDocument(state, documentOf(header, paragraph, state.range(0)));
}

// Fields are separated by 0x05, and each record ends with 0x06. Users are spread over the 50
// groups by u%50, and only every third user (u%3 == 0) is Online. For example, user 7 becomes
// 10007, "user7", Offline, group 7. The queues are numbered 1 to 20.
QStringList contactList(int users)
{
    const QChar us(u'\x05');
    const QChar rs(u'\x06');
    QString groups;
    for (int g = 0; g < 50; ++g)
        groups += QStringList{QString::number(g), QStringLiteral("Group %1").arg(g), QStringLiteral("0")}.join(us) + rs;
    QString people;
    for (int u = 0; u < users; ++u)
        people += QStringList{QString::number(10000 + u), QStringLiteral("user%1").arg(u),
                              u % 3 ? QStringLiteral("Offline") : QStringLiteral("Online"), QString(),
                              QString::number(u % 50), QStringLiteral("1"), QString(),
                              QStringLiteral("User Number %1").arg(u)}
                      .join(us)
            + rs;
    QString queues;
    for (int q = 1; q <= 20; ++q)
        queues += QStringList{QString::number(q), QStringLiteral("Desk %1").arg(q), QStringLiteral("0"), QStringLiteral("1")}
                      .join(us)
            + rs;
    return {QStringLiteral("10=618"), QStringLiteral("522=") + groups, QStringLiteral("521=") + people,
            QStringLiteral("1019=") + queues};
}

void BM_ContactListAnswer(benchmark::State &state)
{
    // The default Recording sender is replaced by one that drops requests, so none pile up over
    // the runs.
    tt::bench::BenchSession session;
    const QStringList fields = contactList(int(state.range(0)));
    for (auto _ : state) {
        // A new ChatSession each iteration means every answer fills an empty store.
        auto chat = std::make_unique<ChatSession>(*session);
        chat->FillChatGroupsAndUsers(fields);
        benchmark::DoNotOptimize(chat->store().users().size());
        // Destroying the session's thousands of users is kept out of the measured time.
        state.PauseTiming();
        chat.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_RtfReaderMessages)->Arg(10000)->Unit(benchmark::kMillisecond);
// 1 << 20 is 1,048,576 bytes, the 1 MB size used by the three document benchmarks.
BENCHMARK(BM_RtfReaderLarge)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfReaderCyrillicHex)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfReaderControlWords)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContactListAnswer)->Arg(5000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The application object is made before Initialize and lives until every benchmark has run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
