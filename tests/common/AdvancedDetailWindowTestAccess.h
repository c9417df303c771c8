#pragma once
// The window tests' way to the instrument the detail window shows, which the window keeps
// private (its tables and chart are found by their object names). Only tests include it; the
// window befriends it and nothing else of theirs.
#include "instrumentdetail/AdvancedDetailWindowController.h"
#include "model/ItemDetails.h"

#include <memory>

class AdvancedDetailWindowTestAccess {
public:
    static const std::shared_ptr<ItemDetails> &itemDetail(const AdvancedDetailWindowController &window)
    {
        return window.itemDetail;
    }
};

namespace tt::test {

inline const std::shared_ptr<ItemDetails> &shownInstrument(const AdvancedDetailWindowController &window)
{
    return AdvancedDetailWindowTestAccess::itemDetail(window);
}

} // namespace tt::test
