#pragma once
// An instrument type of the login data; the watchlists group instruments by it.
#include <QString>
#include <cstdint>
#include <memory>

class ItemType {
public:
    int32_t InstrumentTypeId = 0;
    QString InstrumentTypeName;
};

using ItemTypePtr = std::shared_ptr<ItemType>;
