// The reference tag=value codec, compiled as C++14 for its headers: parse of one FIX message
// into a FIX::Message, as a plain function the C++20 benchmark can call.
#include <quickfix/Message.h>

#include <cstddef>
#include <string>

std::size_t quickfixParseFieldCount(const std::string &text)
{
    FIX::Message message;
    message.setString(text, false);
    return message.getHeader().totalFields() + message.totalFields() + message.getTrailer().totalFields();
}
