#pragma once
// One file on the data server (calendar, icon files...). It also encodes the parameter of the
// resource search and download queries.
#include <QString>
#include <cstdint>
#include <memory>

class FileResource {
public:
    // A search record for one resource type ("CAL", "ICO"): the type text travels as the search
    // key; productId is the logged-in user's product, which the session supplies.
    static std::shared_ptr<FileResource> initWithResourceType(const QString &resourceType, uint64_t productId);

    // Mode 0 the download form, 1 the search form, any other the empty text. A null text when a
    // text field holds a framing byte and cannot be encoded.
    QString getString(int64_t mode) const;

    QString resourceName;        // the search collection is keyed by it
    uint64_t resourceType = 0;
    uint64_t productID = 0;
    uint64_t organization = 0;
    QString resourceServerName;
    QString searchKey;
    QString searchPattern;
    QString fileCRC;             // as the data server gives it; not checked here
    uint64_t fileEncodeType = 0; // only sent back
};

using FileResourcePtr = std::shared_ptr<FileResource>;
