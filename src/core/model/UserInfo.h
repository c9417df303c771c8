#pragma once
// The logged-in user as the login data describes it; the session holds one.
#include <cstdint>
#include <memory>

class UserInfo {
public:
    int32_t UserId = 0;
    int32_t LastRefId = 0;
    int32_t DdeEnabled = 0;
    bool UserEnabled = false;
    int32_t UserTypeId = 0;
    int32_t NewRefId = 0;
    int32_t ForceLogoutRefId = 0;
    int32_t ForceLogoutLoadServerId = 0;
    int32_t AppModeId = 0;
    bool CanChangePassword = false;
    int32_t OfflineMessageCount = 0; // only the XML login data carries it
    int32_t tradePubPort = 0;
    int32_t marketdepthPort = 0;     // price-stream subscription socket
    int32_t hdServerPort = 0;        // data-server request socket
    uint64_t productID = 0;          // copied from the product row
    uint64_t systemCurrencyId = 0;
};

using UserInfoPtr = std::shared_ptr<UserInfo>;
