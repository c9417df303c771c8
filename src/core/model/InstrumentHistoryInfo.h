#pragma once
// An instrument met in the statement period ("Table5"), with its closing Bid and Ask ("Table6").
#include "model/ItemDetails.h"

#include <memory>

class InstrumentHistoryInfo : public ItemDetails {
};

using InstrumentHistoryInfoPtr = std::shared_ptr<InstrumentHistoryInfo>;
