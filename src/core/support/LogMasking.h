#pragma once
// Masking of secrets in diagnostic lines. Frames and field lists are logged for diagnosis, but
// the values of the password tags (18 login password, 104 current password, 103 new password)
// never reach a log, nor a registering person's e-mail, telephone and name; keys are never
// logged at all, only their mask.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>

class LogMasking {
public:
    // What a masked value is replaced by: fixed, so it tells nothing of the secret's length.
    static QString mask();

    // The password tags: login password, new password, current password. This layer sits below
    // the protocol's tag names; the protocol checks these against them.
    static constexpr int64_t SecretTags[] = {18, 103, 104};
    static bool isSecretTag(int64_t tag);
    // A person's own data that a demo registration (message type 1026) sends: e-mail,
    // telephone, name. A log keeps none of it, so in that message these are masked as the
    // passwords are.
    static constexpr int64_t PersonalTags[] = {1152, 1137, 1139};
    static constexpr int64_t RegistrationMessageType = 1026;

    // A frame or frame body (fields ended by 0x03) with the value of every secret tag masked.
    // Everything else, separators included, stays as it was.
    static QString maskFrame(QStringView frame);

    // The same for a list of "tag=value" field texts.
    static QStringList maskFields(const QStringList &fields);

    // A secret shown in a log line: the mask, or the empty text when there is none.
    static QString maskSecret(QStringView secret);
};
