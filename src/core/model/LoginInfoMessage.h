#pragma once
// A login message row of the delimited login data, shown when a login is accepted or refused.
#include <QString>
#include <cstdint>
#include <memory>

class LoginInfoMessage {
public:
    int32_t DisplayMode = 0;
    QString Message;
    int32_t ErrorCode = 0;
    int32_t serverError = 0;

    // Whether the client knows the login message code; rows with other codes are not kept.
    static bool isEnumDefined(int32_t code);
};

using LoginInfoMessagePtr = std::shared_ptr<LoginInfoMessage>;
