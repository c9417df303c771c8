/*
 * Accepts a login message code only when it falls in one of the listed ranges or single values.
 */
#include "model/LoginInfoMessage.h"

bool LoginInfoMessage::isEnumDefined(int32_t code)
{
    return (code >= 1 && code <= 15) || (code >= 101 && code <= 103) || code == 201 || code == 202
        || code == 301 || (code >= 401 && code <= 406) || code == 1001;
}
