#pragma once
// One allocation holding several texts, each handed out as a QString that shares it: a record
// read from a row keeps all its texts in one block instead of one allocation per field, and
// frees one block instead of a dozen.
//
// Every text in the block is followed by its '\0', as Qt expects of a QString's data. Each
// string handed out holds its own reference on the block, so the block lives as long as any of
// them does. A string changed later detaches from the block when others still share it; when
// it is the block's last owner it may grow in place over the texts behind it, which nobody
// reads any more.
#include <QString>
#include <QStringView>
#include <cstring>

class SharedTextBlock {
public:
    // Room for texts of `characters` characters in all, counting one terminator per text.
    // No block at all for 0; a block that cannot be had leaves every text to its own string.
    explicit SharedTextBlock(qsizetype characters)
    {
        if (characters <= 0)
            return;
        const auto [header, data] = QTypedArrayData<char16_t>::allocate(characters);
        header_ = header;
        next_ = header ? data : nullptr;
        end_ = next_ ? next_ + characters : nullptr;
    }
    ~SharedTextBlock()
    {
        if (header_ && !header_->deref())
            QTypedArrayData<char16_t>::deallocate(header_);
    }
    SharedTextBlock(const SharedTextBlock &) = delete;
    SharedTextBlock &operator=(const SharedTextBlock &) = delete;

    // The room left for the next text, its terminator not counted (0 when there is none), and
    // where it stands; `commit` then hands out what was written there.
    qsizetype room() const { return end_ - next_ > 0 ? end_ - next_ - 1 : 0; }
    char16_t *cursor() const { return next_; }
    // The `length` characters written at the cursor as a string sharing the block. A null
    // string when the block has no room for them.
    QString commit(qsizetype length)
    {
        if (length < 0 || length > room())
            return QString();
        char16_t *text = next_;
        text[length] = u'\0';
        next_ += length + 1;
        header_->ref();
        return QString(QString::DataPointer(header_, text, length));
    }

    // A copy of the text: in the block when it fits and is not empty; otherwise a string of its
    // own, so that a null text stays null and an empty one empty.
    QString add(QStringView text)
    {
        if (text.isEmpty() || text.size() > room())
            return text.toString();
        std::memcpy(next_, text.utf16(), size_t(text.size()) * sizeof(char16_t));
        return commit(text.size());
    }

private:
    QTypedArrayData<char16_t> *header_ = nullptr;
    char16_t *next_ = nullptr;
    char16_t *end_ = nullptr;
};
