#pragma once
// One resource link of the broker as the login data lists it (shown in the resources popover).
#include <QString>
#include <cstdint>
#include <memory>

class ResourceDetails {
public:
    uint64_t resourceId = 0;
    QString caption;           // a caption holding "#" is not listed
    QString URL;
    QString iconResourceId;    // name part of the file resources that belong to it
    QString groupName;
    QString resourceType;
    uint64_t productId = 0;
    bool isNew = false;
    bool showFocus = false;
    bool enabled = false;
    bool extraData = false;
};

using ResourceDetailsPtr = std::shared_ptr<ResourceDetails>;
