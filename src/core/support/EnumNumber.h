#pragma once
// The number an enumeration stands for, as the wire or a record carries it.
#include <type_traits>

template <typename E>
    requires std::is_enum_v<E>
constexpr std::underlying_type_t<E> numberOf(E value)
{
    return static_cast<std::underlying_type_t<E>>(value);
}
