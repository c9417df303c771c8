#pragma once
// The client's address printed on the statement of one account ("Table8").
#include <QString>
#include <cstdint>
#include <memory>

class ClientAddressInfo {
public:
    uint64_t accountId = 0;
    uint64_t clientId = 0;
    QString address;
};

using ClientAddressInfoPtr = std::shared_ptr<ClientAddressInfo>;
