#pragma once
// How quickly the trading server answers the ping, from the fastest to the slowest, as the status
// bar shows it; a lost connection shows as Poor.
#include "support/EnumNumber.h"

#include <cstdint>

enum class NetworkLevel : int32_t { Excellent = 0, Good = 1, Fair = 2, Poor = 3 };
