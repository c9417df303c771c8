#pragma once
// The product row of the login data; only its id outlives the loading (into UserInfo::productID).
#include <QString>
#include <cstdint>
#include <memory>

class ProductInfo {
public:
    int32_t ProductId = 0;
    QString ProductName;
    QString LatestBuild;
    QString LatestSupportedBuild;
};

using ProductInfoPtr = std::shared_ptr<ProductInfo>;
