#pragma once
// Opens the zlib- or gzip-wrapped payloads the servers send (login data, compressed envelopes,
// resource files). A payload is outside input: its inflated size is capped so that a small
// hostile payload cannot make the client allocate without bound. Nothing is logged here: each
// caller says why a payload was refused under its own rule (a failed login always, the
// envelopes and files a server may send by the thousand at a limited rate).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

class PayloadInflater {
public:
    static constexpr qsizetype kMaxInflatedBytes = qsizetype(64) * 1024 * 1024;

    // The inflated bytes of one complete zlib or gzip stream (the header is detected), or
    // nothing when the stream is broken, truncated or inflates to more than maxBytes.
    static std::optional<QByteArray> inflate(QByteArrayView compressed,
                                             qsizetype maxBytes = kMaxInflatedBytes);

    // The same, telling a stream that inflates past maxBytes (a bomb, refused as soon as it
    // passes) from a broken one. expectedBytes is what the sender says the stream inflates to:
    // a claim, so no more than maxBytes is set aside for it.
    struct Inflated {
        std::optional<QByteArray> bytes;
        bool tooLarge = false;
        // Why the stream was refused, for the log; empty when it was opened.
        QString refusal;
    };
    static Inflated inflateWithin(QByteArrayView compressed, qsizetype maxBytes, qsizetype expectedBytes = 0);
};
