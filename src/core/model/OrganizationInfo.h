#pragma once
// The company's address printed on the statement of one account ("Table9").
#include <QString>
#include <cstdint>
#include <memory>

class OrganizationInfo {
public:
    uint64_t accountId = 0;
    QString companyAddress;
};

using OrganizationInfoPtr = std::shared_ptr<OrganizationInfo>;
