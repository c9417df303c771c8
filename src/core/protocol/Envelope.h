#pragma once
// The encrypted envelope, message 76: a whole frame encrypted under the message key, Base64
// encoded and carried in tag 27. The login and demo-registration requests (the initial requests)
// add "1153=2" and "1132=2" and always use the per-build key; everything else uses the key of
// the session. Both directions are here: the client seals requests and opens the server's
// envelopes, the server side (the loopback broker) opens requests and seals its answers.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

class Envelope {
public:
    // The envelope frame around the inner frame; nothing when the key is empty or the cipher fails.
    static std::optional<QString> seal(const QString &innerFrame, const QString &key, bool initialRequest);

    // The inner frame's bytes from the Base64 text of tag 27; nothing when the text is not
    // Base64 or does not decrypt under the key.
    static std::optional<QByteArray> open(QStringView payload, const QString &key);

    // Server side: a client's envelope given as its fields (length removed). An envelope with
    // 1153=2 and 1132=2 is an initial request and is opened with the per-build key; any other
    // with the session key.
    struct ClientRequest {
        QByteArray innerFrame;
        bool initialRequest = false;
    };
    static std::optional<ClientRequest> openClientRequest(const QStringList &fields, const QString &perBuildKey,
                                                          const QString &sessionKey);
};
