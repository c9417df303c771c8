#pragma once
// The number an enumeration stands for, as the wire or a record carries it.
#include <type_traits>
#include <utility>

template <typename E>
    requires std::is_enum_v<E>
constexpr std::underlying_type_t<E> numberOf(E value)
{
    return static_cast<std::underlying_type_t<E>>(value);
}

// Whether a number as a record keeps it is the one the name stands for.
template <typename N, typename E>
    requires std::is_integral_v<N> && std::is_enum_v<E>
constexpr bool numberIs(N number, E value)
{
    return std::cmp_equal(number, numberOf(value));
}
