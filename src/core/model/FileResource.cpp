/*
 * Builds the search record for one resource type and writes a resource as the delimited query
 * parameter. Both forms start with the same five fields and end with the CRC and the encode type.
 */
#include "model/FileResource.h"

#include "model/RecordCodec.h"

std::shared_ptr<FileResource> FileResource::initWithResourceType(const QString &resourceType, uint64_t productId)
{
    auto resource = std::make_shared<FileResource>();
    resource->searchKey = resourceType;
    resource->productID = productId;
    return resource;
}

QString FileResource::getString(int64_t mode) const
{
    // A missing text travels as the empty text.
    QStringList fields{resourceName, QString::number(resourceType), QString::number(productID),
                       QString::number(organization), resourceServerName};
    // Example: mode 0 gives seven fields, and mode 1 adds the search key and pattern before the
    // CRC, nine fields in all.
    if (mode == 0)
        fields << fileCRC << QString::number(fileEncodeType);
    else if (mode == 1)
        fields << searchKey << searchPattern << fileCRC << QString::number(fileEncodeType);
    else
        return QStringLiteral("");
    return RecordCodec::encode(fields);
}
