#pragma once
// Records handed out from blocks of `Block`, each block one allocation that lives while any of
// its records is held: relies on the records of one reading (a section of the login data, a
// statement) being held and let go of together; saves an allocation per row, and keeps a long
// list's records side by side in memory, so reading and freeing them touch fewer places.
#include <cstddef>
#include <memory>

template <typename Record, size_t Block = 128>
class RecordBlocks {
public:
    std::shared_ptr<Record> operator()()
    {
        if (used_ == Block) {
            block_ = std::make_shared<Record[]>(Block);
            used_ = 0;
        }
        return std::shared_ptr<Record>(block_, &block_[used_++]);
    }

private:
    std::shared_ptr<Record[]> block_;
    size_t used_ = Block;
};
