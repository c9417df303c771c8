// The protocol codec against its references:
//   BM_FrameParse: one 20-field inbound frame into its tag table, against the reference codec's
//                  parse of a 20-field FIX message of the same shape;
//   BM_Envelope:   seal and open of a 200-byte frame, against raw AES-256-CBC of the same bytes.
// After the runs the ratios reference/ours (rates) are printed.
#include "protocol/Envelope.h"
#include "protocol/FrameCodec.h"
#include "protocol/MessageBase.h"

#include <benchmark/benchmark.h>
#include <map>
#include <openssl/evp.h>
#include <string>

// This is defined in bm_codec_quickfix.cxx14.cpp, so the reference's headers are compiled as C++14
// there and not here.
std::size_t quickfixParseFieldCount(const std::string &text);

namespace {

// Twenty fields of the lengths an order status carries.
const char *const Values[20] = {"62",        "10452",          "trader01",   "REF-99812",  "20240105093000",
                                "EURUSD",    "1.09512",        "1.09498",    "100000",     "45",
                                "64",        "1.10000",        "1.09000",    "926",        "0",
                                "ORD-77123", "20240105092959", "Order open", "ACC-120034", "1"};
// Each tag pairs with Values at the same index.
const int InboundTags[20] = {10, 20, 23, 19, 21, 12, 56, 54, 37, 36, 32, 39, 40, 43, 24, 79, 78, 125, 34, 73};
const int FixTags[20] = {8, 9, 35, 49, 56, 34, 52, 55, 44, 31, 38, 54, 40, 99, 126, 59, 37, 58, 1, 10};

// Each field is written as "tag=value" ended by 0x03, and the body is prefixed with its length and
// 0x03. Because all values are ASCII, that length equals the body's byte count.
QByteArray inboundFrame()
{
    QString body;
    for (int i = 0; i < 20; ++i)
        body += QString::number(InboundTags[i]) + u'=' + QString::fromLatin1(Values[i]) + QChar(0x03);
    return (QString::number(body.size()) + QChar(0x03) + body).toUtf8();
}

std::string fixMessage()
{
    std::string body;
    // The 17 body fields, plus 8, 9 and 10, make the 20 fields that FrameParseReference checks
    // for. Field 35 is forced to "D".
    for (int i = 2; i < 19; ++i)
        body += std::to_string(FixTags[i]) + "=" + (i == 2 ? "D" : Values[i]) + '\x01';
    std::string message = "8=FIX.4.4\x01" "9=" + std::to_string(body.size()) + '\x01' + body;
    // The checksum is the byte sum through the body's last SOH, modulo 256, padded to three
    // digits. For example, a sum of 1234 gives 1234 % 256 = 210, written "210".
    unsigned sum = 0;
    for (unsigned char c : message)
        sum += c;
    char checksum[8];
    std::snprintf(checksum, sizeof checksum, "%03u", sum % 256);
    return message + "10=" + checksum + '\x01';
}

void FrameParseOurs(benchmark::State &state)
{
    const QByteArray frame = inboundFrame();
    for (auto _ : state) {
        // Decoding stays inside the loop, so converting UTF-8 to text counts against ours, just as
        // the reference parses raw bytes.
        const auto text = FrameCodec::decodeUtf8(frame);
        MessageBase message;
        message.setFrame(*text);
        benchmark::DoNotOptimize(message.messageDataDictionary.size());
    }
}

void FrameParseReference(benchmark::State &state)
{
    const std::string message = fixMessage();
    // The field count is checked once, before timing. A mismatch marks the run as an error.
    if (quickfixParseFieldCount(message) != 20)
        state.SkipWithError("the reference message does not hold 20 fields");
    for (auto _ : state)
        benchmark::DoNotOptimize(quickfixParseFieldCount(message));
}

const QString Key = QStringLiteral("bench-key-of-the-envelope");

QString frameOf200Bytes()
{
    // Four fields are padded with 'x' to 194 characters, then 0x03 makes 195. left(200) caps the
    // framed result at 200 characters, whatever prefix frame() adds.
    QString body = QStringLiteral("10=60\x03" "34=120034\x03" "23=trader01\x03" "12=EURUSD\x03");
    while (body.size() < 194)
        body += u'x';
    body += QChar(0x03);
    return FrameCodec::frame(body).left(200);
}

void EnvelopeOurs(benchmark::State &state)
{
    const QString frame = frameOf200Bytes();
    for (auto _ : state) {
        const auto sealed = Envelope::seal(frame, Key, false);
        // The sealed text carries its payload as field 27, ending at the next 0x03. Only that
        // slice is handed to open().
        const qsizetype start = sealed->indexOf(u"27=") + 3;
        const qsizetype end = sealed->indexOf(QChar(0x03), start);
        const auto opened = Envelope::open(QStringView(*sealed).sliced(start, end - start), Key);
        benchmark::DoNotOptimize(opened->size());
    }
}

// The physical limit: the cipher alone, looked up once like ours.
const EVP_CIPHER *aes256Cbc()
{
    // The static local means the cipher is fetched once, on first use, and reused by every later
    // call.
    static EVP_CIPHER *const fetched = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    return fetched;
}

// The output is sized at in + 16 because CBC padding adds at most one block. It is then cut to the
// bytes actually written. A new context is made and freed on each call, so that cost is included
// in the reference.
void aesOnce(const unsigned char *key, const unsigned char *iv, bool encrypt, const QByteArray &in, QByteArray &out)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int len = 0, finalLen = 0;
    out.resize(in.size() + 16);
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    EVP_CipherInit_ex(ctx, aes256Cbc(), nullptr, key, iv, encrypt ? 1 : 0);
    EVP_CipherUpdate(ctx, o, &len, reinterpret_cast<const unsigned char *>(in.constData()), static_cast<int>(in.size()));
    EVP_CipherFinal_ex(ctx, o + len, &finalLen);
    out.resize(len + finalLen);
    EVP_CIPHER_CTX_free(ctx);
}

void EnvelopeReference(benchmark::State &state)
{
    const QByteArray plain = frameOf200Bytes().toUtf8();
    // The unlisted elements of key and iv are zero. cipher and back are reused across iterations,
    // so their buffers are not reallocated each time.
    unsigned char key[32] = {1, 2, 3}, iv[16] = {4, 5, 6};
    QByteArray cipher, back;
    for (auto _ : state) {
        aesOnce(key, iv, true, plain, cipher);
        aesOnce(key, iv, false, cipher, back);
        benchmark::DoNotOptimize(back.size());
    }
}

// Keeps the time per iteration of every run to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // The times are keyed by run name, such as "BM_FrameParse/ours", and filled only from median
    // aggregates.
    std::map<std::string, double> nanos;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The median CPU time of the repetitions: the machine may be busy with other work,
        // which stretches wall time far more than the work itself.
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                nanos[run.run_name.function_name] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Nothing is printed if either run is missing, for instance when a filter skipped it. The
    // ratio compares times, so a higher value means ours is faster. For example, with the aim
    // 1/1.5, reference 600 ns and ours 800 ns give 0.75, which is met.
    void printRatio(const std::string &thing, double aim, const char *aimText) const
    {
        const auto ours = nanos.find(thing + "/ours"), reference = nanos.find(thing + "/reference");
        if (ours == nanos.end() || reference == nanos.end())
            return;
        const double ratio = reference->second / ours->second;
        std::printf("%s (CPU time): ours %.0f ns, reference %.0f ns, reference/ours = %.2f (aim: %s) %s\n",
                    thing.c_str(), ours->second, reference->second, ratio, aimText, ratio >= aim ? "met" : "NOT met");
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Five repetitions with aggregates only produce the median rows that RatioReporter reads.
    for (auto *bench : {benchmark::RegisterBenchmark("BM_FrameParse/ours", FrameParseOurs),
                        benchmark::RegisterBenchmark("BM_FrameParse/reference", FrameParseReference),
                        benchmark::RegisterBenchmark("BM_Envelope/ours", EnvelopeOurs),
                        benchmark::RegisterBenchmark("BM_Envelope/reference", EnvelopeReference)})
        bench->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // This aim requires ours to take at most a third of the reference's time per frame.
    reporter.printRatio("BM_FrameParse", 3.0, "at least 3x the reference's rate");
    reporter.printRatio("BM_Envelope", 1.0 / 1.5, "within 1.5x of the reference's time");
    benchmark::Shutdown();
    return 0;
}
