#pragma once
// The status marks of contacts and queues: available (green), partly available (amber, a request
// waiting) and none (grey ring).
#include <QIcon>

namespace ChatStatusImages {
enum Status { None = 0, Available = 1, PartiallyAvailable = 2 };
QIcon icon(int status);
} // namespace ChatStatusImages
